// The table in an adapter's flash that says where each region lies: a header, then one row per region.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "support/bytes.hpp"

namespace formats {

inline constexpr uint16_t kFlashLayoutVersion = 1;

// FlashRegion::code
inline constexpr uint32_t kRegionCodeMask = 0xFFFF;
inline constexpr uint32_t kRegionReadOnly = 0x10000;
inline constexpr uint32_t kRegionNeedsActivation = 0x60000;  ///< Either bit.

struct cv_flt_header {
    support::le16 version;
    support::le16 length;    ///< Bytes of rows.
    support::le16 checksum;  ///< Makes the 16-bit words of header and rows sum to 0.
    support::le16 reserved;
};
static_assert(sizeof(cv_flt_header) == 8);

struct FlashRegion {
    support::le32 code;  ///< The region's code in the low half, its attributes in the high half.
    support::le32 size;  ///< 0 for a region that is absent.
    support::le32 start;
    support::le32 end;  ///< The address of its last byte.

    constexpr uint32_t region() const { return code & kRegionCodeMask; }
};
static_assert(sizeof(FlashRegion) == 16);

enum class FlashLayoutFault { None, Length, Version, Checksum };

struct FlashLayout {
    FlashLayoutFault fault = FlashLayoutFault::None;
    cv_flt_header header{};
    std::vector<FlashRegion> rows;  ///< Empty when there is a fault.
};

/// Reads the table at the start of `bytes`. One without rows, or longer than `bytes`, has a fault of length.
FlashLayout ParseFlashLayout(support::ByteView bytes);

/// A valid table of these rows.
support::Bytes BuildFlashLayout(std::span<const FlashRegion> rows);

}  // namespace formats
