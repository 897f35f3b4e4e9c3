#include "mgapi/common/src/san/target_info.hpp"

#include "formats/congestion_text.hpp"
#include "mgapi/common/src/device/adapter_reports.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/device/report_values.hpp"
#include "mgapi/common/src/monitor/congestion.hpp"
#include "mgapi/common/src/san/link_speed.hpp"
#include "mgapi/common/src/san/target_lookup.hpp"
#include "mgapi/common/src/san/target_text.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/common/src/xml/congestion_reports.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/common/src/xml/target_reports.hpp"
#include "mgapi/common/src/xml/writer.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::Format;
using support::Wwn;

constexpr int kHighestBus = 256;
constexpr int kHighestTargetId = 254;
constexpr uint16_t kNoLoopId = 255;
constexpr const char* kNoValue = " N/A";
constexpr const char* kCongestionState = "Congestion Current State";

// Values of a secure-port entry.
constexpr uint8_t kRemoteNotSet = 0;   // RemoteType
constexpr uint8_t kRemoteOffline = 0;  // RemoteState
constexpr uint8_t kRemoteOnline = 1;
constexpr uint8_t kFirstPendingAuthState = 2;
constexpr uint8_t kLastAuthState = 3;

bool IsUnconfigured(const SDMTarget& target) { return target.TargetMultipathControl == multipath::kUnconfigured; }

const char* StatusText(const SDMTarget& target) {
    if (target.isOnline()) return "Online";
    return IsUnconfigured(target) ? "Unconfigured" : "Offline";
}

// ---- The parts of a block

void PrintAddress(const SDMTarget& target, bool withTargetId) {
    const DISCTARGETPROPERTY& property = target.DiscTargetProperty;
    const bool online = target.isOnline();
    PrintField("Path", online && property.BusNumber <= kHighestBus ? property.BusNumber : 0);
    if (withTargetId) PrintField("Target", property.TargetID <= kHighestTargetId ? property.TargetID : 0);
    PrintField("Device ID",
               online && target.TargetLoopID != kNoLoopId ? Format("0x%02x", target.TargetLoopID) : kNoValue);
}

void PrintIdentity(const SDMTarget& target) {
    PrintField("Product Vendor", target.vendor());
    PrintField("Product ID", target.product());
    PrintField("Product Revision", target.revision());
    if (target.isOnline()) PrintField("Serial Number", TargetSerialNumber(target));
    PrintField("Node Name", target.nodeWwn().text());
    PrintField("Port Name", target.portWwn().text());
}

void PrintKind(const SDMTarget& target) {
    PrintField("Port ID", WwnText(target.portId()));
    PrintField("Product Type", target.isOnline() ? GetDeviceTypeStr(target) : "Device");
    PrintField("LUN Count(s)", std::ssize(target.LunList));
}

int PrintLinkSpeed(SDMDevice& device, SDMTarget& target) {
    const ChipType chip = CoreGetHCPType(&device);
    TcliDebug("PrintSingleTargetInformation: hcpType=%d", chip);
    const bool hasSpeeds = chip > kChip2422;
    if (!hasSpeeds && !target.isOnline()) return kSuccess;
    const bool ask = hasSpeeds && target.isOnline();
    uint32_t speed = 0;
    const int status = ask ? GetFCTargetLinkSpeed(&device, &target, speed) : kSuccess;
    PrintField("Target Link Speed Rate Factor", ask && status == kSuccess ? Format("%x Gbps", speed) : kNoValue);
    return status;
}

/// A null text leaves its line out.
struct SessionTexts {
    const char* state;
    const char* secureMode;
};

SessionTexts SessionOf(const EDIFPORTENTRY& link, bool targetOnline) {
    const bool rekeyed = link.RekeyCount != 0;
    const bool pending = link.AuthState >= kFirstPendingAuthState;
    if (link.RemoteState == kRemoteOffline) {
        if (link.AuthState > kLastAuthState) return {nullptr, "Disabled"};
        if (pending) return {"Auth pending", "Disabled"};
        return {rekeyed ? "Auth failed" : "N/A", "Disabled"};
    }
    if (link.RemoteState != kRemoteOnline) return {"Auth unknown", "Disabled"};
    if (link.AuthState > kLastAuthState) return {};
    if (targetOnline && !rekeyed) return {"Login complete", "Disabled"};
    return {"Auth complete", rekeyed || pending ? "Enabled" : "Disabled"};
}

void PrintSecurity(const SDMTarget& target) {
    const EDIFPORTENTRY& link = target.TargetSecurePortInfo;
    TcliDebug("PrintSingleTargetInformation: Remote Type=0x%x", link.RemoteType);
    TcliDebug("PrintSingleTargetInformation: Remote State=0x%x, Auth State=0x%x, Rekey Count=0x%x, Rekey Mode=0x%x",
              link.RemoteState, link.AuthState, static_cast<uint32_t>(link.RekeyCount), link.RekeyMode);
    SessionTexts session{"N/A", "Disabled"};
    if (HasSecurePortEntry(target)) {
        PrintField("Remote Type", TextOfCode(link.RemoteType, {"Unknown", "Target", "Initiator"}));
        if (link.RemoteType == kRemoteNotSet) PrintField("Remote Type", "Target");
        session = SessionOf(link, target.isOnline());
    }
    if (session.state != nullptr) PrintField("Session State", session.state);
    if (session.secureMode != nullptr) PrintField("Secure Mode", session.secureMode);
    PrintField("Rekey Count", Format("0x%x", static_cast<uint32_t>(link.RekeyCount)));
}

// ---- Congestion

void PrintCurrentEvents(const DISCTARGETPROPERTY& state, bool secondVersion) {
    if (secondVersion) {
        PrintField(kCongestionState, formats::CongestionStateText(state.ScmCurrentState));
    } else if (state.ScmCurrentEvents == 0) {
        PrintField(kCongestionState, "Normal");
    } else {
        PrintField("Device State", "Slow");
    }
    if (state.ScmCurrentEvents == 0) PrintField("Last Event", "Clear");
    for (const std::string_view event :
         formats::CurrentEventNames(state.ScmCurrentEvents, formats::CongestionSubject::Target)) {
        PrintField("Last Event", !secondVersion && event == "Peer Congestion" ? "Link Integrity" : event);
    }
}

void PrintEventDetails(const DISCTARGETPROPERTY& state, bool known) {
    TcliDebug("SANCongestionTargetInfo: Current Event 0x%x", state.ScmCurrentEvents);
    TcliDebug("SANCongestionTargetInfo: Link Event Type 0x%x, Delivery Reason 0x%x, Peer Congestion Event Type 0x%x",
              state.ScmLinkEventType, state.ScmDeliveryReason, state.ScmPeerCongestionEventType);
    const auto name = [&](const char* text) { return known ? text : "Unknown"; };
    PrintField("Link Integrity Event Type", name(formats::ReportLinkEventText(state.ScmLinkEventType)));
    PrintField("Link Integrity Event Threshold", Format("%d (ms)", state.ScmLinkEventThreshold));
    PrintField("Delivery Reason Code",
               name(formats::ReportDeliveryReasonText(state.ScmDeliveryReason, formats::CongestionSubject::Target)));
    PrintField("Peer Congestion Event Type", name(formats::CongestionEventText(state.ScmPeerCongestionEventType)));
    PrintField("Peer Congestion Event Period", Format("%d (ms)", state.ScmPeerCongestionEventPeriod));
}

int CheckCongestionSupport(const SDMDevice* device) {
    if (device == nullptr) return ReportNoCompatibleHba();
    if (CoreGetHCPType(device) <= kChipTundraFc) return ReportOperationUnsupported(*device);
    if (const int status = RequireCongestionFabric(*device)) return status;
    if (!CoreIsDriverWithSanCongMgmtV2Support(device) && !CoreIsDriverWithSanCongMgmtSupport(device)) {
        return ReportFailure(kDriverUnsupported, "Command aborted! Please update existing driver (%s) and try again.",
                             device->driverVersion().c_str());
    }
    return device->TargetList.empty() ? ReportNoAttachedDevices(*device) : kSuccess;
}

std::vector<SDMTarget*> CongestedTargets(SDMDevice& device) {
    const bool secondVersion = CoreIsDriverWithSanCongMgmtV2Support(&device);
    std::vector<SDMTarget*> congested;
    for (size_t position = 0; position < device.TargetList.size(); ++position) {
        SDMTarget& target = RefreshedTarget(device, position);
        const DISCTARGETPROPERTY& state = target.DiscTargetProperty;
        if ((secondVersion ? state.ScmCurrentState : state.ScmCurrentEvents) != 0) congested.push_back(&target);
    }
    return congested;
}

int ListCongested(SDMDevice& device, const std::vector<SDMTarget*>& targets) {
    int result = kSuccess;
    if (bXmlOutPut) {
        XML_EmitMainHeader();
        XML_EmitHBAHeaderFooter(&device, true, false);
        for (SDMTarget* target : targets) result = XML_EmitSANCongestionTargetInfo(&device, target);
        if (targets.empty()) {
            XmlLine("\t\t<Congestion>");
            XmlLine("\t\t</Congestion>");
        }
        XML_EmitHBAHeaderFooter(nullptr, false, true);
        XML_EmitStatusMessage(kSuccess, targets.empty() ? "Congestion not detected" : nullptr, 0, false, true);
        return result;
    }
    if (targets.empty())
        tcfxPrint("Congestion not detected with HBA %d (%s)", device.DeviceNumber, DisplayModel(device).c_str());
    size_t shown = 0;
    for (const SDMTarget* target : targets) {
        result = SANCongestionTargetInfo(&device, target);
        PauseAfterPage(++shown, targets.size());
    }
    return result;
}

// ---- Finding what to show

int DisplayTargetsOf(SDMDevice* device, int option) {
    if (device == nullptr) return kAdapterNotFound;
    return bXmlOutPut ? XML_EmitTargetInfo(device, true, true, option) : PrintTargetInformation(device, option);
}

template <typename Key>
int DisplayTargetOf(SDMDevice* device, const Key& key, int option) {
    if (device == nullptr) return ReportAdapterNotFound();
    SDMTarget* target = FindTargetOrReport(*device, key);
    return target != nullptr ? PrintATarget(device, target, option) : kTargetNotFound;
}

bool IsNamed(const SDMTarget& target, const Wwn& wwpn) { return target.portWwn() == wwpn; }
bool IsNamed(const SDMTarget& target, const PortId& portId) { return target.portId() == portId; }

enum class ResultOf { Refresh, Display };

template <typename Key>
int DisplayRefreshedTarget(SDMDevice* device, const Key& key, ResultOf resultOf) {
    if (device == nullptr) return kAdapterNotFound;
    if (device->TargetList.empty()) return ReportNoAttachedDevices(*device);
    for (size_t position = 0; position < device->TargetList.size(); ++position) {
        const SD_UINT32 refreshed = RefreshTarget(*device, position);
        SDMTarget& target = device->TargetList[position];
        if (!IsNamed(target, key)) continue;
        const int shown = PrintATarget(device, &target, kTargetLongForm);
        return resultOf == ResultOf::Display ? shown : static_cast<int>(refreshed);
    }
    return ReportTargetNotFound(key);
}

}  // namespace

void CoreInitializeTargets() {
    for (SDMDevice& device : GetMyDeviceList()) {
        for (SDMTarget& target : device.TargetList) {
            for (SDMLun& lun : target.LunList) lun.LunNewData = lun.LunData;
        }
    }
}

int PrintSingleTargetInformation(SDMDevice* device, SDMTarget* target, int option) {
    if (target == nullptr) return kSuccess;
    int result = kSuccess;
    if (option == kTargetLongForm) PrintAddress(*target, true);
    PrintIdentity(*target);
    if (option == kTargetLongForm) PrintKind(*target);
    if (option == kTargetShortForm && device != nullptr) result = PrintLinkSpeed(*device, *target);
    PrintSecurity(*target);
    const bool monitored = target->isOnline() && CoreIsDriverWithSanCongMgmtV2Support(device) &&
                           CoreGetSanCongMgmtFabricConnectionMode(device) != 0;
    PrintField(kCongestionState,
               monitored ? formats::CongestionStateText(target->DiscTargetProperty.ScmCurrentState) : "Unknown");
    PrintField("Status", StatusText(*target));
    PrintBlockRule();
    return target->isOnline() ? result : kTargetNotFound;
}

int PrintTargetInformation(SDMDevice* device, int option) {
    if (device == nullptr) return kAdapterNotFound;
    PrintHBAHeader(device);
    const ChipType chip = CoreGetHCPType(device);
    if (option == kTargetShortForm && (chip < kChip2422 || chip == kChipK4K || chip == kChipSteppe))
        return ReportAdapterUnsupported(*device);
    const size_t count = device->TargetList.size();
    if (count == 0) return ReportNoAttachedDevices(*device);
    int result = kSuccess;
    for (size_t position = 0; position < count; ++position) {
        result = PrintSingleTargetInformation(device, &RefreshedTarget(*device, position), option);
        PauseAfterPage(position + 1, count);
    }
    return result;
}

int DisplayAllHBATargetInfo(int option) {
    if (bXmlOutPut) XML_EmitMainHeader();
    int result = kSuccess;
    for (SDMDevice& device : GetMyDeviceList()) {
        if (device.isFcoeFunction()) continue;
        const int status =
            bXmlOutPut ? XML_EmitTargetInfo(&device, false, true, option) : PrintTargetInformation(&device, option);
        if (status != kSuccess) result = status;
        PauseInMenu();
    }
    if (bXmlOutPut) {
        XML_EmitStatusMessage(result, result != kSuccess ? kNoCompatibleHbaText : nullptr, 0, false, true);
    }
    return result;
}

int DisplayHBATargetInfoByDevNum(uint32_t port, int option) { return DisplayTargetsOf(FindPortOrReport(port), option); }

int DisplayHBATargetInfoByDevWWPN(const Wwn& port, int option) {
    return DisplayTargetsOf(FindPortOrReport(port), option);
}

int PrintATarget(SDMDevice* device, SDMTarget* target, int option) {
    if (device == nullptr || target == nullptr) return kSuccess;
    if (bXmlOutPut) return XML_EmitSingleTargetInfo(device, target, true, true, true, option);
    PrintHBAHeader(device);
    return PrintSingleTargetInformation(device, target, option);
}

int DisplaySpecificTargetInfo(SDMDevice* device, const Wwn& target, int option) {
    return DisplayTargetOf(device, target, option);
}

int DisplaySpecificTargetInfo(SDMDevice* device, const PortId& target, int option) {
    return DisplayTargetOf(device, target, option);
}

int DisplaySingleTargetInformationByDevNumAndTargetPortID(uint32_t port, const PortId& target) {
    return DisplayRefreshedTarget(FindPortOrReport(port), target, ResultOf::Refresh);
}

int DisplaySingleTargetInformationByDevNumAndTargetWWPN(uint32_t port, const Wwn& target) {
    return DisplayRefreshedTarget(FindPortOrReport(port), target, ResultOf::Refresh);
}

int DisplaySingleTargetInformationByDevWWPNAndTargetPortID(const Wwn& port, const PortId& target) {
    return DisplayRefreshedTarget(FindPortOrReport(port), target, ResultOf::Refresh);
}

int DisplaySingleTargetInformationByDevWWPNAndTargetWWPN(const Wwn& port, const Wwn& target) {
    return DisplayRefreshedTarget(FindPortOrReport(port), target, ResultOf::Display);
}

int SANCongestionTargetInfo(const SDMDevice* device, const SDMTarget* target) {
    if (target == nullptr) return kSuccess;
    const DISCTARGETPROPERTY& state = target->DiscTargetProperty;
    const bool online = target->isOnline();
    PrintAddress(*target, online);
    PrintIdentity(*target);
    PrintKind(*target);
    if (online) {
        PrintField("Port State", state.PortState);
        PrintCurrentEvents(state, CoreIsDriverWithSanCongMgmtV2Support(device));
        PrintField("Seconds Since Last Event", Format("%d (sec)", state.ScmSecsSinceLastEvent));
    } else {
        PrintField(kCongestionState, "Unknown");
        PrintField("Last Event", "Unknown");
    }
    PrintEventDetails(state, online);
    if (!online) {
        const char* lastKnown = state.Reserved[0] != 0 ? "Slow" : "Normal";
        PrintField(kCongestionState, IsUnconfigured(*target) ? lastKnown : "Offline");
    }
    PrintField("Status", StatusText(*target));
    PrintBlockRule();
    return online ? kSuccess : kTargetNotFound;
}

int ListAdapterSanCongMgmtSlowDevices(SDMDevice* device, int option) {
    TcliDebug("ListAdapterSanCongMgmtSlowDevices: Enter");
    int result = CheckCongestionSupport(device);
    if (result == kCongestionUnavailable || result == kTargetNotFound) return result;
    if (result == kSuccess) {
        std::vector<SDMTarget*> congested = CongestedTargets(*device);
        if (option != kTargetLongForm) congested.clear();
        result = ListCongested(*device, congested);
    }
    TcliDebug("ListAdapterSanCongMgmtSlowDevices: return %d", result);
    return result;
}

int ListNvmeDevicesAllHBAs() { return kSuccess; }

}  // namespace mgapi
