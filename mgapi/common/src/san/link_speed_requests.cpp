#include "mgapi/common/src/san/link_speed_requests.hpp"

#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/san/link_speed.hpp"
#include "mgapi/common/src/san/target_info.hpp"
#include "mgapi/common/src/san/target_selection.hpp"
#include "mgapi/common/src/san/target_text.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/walk_status.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/common/src/xml/target_reports.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/status.hpp"
#include "support/scope_exit.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::Format;

int Gigabits(uint32_t code) {
    constexpr uint32_t kAutomatic = 0x3;
    constexpr std::pair<uint32_t, int> kRates[] = {{SD_SPEED_1GBIT, 1},   {SD_SPEED_2GBIT, 2},   {kAutomatic, 3},
                                                   {SD_SPEED_4GBIT, 4},   {SD_SPEED_8GBIT, 8},   {SD_SPEED_10GBIT, 10},
                                                   {SD_SPEED_16GBIT, 16}, {SD_SPEED_32GBIT, 32}, {SD_SPEED_64GBIT, 64}};
    const auto* rate = FindFirst(kRates, [&](const auto& row) { return row.first == code; });
    return rate ? rate->second : 0;
}

/// How the run over one port's targets went.
struct Run {
    int result = kSuccess;
    std::string complaint;  ///< for the user, when there is one
    bool failed = false;    ///< at any target, an NVMe target included
    uint32_t speed = SD_SPEED_8GBIT;
};

/// Whether a target's or a port's result counts as failed. A speed that is set but not saved still runs.
bool IsFailure(int result) { return result != kSuccess && result != kLinkSpeedNotSaved; }

/// The text mode's result: the last target's, unless an earlier target failed, which a later success must not hide:
/// then it is the set failure that a document reports. An NVMe target that failed has no result of its own, so after
/// one the last result may be a success too.
int ResultAfter(int last, bool anyFailure) { return anyFailure && !IsFailure(last) ? kLinkSpeedNotSet : last; }

bool LacksFeature(const SDMDevice& device) { return isK4KHBA(&device) || isSteppeHBA(&device); }

std::string FeatureComplaint(const SDMDevice& device) {
    return FeatureUnsupportedText(device.DeviceNumber, device.model());
}

Run CheckPort(const SDMDevice* device) {
    if (!device) return {kAdapterNotFound, kNoCompatibleHbaText};
    if (device->isVirtual()) return {kVirtualPortRefused, IgnoredVirtualPortText(*device)};
    if (LacksFeature(*device)) return {kAdapterUnsupported, FeatureComplaint(*device)};
    if (CoreGetHCPType(device) >= kChip2422) return {};
    return {kLinkSpeedAdapterUnsupported,
            Format("Target link speed (tsDMA) option is unsupported with current HBA (Instance %d - %s)!",
                   device->DeviceNumber, DisplayModel(*device).c_str())};
}

void PrintOutcome(const SDMDevice& device, const SDMTarget& target, uint32_t speed, int result) {
    if (bXmlOutPut) return;
    const int rate = Gigabits(speed);
    const std::string whom =
        Format("target %s (HBA instance %d)", target.portWwn().text().c_str(), device.DeviceNumber);
    if (result == kSuccess) {
        tcfxPrint("New tsDMA setting (%d Gbps) has been applied to %s", rate, whom.c_str());
    } else if (result == kLinkSpeedNotSaved) {
        tcfxPrint(
            "New tsDMA setting (%d Gbps) has been applied to %s. Warning: Configuration will be lost upon reboot "
            "since data was not succesfully written to config file!",
            rate, whom.c_str());
    } else if (result == kLinkSpeedInvalid) {
        tcfxPrint("Unsupported tsDMA setting (%d Gbps) for %s!", rate, whom.c_str());
    } else {
        tcfxPrint("Failed to apply new tsDMA setting (%d Gbps) to %s!", rate, whom.c_str());
    }
}

/// False when the chip cannot do the speed, which ends the run.
bool Apply(SDMDevice& device, SDMTarget& target, uint32_t speed, Run& run) {
    run.speed = speed;
    const bool accepted = AcceptsTargetLinkSpeed(device, speed);
    run.result = accepted ? SetFCTargetTSDMA(&device, &target, speed) : kLinkSpeedInvalid;
    run.failed |= IsFailure(run.result);
    if (accepted) {
        PrintOutcome(device, target, speed, run.result);
    } else {
        run.complaint = Format("Unsupported tsDMA setting (%d Gbps) for all target(s) on this HBA (Instance %u)!",
                               Gigabits(speed), device.DeviceNumber);
    }
    return accepted;
}

/// The console has had a line for each target; a document gets one verdict.
Run Concluded(const SDMDevice& device, Run run) {
    if (!bXmlOutPut) {
        run.result = ResultAfter(run.result, run.failed);
    } else if (run.failed) {
        run.result = kLinkSpeedNotSet;
        run.complaint = Format("Unable to apply new tsDMA setting (%d Gbps) to all targets on this HBA (Instance %u)!",
                               Gigabits(run.speed), device.DeviceNumber);
    } else {
        run.result = kSuccess;
    }
    return run;
}

Run SetSelected(SDMDevice& device) {
    Run run;
    bool attempted = false;
    for (SDMTarget& target : device.TargetList) {
        const SDMBeaconDevice* request = FindTargetInBeaconList(&device, target.portWwn());
        if (target.isNvme()) {
            PrintOutcome(device, target, request ? request->tsDMA : run.speed, kLinkSpeedInvalid);
            run.failed = true;
        } else if (request) {
            attempted = true;
            if (!Apply(device, target, request->tsDMA, run)) break;
        }
    }
    if (attempted) return Concluded(device, run);
    return {kLinkSpeedTargetNotFound,
            Format("Configuration aborted. Unable to find specified target(s) on this HBA (Instance %u)!",
                   device.DeviceNumber)};
}

Run SetAll(SDMDevice& device) {
    if (device.TargetList.empty()) {
        return {kAdapterNotFound, NoAttachedDevicesText(device)};
    }
    Run run;
    for (SDMTarget& target : device.TargetList) {
        const SDMBeaconDevice* request = FindTargetInBeaconList(&device, target.portWwn());
        if (!request) request = FindDeviceInFlashDeviceBeaconList({});
        if (!Apply(device, target, request ? request->tsDMA : SD_SPEED_4GBIT, run)) break;
    }
    if (!bXmlOutPut && !run.failed) {
        tcfxPrint("tsDMA settings have been saved to selected target(s) on HBA instance %u.", device.DeviceNumber);
    }
    return Concluded(device, run);
}

void ReportRun(const Run& run, bool head, bool foot) {
    if (!run.complaint.empty()) {
        Report({.head = head, .foot = foot}, "%s", run.complaint.c_str());
    } else if (bXmlOutPut) {
        XML_EmitStatusMessage(kSuccess, nullptr, 0, head, foot);
    }
}

Run SetAllAndReport(SDMDevice* device, bool ownDocument) {
    if (bXmlOutPut && ownDocument) XML_EmitMainHeader();
    if (bXmlOutPut) XML_EmitHBAHeader(device);
    Run run = CheckPort(device);
    if (run.result == kSuccess) run = SetAll(*device);
    if (bXmlOutPut) XML_EmitHBAFooter();
    ReportRun(run, false, ownDocument);
    return run;
}

}  // namespace

int SetFCTargetLinkSpeedSelectedTargets(SDMDevice* device) {
    const support::ScopeExit release(FreeBeaconTargetList);
    Run run = CheckPort(device);
    if (run.result == kSuccess) run = SetSelected(*device);
    ReportRun(run, true, true);
    return run.result;
}

int SetFCTargetLinkSpeedAllTargets(SDMDevice* device) {
    const int result = SetAllAndReport(device, !bAllHBA).result;
    if (!bAllHBA) FreeBeaconTargetList();
    return result;
}

int SetFCTargetLinkSpeedAllTargetsAllHBAs() {
    const support::ScopeExit release(FreeBeaconTargetList);
    SDMDeviceList& devices = GetMyDeviceList();
    if (devices.empty()) return ReportNoCompatibleHba();
    if (bXmlOutPut) XML_EmitMainHeader();
    // In text mode the last port that failed decides: a later port that was set must not pass the failure off as the
    // outcome. A document says how many ports were set.
    LastFailure text(kSuccess);
    bool failed = false;
    int last = kSuccess;
    int done = 0;
    for (SDMDevice& device : devices) {
        if (device.isVirtual() || LacksFeature(device)) {
            Report(kInsideDocument, "%s", FeatureComplaint(device).c_str());
            continue;
        }
        last = SetAllAndReport(&device, false).result;
        const bool portFailed = IsFailure(last);
        text.add(last, portFailed);
        failed |= portFailed;
        if (!portFailed) ++done;
    }
    if (!bXmlOutPut) return text.result();
    Report({.status = failed ? 1 : 0, .reboot = !failed || done != 0, .head = false, .withText = failed},
           "Failed to apply new tsDMA setting to all available targets (%d of %d HBA completed)!", done,
           static_cast<int>(devices.size()));
    return failed && done != 0 ? kLinkSpeedNotSet : last;
}

int DisplayAllFCTargetLinkSpeedsAllHBAs() {
    int result = kSuccess;
    if (bXmlOutPut) XML_EmitMainHeader();
    for (SDMDevice& device : GetMyDeviceList()) {
        if (bXmlOutPut) {
            result = XML_EmitDeviceTargetInfo(&device, false, true, true, false, 0);
        } else {
            result = PrintTargetInformation(&device, kTargetShortForm);
            PauseInMenu();
        }
    }
    if (bXmlOutPut) ReportNoCompatibleHba({.status = result, .head = false, .withText = result != kSuccess});
    return result;
}

}  // namespace mgapi
