// The calls for the link speed at which a port talks to a single target.
#include <algorithm>

#include "mgapi/api_call.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/san/link_speed.hpp"
#include "mgapi/common/src/san/target_selection.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {
namespace {

// Serves the read call only; the setters reduce the core's result to success or failure in
// SetSpeed.
constexpr StatusRow kReadStatuses[] = {
    {kLinkSpeedUnreadable, MGAPI_LINK_SPEED_READ_FAILED},
    {kLinkSpeedAdapterUnsupported, MGAPI_LINK_SPEED_UNSUPPORTED},
    {SD_ERR_INVALID_HANDLE, MGAPI_INVALID_PARAMETER},
    {SD_ERR_NO_MEMORY, MGAPI_OUT_OF_MEMORY},
};

// The reason for a failure goes to the log alone; callers see just false. The speed is checked
// first, so a refused one never reaches the target.
bool SetSpeed(const char* name, SDMDevice& port, SDMTarget& target, MG_UINT32 speed) {
    const std::string wwpn = target.portWwn().text();
    if (!AcceptsTargetLinkSpeed(port, speed)) {
        MGAPI_LOG_ERROR("%s: Invalid Input. Max supported speed is %x GBPS for target having wwpn = %s ", name,
                        HighestTargetLinkSpeed(port), wwpn.c_str());
        return false;
    }
    const int result = SetFCTargetTSDMA(&port, &target, speed);
    // kLinkSpeedNotSaved counts as success here, and the caller is not told of it.
    if (result != kSuccess && result != kLinkSpeedNotSaved) {
        MGAPI_LOG_ERROR("%s: failed (%d) to set TSDMA speed for target having WWPN - %s", name, result, wwpn.c_str());
        return false;
    }
    MGAPI_LOG_DEBUG("%s: success in setting TSDMA speed for target having WWPN - %s", name, wwpn.c_str());
    return true;
}

// Logs and returns the status in one step, so that each refusal is a single return statement.
MGAPI_STATUS Refuse(MGAPI_STATUS status, const char* name, const char* reason) {
    MGAPI_LOG_ERROR("%s: %s", name, reason);
    return status;
}

/// The frame of both setters: the refusals, then `set(port, name)`.
template <typename Setter>
MGAPI_STATUS WithSettablePort(const MGAPISDMDevice* device, Setter set, const char* name = __builtin_FUNCTION()) {
    // A null device is only logged here. The return comes from WithPort below, whose noDevice
    // status is chosen by NullOrUnknown.
    if (!device) MGAPI_LOG_ERROR("%s: pDevice is NULL", name);
    const auto body = [&](SDMDevice& port) {
        if (port.isVirtual()) return Refuse(MGAPI_VIRTUAL_PORT_REFUSED, name, "Not applicable to Virtual Port");
        if (isK4KHBA(&port) || isSteppeHBA(&port)) {
            return Refuse(MGAPI_UNSUPPORTED_ADAPTER, name, "Not applicable K4KHBA and Steppe HBA");
        }
        // Relies on the order of the chip type values: kChip2422 itself passes, whatever sorts
        // below it is refused.
        if (CoreGetHCPType(&port) < kChip2422) {
            return Refuse(MGAPI_LINK_SPEED_UNSUPPORTED, name, "TSDMA not supported on device");
        }
        // No request of the older front end outlives a change of speed. The speed itself goes to the target as the
        // number it is: written into the list as text and read back it would come out the same, and a longer
        // text would be cut.
        FreeBeaconTargetList();
        return set(port, name);
    };
    return WithPort(device, {.noDevice = NullOrUnknown(device)}, body, name);
}

// Goes straight to WithPort, so the setters' refusals of virtual ports and certain adapters are
// not applied here, nor is an NVMe target turned away.
MGAPI_STATUS FC_GetTargetLinkSpeed(MGAPISDMDevice* device, MG_UINT16 position, MG_UINT32* speed) {
    return WithPort(device, {}, [&](SDMDevice& port) {
        if (!speed) return MGAPI_INVALID_PARAMETER;
        // Positions start at 0: with three targets 0 to 2 are valid and 3 gives
        // MGAPI_TARGET_NOT_FOUND.
        if (position >= port.TargetList.size()) {
            MGAPI_LOG_ERROR("FC_GetTargetLinkSpeed : Target not found");
            return MGAPI_TARGET_NOT_FOUND;
        }
        return MapStatus(GetFCTargetLinkSpeed(&port, &port.TargetList[position], *speed), kReadStatuses);
    });
}

MGAPI_STATUS FC_SetTargetLinkSpeed(MGAPISDMDevice* device, MG_UINT16 position, MG_UINT32 speed) {
    return WithSettablePort(device, [&](SDMDevice& port, const char* name) {
        // The position counts NVMe targets too, so it means the same target as in the read call;
        // one that lands on an NVMe target is reported as not found. The range test must come
        // first, as it guards the indexing.
        if (position >= port.TargetList.size() || port.TargetList[position].isNvme()) {
            return Refuse(MGAPI_TARGET_NOT_FOUND, name, "target not found");
        }
        return SetSpeed(name, port, port.TargetList[position], speed) ? MGAPI_SUCCESS : MGAPI_LINK_SPEED_SET_FAILED;
    });
}

// Clears the whole buffer before writing the WWPN at its start, so no old bytes remain behind it.
// With an empty view there is nothing to clear.
MGAPI_STATUS FailAt(const support::Wwn& wwpn, support::MutableByteView failedTarget) {
    std::ranges::fill(failedTarget, 0);
    failedTarget.writeBytes(0, wwpn.bytes);
    return MGAPI_LINK_SPEED_SET_FAILED;
}

MGAPI_STATUS FC_SetTargetLinkSpeedToAlltargets(MGAPISDMDevice* device, MG_UINT32 speed, MG_UINT8* failedTargetWWPN,
                                               MG_UINT32 size) {
    // A null pointer gets size 0 whatever the caller passed, which makes the buffer optional.
    const support::MutableByteView failedTarget(failedTargetWWPN, failedTargetWWPN ? size : 0);
    return WithSettablePort(device, [&](SDMDevice& port, const char* name) {
        size_t done = 0;
        for (SDMTarget& target : port.TargetList) {
            if (target.isNvme()) continue;
            // Stops at the first failure. Targets handled before it keep the new speed; nothing is
            // rolled back.
            if (!SetSpeed(name, port, target, speed)) return FailAt(target.portWwn(), failedTarget);
            ++done;
        }
        // Reached with an empty list or one that holds only NVMe targets.
        if (done == 0) return Refuse(MGAPI_TARGET_NOT_FOUND, name, "target not found");
        // Skipped NVMe targets make the call fail even though the others were set. With five
        // targets, two of them NVMe, done is 3, so the result is MGAPI_LINK_SPEED_SET_FAILED and
        // the buffer gets a default WWPN instead of a target's.
        return done == port.TargetList.size() ? MGAPI_SUCCESS : FailAt({}, failedTarget);
    });
}

}  // namespace
}  // namespace mgapi

MGAPI_STATUS MGAPI_GetTargetLinkSpeed(MGAPISDMDevice* device, MG_UINT16 targetnum, MG_UINT32* targetLinkSpeed) {
    return mgapi::Export([&] { return mgapi::FC_GetTargetLinkSpeed(device, targetnum, targetLinkSpeed); });
}

MGAPI_STATUS MGAPI_SetTargetLinkSpeed(MGAPISDMDevice* device, MG_UINT16 targetnum, MG_UINT32 targetLinkSpeed) {
    return mgapi::Export([&] { return mgapi::FC_SetTargetLinkSpeed(device, targetnum, targetLinkSpeed); });
}

// The buffer is written only on the paths that give MGAPI_LINK_SPEED_SET_FAILED; after success or
// a refusal it keeps its former content.
MGAPI_STATUS MGAPI_SetTargetLinkSpeedToAlltargets(MGAPISDMDevice* device, MG_UINT32 targetLinkSpeed,
                                                  MG_UINT8* failedTargetWWPN, MG_UINT32 sizeofwwpn) {
    return mgapi::Export([&] {
        return mgapi::FC_SetTargetLinkSpeedToAlltargets(device, targetLinkSpeed, failedTargetWWPN, sizeofwwpn);
    });
}
