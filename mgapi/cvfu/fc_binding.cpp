#include "mgapi/cvfu/fc_binding.hpp"

#include <cstdio>

#include "mgapi/api_call.hpp"
#include "mgapi/common/src/flash/image_context.hpp"
#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/memory.hpp"
#include "mgapi/cvfu/registry.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

/// The engine's interface reserves this number, but no entry returns it.
constexpr CVFU_STATUS kVpdNotWritten = 17;

constexpr StatusRow kStatuses[] = {
    {CVFU_UNSUPPORTED_DEVICE, MGAPI_NOT_SUPPORTED},
    {CVFU_UNSUPPORTED_CHIP_REVISION, MGAPI_CHIP_REVISION_UNSUPPORTED},
    {CVFU_OUT_OF_MEMORY, MGAPI_OUT_OF_MEMORY},
    {CVFU_WRONG_IMAGE, MGAPI_IMAGE_NOT_FOR_ADAPTER},
    {CVFU_LAYOUT_SIGNATURE_MISMATCH, MGAPI_IMAGE_SIGNATURE_MISMATCH},
    {CVFU_NO_ROM_SIGNATURE, MGAPI_IMAGE_WITHOUT_ROM_SIGNATURE},
    {CVFU_INVALID_DATA, MGAPI_IMAGE_DATA_INVALID},
    {CVFU_BIOS_DOES_NOT_FIT, MGAPI_BOOT_LOADER_UPDATE_FAILED},
    {CVFU_PEGTUNE_UPDATE_FAILED, MGAPI_PEGTUNE_UPDATE_FAILED},
    {CVFU_BIOS_CHECKSUM_WRONG, MGAPI_BIOS_CHECKSUM_WRONG},
    {CVFU_VPD_INVALID, MGAPI_FLASH_VPD_INVALID},
    {CVFU_VPD_BLANK, MGAPI_FLASH_VPD_BLANK},
    {CVFU_VPD_NOT_UPDATED, MGAPI_FLASH_VPD_INVALID},
    {CVFU_VPD_KEYWORD_MISSING, MGAPI_FLASH_VPD_KEYWORD_MISSING},
    {kVpdNotWritten, MGAPI_FLASH_VPD_NOT_WRITTEN},
    {CVFU_VPD_REGION_MISSING, MGAPI_FLASH_VPD_REGION_MISSING},
    {CVFU_BOOT_LOADER_UPDATE_FAILED, MGAPI_BOOT_LOADER_UPDATE_FAILED},
    {CVFU_CRBINIT_UPDATE_FAILED, MGAPI_CRBINIT_UPDATE_FAILED},
    {CVFU_NIC_BOOT_CODE_UPDATE_FAILED, MGAPI_NIC_BOOT_CODE_UPDATE_FAILED},
    {CVFU_ISCSI_BOOT_CODE_UPDATE_FAILED, MGAPI_ISCSI_BOOT_CODE_UPDATE_FAILED},
    {CVFU_FCOE_BOOT_CODE_UPDATE_FAILED, MGAPI_FCOE_BOOT_CODE_UPDATE_FAILED},
    {CVFU_FIRMWARE_UPDATE_FAILED, MGAPI_NIC_FIRMWARE_UPDATE_FAILED},
    {CVFU_LAYOUT_INVALID, MGAPI_IMAGE_LAYOUT_INVALID},
    {CVFU_CHIP_REVISION_NOT_IN_IMAGE, MGAPI_CHIP_REVISION_NOT_IN_IMAGE},
    {CVFU_MINIDUMP_TEMPLATE_UPDATE_FAILED, MGAPI_MINIDUMP_TEMPLATE_UPDATE_FAILED},
    {CVFU_RESET_SEQUENCE_UPDATE_FAILED, MGAPI_RESET_SEQUENCE_UPDATE_FAILED},
};

// The device library fills the engine's table directly.
static_assert(sizeof(CVFU_FLASH_LAYOUT_TABLE) == sizeof(SDM_OPT_ROM_LAYOUT) &&
              offsetof(CVFU_FLASH_LAYOUT_TABLE, Region) == offsetof(SDM_OPT_ROM_LAYOUT, Region));

int HandleOf(const void* portID) { return static_cast<int>(static_cast<const MGAPISDMDevice*>(portID)->DeviceHandle); }

}  // namespace

void fcCVFUInit() {
    namespace id = function_id;
    for (const uint16_t device : {id::kK4KFcoe, id::kTundraFcoe, id::kSteppeFcoeEarly, id::kTundraFc}) {
        RegisterDevice({device, fcCVFUReadFlashRegion, fcCVFUWriteFlashRegion, fcCVFUGetFlashLayoutTable, fcCVFULogMsg,
                        fcCVFUGetRunningFirmwareVersion});
    }
}

MGAPI_STATUS fcCVFUStatusToCNAStatus(CVFU_STATUS status) { return MapStatus(status, kStatuses, MGAPI_ENGINE_FAILED); }

CVFU_STATUS fcCVFUReadFlashRegion(void* portID, int region, int bufsize, unsigned char* buffer) {
    const ProfiledCall call;
    MGAPI_LOG_DEBUG("fcCVFUReadFlashRegion: (  region=%d, bufsize=%d .. )", region, bufsize);
    // The engine passes what its caller gave it: a missing port or a negative size is refused as a failed read.
    if (!portID || bufsize < 0) return CVFU_FAILURE;
    const auto code = static_cast<uint32_t>(region);
    const auto size = static_cast<uint32_t>(bufsize);
    const SD_UINT32 status = SDGetOptionRomEx(HandleOf(portID), kOnlyPort, buffer, size, code);
    if (status == SD_OK) return CVFU_OK;
    MGAPI_LOG_WARNING("fcCVFUReadFlashRegion: SDGetOptionRomEx( 0x%X, %u ) failed with error %u", code, size, status);
    return CVFU_FAILURE;
}

CVFU_STATUS fcCVFUWriteFlashRegion(void* portID, int region, int bufsize, unsigned char* buffer) {
    const ProfiledCall call;
    const auto code = static_cast<uint32_t>(region);
    const auto size = static_cast<uint32_t>(bufsize);
    MGAPI_LOG_DEBUG("fcCVFUWriteFlashRegion: Write Flash Region call cv_k4k_write_flash_region( 0x%2.2x, %u, ..)", code,
                    size);
    // No port to write to is refused; so are a negative size (as on the read) and bytes that are not there, which
    // would reach the device library as an empty write of the region, and an empty write it takes as done.
    if (!portID || bufsize < 0 || (!buffer && bufsize > 0)) return CVFU_FAILURE;
    // As the read does, the write reaches the port by its handle alone, and the device library refuses one that it
    // does not know; a port left out of the local list can still be written.
    SDMDevice port;
    port.DeviceHandle = static_cast<MG_UINT32>(HandleOf(portID));
    if (const SD_UINT32 status = AppUpdateOptionRomEx2(&port, CallerBytes(buffer, bufsize), code, /*disableReset=*/1)) {
        MGAPI_LOG_WARNING("fcCVFUWriteFlashRegion: AppUpdateOptionRomEx2( x%X, %u ) failed with error %u", code, size,
                          status);
        return CVFU_FAILURE;
    }
    MGAPI_LOG_DEBUG("fcCVFUWriteFlashRegion: Write Flash Region 0x%2.2x Success", code);
    return CVFU_OK;
}

CVFU_STATUS fcCVFUGetFlashLayoutTable(void* portID, CVFU_FLASH_LAYOUT_TABLE** pflt, int* size) {
    const ProfiledCall call;
    // Nowhere to put the table is a failure; without a port the outputs are emptied and the query fails.
    if (!pflt || !size) return CVFU_FAILURE;
    *pflt = nullptr;
    *size = 0;
    if (!portID) return CVFU_FAILURE;

    SDM_OPT_ROM_LAYOUT head{};
    SD_UINT32 status = SDGetOptionRomLayout(HandleOf(portID), kOnlyPort, &head);
    if (status != SD_OK && status != SD_ERR_BUFFER_TOO_SMALL) {
        MGAPI_LOG_WARNING("fcCVFUGetFlashLayoutTable: SDGetOptionRomLayout( ) failed with error %u", status);
        return CVFU_FAILURE;
    }
    // In size_t, so that no count of regions that the device library reports can wrap the size round to a block too
    // small for it. The block is at least a whole record, which the second query fills; the size reported is the
    // table's own.
    const size_t bytes = offsetof(SDM_OPT_ROM_LAYOUT, Region) + head.NoOfRegions * sizeof(SDM_OPT_ROM_REGION);
    HeapBlock<SDM_OPT_ROM_LAYOUT> table(static_cast<SDM_OPT_ROM_LAYOUT*>(CoreZMalloc(std::max(bytes, sizeof head))));
    if (!table) return CVFU_FAILURE;
    table->NoOfRegions = head.NoOfRegions;
    status = SDGetOptionRomLayout(HandleOf(portID), kOnlyPort, table.get());
    if (status != SD_OK) {
        MGAPI_LOG_WARNING("fcCVFUGetFlashLayoutTable: SDGetOptionRomLayout( ) -2- failed with error %u", status);
        return CVFU_FAILURE;
    }
    // The engine knows nothing of attribute bits.
    for (SDM_OPT_ROM_REGION& entry : std::span(+table->Region, table->NoOfRegions)) entry.Region &= SD_REGION_CODE_MASK;
    *pflt = reinterpret_cast<CVFU_FLASH_LAYOUT_TABLE*>(table.release());
    *size = static_cast<int>(bytes);
    return CVFU_OK;
}

CVFU_STATUS fcCVFUGetRunningFirmwareVersion(void* portID, unsigned* major, unsigned* minor, unsigned* sub) {
    // A missing output, or a missing port, fails the query with nothing written.
    if (!portID || !major || !minor || !sub) return CVFU_FAILURE;
    *major = *minor = *sub = 0;
    const std::string text =
        support::FieldText(static_cast<const MGAPISDMDevice*>(portID)->DeviceNodeProperty.FirmwareVersion);
    return std::sscanf(text.c_str(), "%u.%u.%u", major, minor, sub) == 3 ? CVFU_OK : CVFU_FAILURE;
}

void fcCVFULogMsg(int loglevel, char* message) {
    constexpr const char* kSource = "fcCVFU";
    // A null message has nothing to log.
    if (!message) return;
    switch (loglevel) {
        case CVFU_LOG_DEBUG: return LogDebug(kSource, __LINE__, "%s", message);
        case CVFU_LOG_INFO: return LogInfo(kSource, __LINE__, "%s", message);
        case CVFU_LOG_WARNING: return LogWarning(kSource, __LINE__, "%s", message);
        case CVFU_LOG_ERROR: return LogError(kSource, __LINE__, "%s", message);
        default: return;
    }
}

}  // namespace mgapi
