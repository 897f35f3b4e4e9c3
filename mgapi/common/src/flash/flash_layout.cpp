#include "mgapi/common/src/flash/flash_layout.hpp"

#include <new>

#include "mgapi/common/src/flash/component_headers.hpp"
#include "mgapi/common/src/flash/pci_rom.hpp"
#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/core/log.hpp"
#include "support/memory.hpp"

namespace mgapi {
namespace {

using support::Bytes;
using support::ByteView;

constexpr size_t kBootCodeBufferSize = 0x80000;
constexpr uint32_t kTableSize = 0x1000;

struct TableSource {
    const char* routine;
    uint32_t bootCodeAddress;
    uint32_t bootCodeSize;
    bool (*acceptsLocator)(ByteView bytes);
    FlashLayoutStatus unreadableTable;
};

constexpr TableSource kPewterSource{"CreateFlashLayout", 0x200000, 0x80000, ValidateFLTLocator,
                                    ERROR_FLASH_LAYOUT_READ_FAIL};
constexpr TableSource kK4KSource{"CreateK4KFlashLayout", 0x80000, 0x10000,
                                 [](ByteView bytes) { return ValidateK4KFLTLocator(bytes); }, kFlashLayoutRead};

bool HasChecksum(const char* routine, ByteView table) {
    const auto header = table.read<FlashLayoutTableHeader>();
    if (!header) return false;
    TcliDebug("%s: fltVersion=0x%x fltLength=0x%x checksum=0x%x layoutVersion=0x%x", routine,
              header->fltVersion.value(), header->fltLength.value(), header->checksum.value(), header->layoutVersion);
    const size_t length = header->fltLength + sizeof(FlashLayoutTableHeader) + sizeof(FlashLayoutTableEntry);
    return table.contains(0, length) && CalculateChksum(table, length / sizeof(support::le16)) == 0;
}

FlashLayoutStatus ReadTable(const TableSource& source, int handle, Bytes& table) {
    const auto fail = [&](FlashLayoutStatus status, const char* name) {
        TcliDebug("%s: %s", source.routine, name);
        return status;
    };
    table.clear();
    Bytes bootCode;
    if (!support::TryResize(bootCode, kBootCodeBufferSize, kErasedFlashByte)) {
        return fail(ERROR_FLT_BOOTCODE_BUFFER_FAILED, "ERROR_FLT_BOOTCODE_BUFFER_FAILED");
    }
    if (SDGetOptionRomOffset(handle, kOnlyPort, bootCode.data(), source.bootCodeSize, source.bootCodeAddress) !=
        SD_OK) {
        return fail(ERROR_FLT_BOOTCODE_READ_FAIL, "ERROR_FLT_BOOTCODE_READ_FAIL");
    }
    const auto end = GetBootCodeEnd(bootCode);
    if (!end) return fail(ERROR_FLT_BOOTCODE_INVALID, "ERROR_FLT_BOOTCODE_INVALID");
    const ByteView behind = ByteView(bootCode).clamp(*end);
    const auto locator = behind.read<FLT_Locator>();
    if (!locator || !source.acceptsLocator(behind)) return fail(ERROR_INVALID_FLTDS, "ERROR_INVALID_FLTDS");

    // The buffer starts zeroed rather than erased (0xFF): a read that succeeds fills all of it, and one that fails
    // gives no table at all, so its first contents are never seen.
    Bytes found;
    // Room for the table is as much a part of reading it as the read.
    if (!support::TryResize(found, kTableSize))
        return fail(ERROR_FLASH_LAYOUT_READ_FAIL, "ERROR_FLASH_LAYOUT_READ_FAIL");
    if (SDGetOptionRomOffset(handle, kOnlyPort, found.data(), kTableSize, locator->address()) != SD_OK) {
        return fail(source.unreadableTable, "ERROR_FLASH_LAYOUT_READ_FAIL");
    }
    if (!ValidateFlashLayout(found)) return fail(ERROR_INVALID_FLT, "ERROR_INVALID_FLT");
    table = std::move(found);
    return kFlashLayoutRead;
}

}  // namespace

bool ValidateFlashLayout(ByteView table) {
    const bool valid = HasChecksum(__func__, table);
    TcliDebug(valid ? "ValidateFlashLayout: FLT OK!" : "ValidateFlashLayout: Checksum Failed!");
    return valid;
}

uint16_t GetFlashLayoutVersion(ByteView table) {
    const auto header = table.read<FlashLayoutTableHeader>();
    if (!header) return 0;
    if (!HasChecksum(__func__, table)) TcliDebug("GetFlashLayoutVersion: FLT Checksum Failed!");
    return header->fltVersion;
}

std::optional<FlashLayoutTableEntry> GetFlashLayoutEntryByRegionCode(ByteView table, uint8_t regionCode) {
    const auto header = table.read<FlashLayoutTableHeader>();
    if (!header || !ValidateFlashLayout(table)) return std::nullopt;
    const size_t count = header->fltLength / sizeof(FlashLayoutTableEntry);
    for (size_t i = 0; i < count; ++i) {
        const auto entry = table.read<FlashLayoutTableEntry>(sizeof(*header) + i * sizeof(FlashLayoutTableEntry));
        if (!entry) break;
        TcliDebug("%s: Region=0x%x Attribute=0x%x Length=0x%x Offset=0x%x", __func__, entry->region_code,
                  entry->attribute, entry->size.value(), entry->begin_address.value());
        if (entry->region_code == regionCode) return entry;
    }
    return std::nullopt;
}

FlashLayoutStatus CreateFlashLayout(int handle, Bytes& table) { return ReadTable(kPewterSource, handle, table); }

FlashLayoutStatus CreateK4KFlashLayout(int handle, Bytes& table) { return ReadTable(kK4KSource, handle, table); }

}  // namespace mgapi
