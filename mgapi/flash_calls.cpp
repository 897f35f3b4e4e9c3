// The calls that update an adapter's flash and read its versions and its lockdown state.
#include <algorithm>

#include "mgapi/adapter_model.hpp"
#include "mgapi/api_call.hpp"
#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/flash/adapter_update.hpp"
#include "mgapi/common/src/flash/component_versions.hpp"
#include "mgapi/common/src/flash/update_request.hpp"
#include "mgapi/common/src/fwconfig/preload.hpp"
#include "mgapi/common/src/monitor/lockdown.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/lifecycle.hpp"
#include "mgapi/model_builder.hpp"
#include "mgapi/port_kinds.hpp"
#include "mgapi/update_payloads.hpp"
#include "support/scope_exit.hpp"
#include "support/text.hpp"

#include <sys/stat.h>

namespace mgapi {
namespace {

constexpr MG_UINT32 kPreloadVersionTextSize = 64;
constexpr MG_UINT32 kMbiVersionTextSize = 36;
constexpr uint16_t kMbiVersionAddress = 0x406;

/// Returns the core's result; `updated` counts the ports that took the image.
int UpdateThroughPort(SDMDevice& port, const char* path, bool needChipReset, unsigned& updated) {
    uint16_t count = 0;
    int result = addUserOptionROMRequest("all", path);
    if (result == kSuccess) result = updateOptionROMSingleHBA(&port, path, count, false, !needChipReset);
    if (result != kSuccess && result != kRebootRequired) {
        MGAPI_LOG_ERROR("FC_doOptionROMUpdate(): doOptionROMUpdate call failed, return code = %d", result);
        return result;
    }
    updated += count;
    if (MGAPI_ADAPTER* adapter = FindAdapterEntryOfPort(MGAPI_GetAdapterList(), port)) {
        GetHBAOptionROMVersions(*adapter, port);
    }
    ApplyInstalledPayloads(port);
    return result;
}

MGAPI_STATUS FC_doOptionROMUpdate(MGAPISDMDevice* device, const char* path, bool needChipReset) {
    return WithPort(device, {.noDevice = MGAPI_OPERATION_FAILED}, [&](const SDMDevice& anyPort) {
        unsigned updated = 0;
        std::vector<int> results;
        // Every physical port is offered the image, K4K and Steppe adapters' too: only the first port of an adapter
        // passes its own update check, so keeping only their even-numbered ports would leave no port to update them.
        for (SDMDevice* port : PortsOfAdapter(anyPort)) {
            if (!isVirtualPortHBA(port) && !isFCOeHBA(port))
                results.push_back(UpdateThroughPort(*port, path, needChipReset, updated));
        }
        if (updated != 0) {
            MGAPI_LOG_INFO("FC_doOptionROMUpdate(): Success doing flash update");
            return MGAPI_SUCCESS;
        }
        // Most ports only say that they are not the updating one, so any port's reason counts.
        if (std::ranges::count(results, kImageComponentsInvalid) != 0)
            return MGAPI_UPDATE_ERROR_VALIDATE_FLASH_IMAGE_COMPONENTS;
        for (const int result : results) {
            if (result != kFirmwareLockedDown && result != kUpdateLockedDown) continue;
            MGAPI_LOG_ERROR(
                "FC_doOptionROMUpdate(): doOptionROMUpdate call failed, return code as FW lockdown state = %d", result);
            return MGAPI_FIRMWARE_LOCKED_DOWN;
        }
        return MGAPI_OPERATION_FAILED;
    });
}

MGAPI_STATUS UpdateFromExistingFile(MGAPISDMDevice* device, const char* path, bool needChipReset) {
    gFlashUpdateInProgress = true;
    const support::ScopeExit done([] { gFlashUpdateInProgress = false; });
    struct stat file {};
    const bool exists = path && stat(path, &file) == 0;
    const MGAPI_STATUS status = exists ? FC_doOptionROMUpdate(device, path, needChipReset) : MGAPI_FILE_NOT_FOUND;
    if (status != MGAPI_SUCCESS)
        MGAPI_LOG_ERROR("MGAPI_doOptionROMUpdate() failed with error code = %d", static_cast<int>(status));
    return exists ? status : MGAPI_OPERATION_FAILED;
}

MGAPI_STATUS FC_GetFwPreloadTablesVersion(MGAPISDMDevice* device, MG_UINT8** ppBuffer, MG_UINT32* pBufferSize) {
    // A missing output is refused with its own number, apart from a version that could not be read.
    return WithPort(device, {.noDevice = MGAPI_FAILURE}, Given(ppBuffer, pBufferSize), [&](const SDMDevice& port) {
        const support::ScopeExit release(FreeFwPreloadVersion);
        if (GetFwPreloadVersionFromAdapter(&port) != kSuccess) return MGAPI_FAILURE;
        const FwPreloadVersion* version = GetFwPreloadVersion();
        if (!version) return MGAPI_FAILURE;
        const support::MutableByteView text = AllocateForCaller(kPreloadVersionTextSize, *ppBuffer, *pBufferSize);
        support::SetFieldText(text, support::Format("%d.%d.%d", version->ExistingVersionMajor,
                                                    version->ExistingVersionMinor, version->ExistingVersionSubMinor));
        return MGAPI_SUCCESS;
    });
}

MGAPI_STATUS FC_GetMBIVersionString(MGAPISDMDevice* device, MG_UINT8** ppBuffer, MG_UINT32* pBufferSize) {
    constexpr Refusals kRefusals{.noDevice = MGAPI_FUNCTION_NOT_APPLICABLE, .virtualPort = MGAPI_NOT_FOR_VIRTUAL_PORT};
    return WithPort(device, kRefusals, Given(ppBuffer, pBufferSize), [&](const SDMDevice& port) -> MGAPI_STATUS {
        const auto options = I2cVpdOptions(port);
        if (!options) return MGAPI_FUNCTION_NOT_APPLICABLE;
        const auto text = AllocateForCaller(kMbiVersionTextSize, *ppBuffer, *pBufferSize);
        return SDReadSFPData(port.DeviceHandle, kOnlyPort, SD_SFP_ADDRESS_A0, text.data(), kMbiVersionTextSize,
                             kMbiVersionAddress, *options, nullptr);
    });
}

MGAPI_STATUS FC_GetFlashComponentVersion(MGAPISDMDevice* device, MGAPI_FlashComponentVersion* version) {
    // A port that the list does not hold is refused: success would hand the caller its own record back as the
    // versions read. A failed read of a port that the list holds still answers success; its status is only logged.
    return WithPort(device, {}, Given(version), [&](const SDMDevice& port) {
        const int status = GetAdapterFlashComponentsVersion(&port, *version);
        MGAPI_LOG_DEBUG("FC_GetFlashComponentVersion return %u", static_cast<unsigned>(status));
        return MGAPI_SUCCESS;
    });
}

constexpr StatusRow kLockdownStatuses[] = {
    {kAdapterNotFound, MGAPI_INVALID_PARAMETER},
    {kAdapterUnsupported, MGAPI_UNSUPPORTED_ADAPTER},
    {kLockdownStateUnknown, MGAPI_FAILURE},
    {kLockdownFirmwareUnsupported, MGAPI_LOCKDOWN_UNSUPPORTED},
    {kLockdownDriverUnsupported, MGAPI_UNSUPPORTED_DRIVER},
};

MGAPI_STATUS FC_GetLockdownStatus(MGAPISDMDevice* device, MGAPI_LOCKDOWNINFO* info) {
    return WithPort(device, {}, Given(info), [&](const SDMDevice& port) {
        const auto query = [&](LockType type, MG_BOOLEAN& isLocked) {
            uint8_t locked = 0;
            const int result = GetAdapterLockdownMode(&port, type, locked);
            isLocked = result == kSuccess && locked != 0;
            // A result outside the table is a failure as well. Leaving the caller's status as it was would most
            // often leave a 0 beside the cleared flag: a state that was never read would be told as read and open.
            return MapStatus(result, kLockdownStatuses, MGAPI_FAILURE);
        };
        info->bConfigRetVal = query(kLockdownConfiguration, info->bConfig);
        info->bFWRetVal = query(kLockdownFirmware, info->bFW);
        info->bMPIRetVal = query(kLockdownManagement, info->bMPI);
        return MGAPI_SUCCESS;
    });
}

}  // namespace
}  // namespace mgapi

MGAPI_STATUS MGAPI_doOptionROMUpdate(MGAPISDMDevice* device, const MG_INT8* ROMFileName, MG_BOOLEAN needChipReset) {
    return mgapi::Export([&] { return mgapi::UpdateFromExistingFile(device, ROMFileName, needChipReset != 0); });
}

MGAPI_STATUS MGAPI_GetFwPreloadTablesVersion(MGAPISDMDevice* device, MG_UINT8** ppBuffer, MG_UINT32* pBufferSize) {
    return mgapi::Export([&] { return mgapi::FC_GetFwPreloadTablesVersion(device, ppBuffer, pBufferSize); });
}

MGAPI_STATUS MGAPI_GetMBIVersionString(MGAPISDMDevice* device, MG_UINT8** ppBuffer, MG_UINT32* pBufferSize) {
    return mgapi::Export([&] { return mgapi::FC_GetMBIVersionString(device, ppBuffer, pBufferSize); });
}

MGAPI_STATUS MGAPI_GetFlashComponentVersion(MGAPISDMDevice* device, MGAPI_FlashComponentVersion* version) {
    return mgapi::Export([&] { return mgapi::FC_GetFlashComponentVersion(device, version); });
}

MGAPI_STATUS MGAPI_GetLockdownStatus(MGAPISDMDevice* device, MGAPI_LOCKDOWNINFO* info) {
    return mgapi::Export([&] { return mgapi::FC_GetLockdownStatus(device, info); });
}
