// The calls for SAN congestion management, and those that renew the properties that hold its state.
#include "mgapi/api_call.hpp"

#include <bit>

#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/monitor/congestion.hpp"
#include "mgapi/core/adapter_operations.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {
namespace {

constexpr Refusals kPhysicalPortsOnly{.virtualPort = MGAPI_INVALID_PARAMETER};

constexpr StatusRow kResetStatuses[] = {
    {kFeatureUnsupported, MGAPI_UNSUPPORTED_ADAPTER},
    {kOutOfMemory, MGAPI_OUT_OF_MEMORY},
    {kDriverUnsupported, MGAPI_UNSUPPORTED_DRIVER},
};
constexpr StatusRow kProfileStatuses[] = {
    {kCoreOutOfMemory, MGAPI_OUT_OF_MEMORY},
    {kCoreNoCongestionProfile, MGAPI_UNSUPPORTED_FEATURE},
    {kCoreNvramUnreadable, MGAPI_UNSUPPORTED_DRIVER},
};
constexpr StatusRow kPropertyStatuses[] = {
    {SD_ERR_INVALID_HANDLE, MGAPI_INVALID_PARAMETER},
    {SD_ERR_NO_MEMORY, MGAPI_OUT_OF_MEMORY},
};

MGAPI_STATUS FC_GetSCMRStatisticsList(MGAPISDMDevice* device, MGAPI_SANCONGMGMTV2** list) {
    return WithPort(device, kPhysicalPortsOnly, [&](SDMDevice& port) {
        return list ? MapStatus(GetSCMRStatistics(&port, *list), {}) : MGAPI_INVALID_PARAMETER;
    });
}

MGAPI_STATUS FC_FreeSCMRStatisticsList(MGAPI_SANCONGMGMTV2* list) {
    const ProfiledCall call;
    if (!list) return MGAPI_INVALID_PARAMETER;
    FreeScmrStatsList(list);
    return MGAPI_SUCCESS;
}

MGAPI_STATUS FC_SANCongMgmtResetStatistics(MGAPISDMDevice* device) {
    return WithPort(device, kPhysicalPortsOnly,
                    [](SDMDevice& port) { return MapStatus(SANCongMgmtResetStatistics(&port), kResetStatuses); });
}

Refusals ProfileRefusals(const MGAPISDMDevice* device) {
    return {.noDevice = NullOrUnknown(device), .virtualPort = MGAPI_INVALID_PARAMETER};
}

MGAPI_STATUS FC_GetSCMRProfile(MGAPISDMDevice* device, MGAPI_SCMRProfile* profile) {
    // A missing output is refused as every other call refuses one, not as a failed read.
    return WithPort(device, ProfileRefusals(device), Given(profile),
                    [&](SDMDevice& port) { return MapStatus(CoreGetSCMRProfile(&port, profile), kProfileStatuses); });
}

MGAPI_STATUS FC_SetSCMRProfile(MGAPISDMDevice* device, MGAPI_SCMRProfile* profile) {
    return WithPort(device, ProfileRefusals(device),
                    [&](SDMDevice& port) { return MapStatus(CoreSetSCMRProfile(&port, profile), kProfileStatuses); });
}

MGAPI_STATUS FC_UpdatePortProperty(MGAPISDMDevice* device) {
    return WithPort(device, {}, [&](SDMDevice&) {
        DEVICEPORTPROPERTY property{};
        const SD_UINT32 status = SDGetHbaDevicePortProperty(device->DeviceHandle, kOnlyPort, &property);
        if (status != SD_OK) return MapStatus(status, kPropertyStatuses);
        // The fabric names come from CT queries, which the device library does not make.
        support::CopyBytes(property.PrincipalFabricWWN, device->DevicePortProperty.PrincipalFabricWWN);
        support::CopyBytes(property.AdjacentFabricWWN, device->DevicePortProperty.AdjacentFabricWWN);
        device->DevicePortProperty = property;
        return MGAPI_SUCCESS;
    });
}

MGAPI_SDMTarget* TargetAt(const MGAPISDMDevice& device, MG_UINT16 position) {
    MGAPI_SDMTarget* target = device.TargetList.firstTarget;
    for (; target && position > 0; --position) target = target->next;
    return target;
}

MGAPI_STATUS FC_UpdateDiscTargetProperty(MGAPISDMDevice* device, MG_UINT16 position) {
    return WithPort(device, {}, [&](SDMDevice&) {
        if (MGAPI_SDMTarget* target = TargetAt(*device, position)) {
            DISCTARGETPROPERTY property{};
            const SD_UINT32 status = SDGetDiscTargetProperty(device->DeviceHandle, kOnlyPort, position, 0, &property);
            if (status != SD_OK) return MapStatus(status, kPropertyStatuses);
            // The driver's index and the position differ once a target was dropped or came from the port database.
            if (support::SameBytes(property.PortWWN, target->DiscTargetProperty.PortWWN)) {
                target->DiscTargetProperty = std::bit_cast<MGAPI_DISCTARGETPROPERTY>(property);
                return MGAPI_SUCCESS;
            }
        }
        MGAPI_LOG_ERROR("FC_UpdateDiscTargetProperty() : Target not found");
        return MGAPI_TARGET_NOT_FOUND;
    });
}

MGAPI_STATUS FC_GetPortIndex(MGAPISDMDevice* device, MG_UINT32* portIndex) {
    return WithPort(device, {.noDevice = NullOrUnknown(device)}, ClearedWhereGiven(portIndex), [&](SDMDevice& port) {
        if (!portIndex) return MGAPI_INVALID_PARAMETER;
        *portIndex = static_cast<MG_UINT32>(GetPortIndex(&port));
        return MGAPI_SUCCESS;
    });
}

}  // namespace
}  // namespace mgapi

MGAPI_STATUS MGAPI_GetSCMRStatisticsList(MGAPISDMDevice* device, MGAPI_SANCONGMGMTV2** list) {
    return mgapi::Export([&] { return mgapi::FC_GetSCMRStatisticsList(device, list); });
}

MGAPI_STATUS MGAPI_FreeSCMRStatisticsList(MGAPI_SANCONGMGMTV2* list) {
    return mgapi::Export([&] { return mgapi::FC_FreeSCMRStatisticsList(list); });
}

MGAPI_STATUS MGAPI_SANCongMgmtResetStatistics(MGAPISDMDevice* device) {
    return mgapi::Export([&] { return mgapi::FC_SANCongMgmtResetStatistics(device); });
}

MGAPI_STATUS MGAPI_GetSCMRProfile(MGAPISDMDevice* device, MGAPI_SCMRProfile* profile) {
    return mgapi::Export([&] { return mgapi::FC_GetSCMRProfile(device, profile); });
}

MGAPI_STATUS MGAPI_SetSCMRProfile(MGAPISDMDevice* device, MGAPI_SCMRProfile* profile) {
    return mgapi::Export([&] { return mgapi::FC_SetSCMRProfile(device, profile); });
}

MGAPI_STATUS MGAPI_UpdatePortProperty(MGAPISDMDevice* device) {
    return mgapi::Export([&] { return mgapi::FC_UpdatePortProperty(device); });
}

MGAPI_STATUS MGAPI_UpdateDiscTargetProperty(MGAPISDMDevice* device, MG_UINT16 targetnum) {
    return mgapi::Export([&] { return mgapi::FC_UpdateDiscTargetProperty(device, targetnum); });
}

MGAPI_STATUS MGAPI_GetPortIndex(MGAPISDMDevice* device, MG_UINT32* portIndex) {
    return mgapi::Export([&] { return mgapi::FC_GetPortIndex(device, portIndex); });
}
