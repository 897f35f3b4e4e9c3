#include "mgapi/common/src/san/lun_list.hpp"

#include <optional>
#include <type_traits>

#include "mgapi/common/src/device/adapter_reports.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/device/report_values.hpp"
#include "mgapi/common/src/san/lun_types.hpp"
#include "mgapi/common/src/san/target_lookup.hpp"
#include "mgapi/common/src/san/target_text.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/common/src/xml/target_reports.hpp"
#include "mgapi/core/adapter_operations.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/device_database.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/core/version_rules.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::Wwn;

std::string SizeText(const SDMLun& lun) {
    constexpr double kMostShownInMegabytes = 999;
    constexpr double kMegabytesPerGigabyte = 1024;
    if (getDeviceType(lun.LunInquiryHeader[0]) == kTargetTypeArrayController || lun.LunBytesPerBlock == 0)
        return "Unknown";
    const double megabytes = CoreCalcLunSize(lun.LunMaxLogicalBlockAddress, lun.LunBytesPerBlock);
    if (megabytes == 0) return "Unknown";
    return megabytes <= kMostShownInMegabytes ? support::Format("%.2f MB", megabytes)
                                              : support::Format("%.2f GB", megabytes / kMegabytesPerGigabyte);
}

void PrintIdentity(const SDMLun& lun) {
    PrintField("Product Vendor", support::FieldText(lun.LunVendorID));
    PrintField("Product ID", support::FieldText(lun.LunProductID));
    PrintField("Product Revision", support::FieldText(lun.LunRevision));
    PrintField("LUN", lun.LunID);
}

void PrintWwuln(const SDMLun& lun) {
    const auto name = support::ByteView(lun.WWULN).clamp(0, lun.LunWWULNSize);
    PrintField("WWULN", name.empty() ? " N/A" : WwnText(name));
}

int DisplayAllLuns(SDMDevice& device) {
    if (bXmlOutPut) return XML_EmitLunInfo(&device, nullptr, nullptr, true, true, true);
    PrintHBAHeader(&device);
    int result = kSuccess;
    for (const SDMTarget& target : device.TargetList) result = DisplayTargetLunList(&device, &target);
    return result;
}

/// A port without targets, in the words of the key that named it; kLunNotFound.
int ReportPortWithoutTargets(const Wwn& port, const SDMDevice&) {
    return ReportFailure(kLunNotFound, "LUN(s) not available or offline (HBA WWPN=%s)!", port.text().c_str());
}

int ReportPortWithoutTargets(uint32_t, const SDMDevice& device) {
    return ReportNoAttachedDevices(device, kLunNotFound);
}

/// The LUNs of the target that `targetKey` names, or the one LUN `lunId` of it.
template <typename TargetKey>
int DisplayTargetLuns(SDMDevice& device, const TargetKey& targetKey, std::optional<uint16_t> lunId) {
    SDMTarget* target = FindTargetOrReport(device, targetKey);
    if (target == nullptr) return kTargetNotFound;
    if (!lunId) {
        if (bXmlOutPut) return XML_EmitLunInfo(&device, target, nullptr, true, true, true);
        PrintHBAHeader(&device);
        return DisplayTargetLunList(&device, target);
    }
    SDMLun* lun = FindLunInLunList(*target, *lunId);
    if (lun == nullptr) return ReportFailure(kLunNotFound, "Unable to find the specified LUN (ID=%d)!", *lunId);
    if (bXmlOutPut) return XML_EmitSpecificLunInfo(&device, target, lun, true, true, true);
    PrintHBAHeader(&device);
    DisplayLunList(*lun);
    return kSuccess;
}

/// Names every target of the port in the selection displays.
struct AllTargets {};

/// The port's LUNs: those of every target, of one target, or one LUN of it. A port that sees no target says so,
/// whatever was asked of it, before any target is looked for.
template <typename PortKey, typename TargetKey>
int DisplaySelection(const PortKey& portKey, const TargetKey& targetKey, std::optional<uint16_t> lunId = {}) {
    SDMDevice* device = FindPortOrReport(portKey);
    if (device == nullptr) return kAdapterNotFound;
    if (device->TargetList.empty()) return ReportPortWithoutTargets(portKey, *device);
    if constexpr (std::is_same_v<TargetKey, AllTargets>) {
        return DisplayAllLuns(*device);
    } else {
        return DisplayTargetLuns(*device, targetKey, lunId);
    }
}

}  // namespace

int RetrieveFirstLUNOfTarget(const SDMTarget* target) {
    if (target == nullptr) return kTargetNotFound;
    return target->LunList.empty() ? kLunNotFound : target->LunList.front().LunID;
}

void DisplayTargetLUNHeader(const SDMTarget& target) {
    tcfxPrint("Target WWPN %s PortID %s", target.portWwn().text().c_str(), WwnText(target.portId()).c_str());
    tcfxPrint("Target Type %s", target.isNvme() ? "NVME" : "FCP");
    tcfxPrint("Secure Mode %s", HasSecurePortEntry(target) ? "Enabled" : "Disabled");
    PrintBlockRule();
}

void DisplayLunInfo(const SDMLun& lun, bool displayUdevName) {
    PrintIdentity(lun);
    if (!displayUdevName) {
        PrintField("Size", SizeText(lun));
        PrintField("Type", getLUNTypeString(getDeviceType(lun.LunInquiryHeader[0])));
    }
    PrintWwuln(lun);
    if (!isLinux24Kernel()) PrintField("OS LUN Name", lun.LunOSSDeviceName);
}

void DisplayLunList(const SDMLun& lun) {
    DisplayLunInfo(lun, false);
    PrintBlockRule();
}

void DisplayLunQoSInfo(const SDMLun& lun, uint8_t level) {
    PrintIdentity(lun);
    PrintWwuln(lun);
    PrintField("LUN QOS", level);
}

int DisplayTargetLunList(const SDMDevice* device, const SDMTarget* target) {
    if (device == nullptr) return ReportNoCompatibleHba();
    if (target == nullptr) return ReportNoAttachedDevices(*device);
    if (target->LunList.empty()) return ReportTargetHasNoLuns(*target);
    DisplayTargetLUNHeader(*target);
    size_t shown = 0;
    for (const SDMLun& lun : target->LunList) {
        DisplayLunList(lun);
        PauseAfterPage(++shown, target->LunList.size());
    }
    return kSuccess;
}

int ReportTargetHasNoLuns(const SDMTarget& target) {
    return ReportFailure(kLunNotFound, "Current target (%s) has no LUN(s)!", target.portWwn().text().c_str());
}

int DisplaySingleHBAAllLunsByWWPN(const Wwn& port) { return DisplaySelection(port, AllTargets{}); }

int DisplaySingleHBAAllLunsByDevNum(uint32_t port) { return DisplaySelection(port, AllTargets{}); }

int DisplaySingleHBASingleTargetAllLunsByWWPNAndTargetPortID(const Wwn& port, const PortId& target) {
    return DisplaySelection(port, target);
}

int DisplaySingleHBASingleTargetAllLunsByWWPNAndTargetWWPN(const Wwn& port, const Wwn& target) {
    return DisplaySelection(port, target);
}

int DisplaySingleHBASingleTargetAllLunsByDevNumAndTargetPortID(uint32_t port, const PortId& target) {
    return DisplaySelection(port, target);
}

int DisplaySingleHBASingleTargetAllLunsByDevNumAndTargetWWPN(uint32_t port, const Wwn& target) {
    return DisplaySelection(port, target);
}

int DisplaySingleHBASingleTargetSingleLunsByDevWWPNAndTargetPortID(const Wwn& port, const PortId& target,
                                                                   uint16_t lun) {
    return DisplaySelection(port, target, lun);
}

int DisplaySingleHBASingleTargetSingleLunsByDevWWPNAndTargetWWPN(const Wwn& port, const Wwn& target, uint16_t lun) {
    return DisplaySelection(port, target, lun);
}

int DisplaySingleHBASingleTargetSingleLunsByDevNumAndTargetPortID(uint32_t port, const PortId& target, uint16_t lun) {
    return DisplaySelection(port, target, lun);
}

int DisplaySingleHBASingleTargetSingleLunsByDevNumAndTargetWWPN(uint32_t port, const Wwn& target, uint16_t lun) {
    return DisplaySelection(port, target, lun);
}

int DisplayALLHBAsAllTargetsAllLuns() {
    constexpr int kAllPortsShown = -8;
    for (const SDMDevice& device : GetMyDeviceList()) {
        if (device.isFcoeFunction()) continue;
        DisplaySingleHBAAllLunsByDevNum(device.DeviceNumber);
        PauseInMenu();
    }
    return kAllPortsShown;
}

}  // namespace mgapi
