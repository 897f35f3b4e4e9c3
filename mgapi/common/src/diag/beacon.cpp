/*
 * Reads and switches a port's beacon LED in two ways. GetAdapterBeaconStatus and
 * UpdateAdapterBeacon ask the driver for the present state on each call, while the display and
 * toggle functions rely on BeaconControlFlags in the device record. Both ways of switching meet in
 * Switch, which returns an Outcome instead of printing it, so that one caller can log the text and
 * the other can report it.
 */
#include "mgapi/common/src/diag/beacon.hpp"

#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

struct Outcome {
    int status;
    std::string text;
};

// The chip must rank above kChip2200 and the card must belong to none of the listed families. The
// driver's beacon calls are reached only after this test, so a family without a beacon has to be
// added here.
bool HasBeacon(const SDMDevice* device) {
    return CoreGetHCPType(device) > kChip2200 && !isEServerBladeCenterHBA(device) && !isMezzHBA(device) &&
           !isSaffronHBA(device) && !isPewterHBA(device) && !isK4KHBA(device) && !isVirtualPortHBA(device) &&
           !isFCOeHBA(device);
}

bool IsOnOrOff(uint32_t state) { return state == SD_BEACON_ON || state == SD_BEACON_OFF; }

// A toggle needs an opposite, so the cached value must be exactly ON or OFF; any other content
// counts as unsupported.
bool HasCachedState(const SDMDevice& device) { return HasBeacon(&device) && IsOnOrOff(device.BeaconControlFlags); }

Outcome Unsupported(const SDMDevice& device) {
    return {kBeaconUnsupported, support::Format("Beaconing is unsupported with current HBA (Instance %u WWPN %s)!",
                                                device.DeviceNumber, WwpnText(device).c_str())};
}

Outcome Switch(const SDMDevice& device, uint32_t state) {
    const bool on = state == SD_BEACON_ON;
    const std::string wwpn = WwpnText(device);
    if (SDUpdateBeaconControl(device.DeviceHandle, state) != SD_OK) {
        return {kBeaconUpdateFailed, support::Format("Failed to turn %s HBA beaconning (Instance %u - WWPN %s)!",
                                                     on ? "on" : "off", device.DeviceNumber, wwpn.c_str())};
    }
    return {kSuccess, support::Format("Beacon %s (HBA instance %u WWPN %s)", on ? "ON" : "OFF", device.DeviceNumber,
                                      wwpn.c_str())};
}

int Logged(const Outcome& outcome) {
    TcliDebug("%s", outcome.text.c_str());
    return outcome.status;
}

int Reported(const Outcome& outcome) {
    if (outcome.status != kSuccess) return ReportFailure(outcome.status, "%s", outcome.text.c_str());
    ReportSuccess(false, "%s", outcome.text.c_str());
    return kSuccess;
}

}  // namespace

int GetAdapterBeaconStatus(SDMDevice* device, uint32_t& status) {
    status = SD_ERR_UNKNOWN;
    if (!device) return kAdapterNotFound;
    if (!HasBeacon(device)) {
        // Having no beacon is a valid answer, not a failed query: the call succeeds and the reason
        // is in `status`.
        status = SD_ERR_NOT_SUPPORTED;
        return kSuccess;
    }
    SD_UINT32 answer = SD_ERR_UNKNOWN;
    const SD_UINT32 result = SDGetBeaconControl(device->DeviceHandle, &answer);
    // Any value outside these three is held back, and `status` stays SD_ERR_UNKNOWN even when
    // `result` is SD_OK.
    if (result == SD_OK && (IsOnOrOff(answer) || answer == SD_ERR_NOT_SUPPORTED)) status = answer;
    return static_cast<int>(result);
}

int UpdateAdapterBeacon(SDMDevice* device, uint32_t mode) {
    if (!device) return Logged({kAdapterNotFound, kAdapterNotFoundText});
    uint32_t current = 0;
    // The return value can be dropped: a failed query leaves SD_ERR_UNKNOWN in `current`, which
    // the next check turns away.
    GetAdapterBeaconStatus(device, current);
    if (!IsOnOrOff(current)) return Logged(Unsupported(*device));
    // With the beacon already on, a request for SD_BEACON_ON returns kSuccess without a further
    // driver call or a log line.
    return IsOnOrOff(mode) && mode != current ? Logged(Switch(*device, mode)) : kSuccess;
}

int DisplayBeaconStatusOfSingleHBA(const SDMDevice* device) {
    if (!device) return ReportAdapterNotFound();
    if (!HasCachedState(*device)) return Reported(Unsupported(*device));
    ReportSuccess(false, "HBA instance %u (WWPN %s): Beacon is %s.", device->DeviceNumber, WwpnText(*device).c_str(),
                  device->BeaconControlFlags == SD_BEACON_ON ? "ON" : "OFF");
    return kSuccess;
}

int SetAdapterBeacon(SDMDevice* device) {
    if (!device) return ReportAdapterNotFound();
    if (!HasCachedState(*device)) return Reported(Unsupported(*device));
    const uint32_t state = device->BeaconControlFlags == SD_BEACON_ON ? SD_BEACON_OFF : SD_BEACON_ON;
    const Outcome outcome = Switch(*device, state);
    // The cached state follows a switch that succeeded: left as it was, the next toggle would switch the lamp on
    // again instead of off.
    if (outcome.status == kSuccess) device->BeaconControlFlags = state;
    return Reported(outcome);
}

}  // namespace mgapi
