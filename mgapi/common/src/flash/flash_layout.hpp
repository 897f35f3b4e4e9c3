// The update procedures' reading of the table in adapter flash that lists the regions.
#pragma once

#include <cstdint>

#include "mgapi/common/src/flash/flash_control.hpp"
#include "support/bytes.hpp"

namespace mgapi {

struct FlashLayoutTableHeader {
    support::le16 fltVersion;
    support::le16 fltLength;  ///< bytes of entries
    support::le16 checksum;
    uint8_t layoutVersion;
    uint8_t reserved;
};

struct FlashLayoutTableEntry {
    uint8_t region_code;
    uint8_t reserved_1;
    uint8_t attribute;
    uint8_t reserved_2;
    support::le32 size;
    support::le32 begin_address;
    support::le32 end_address;
};
static_assert(sizeof(FlashLayoutTableHeader) == 8 && sizeof(FlashLayoutTableEntry) == 16);

enum FlashLayoutStatus : uint8_t {
    kFlashLayoutRead = 0,
    ERROR_FLT_BOOTCODE_BUFFER_FAILED = 1,
    ERROR_FLT_BOOTCODE_READ_FAIL = 11,
    ERROR_FLT_BOOTCODE_INVALID = 12,
    ERROR_FLASH_LAYOUT_READ_FAIL = 13,
    ERROR_INVALID_FLTDS = 21,
    ERROR_INVALID_FLT = 22,
};

/// Whether the header, the entries and the 16 bytes behind them are all there and sum to 0.
bool ValidateFlashLayout(support::ByteView table);

/// The table's version, whatever its checksum; 0 without a header.
uint16_t GetFlashLayoutVersion(support::ByteView table);

/// The first entry with that code in a valid table.
std::optional<FlashLayoutTableEntry> GetFlashLayoutEntryByRegionCode(support::ByteView table, uint8_t regionCode);

// These find the table through the locator behind the boot code. After a failure `table` is empty.
FlashLayoutStatus CreateFlashLayout(int handle, support::Bytes& table);
/// A table that cannot be read gives 0 all the same.
FlashLayoutStatus CreateK4KFlashLayout(int handle, support::Bytes& table);

inline void DestroyFlashLayout(support::Bytes& table) { table = {}; }

}  // namespace mgapi
