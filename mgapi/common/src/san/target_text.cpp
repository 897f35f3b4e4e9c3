#include "mgapi/common/src/san/target_text.hpp"

#include "mgapi/common/src/device/adapter_reports.hpp"
#include "mgapi/common/src/device/report_values.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/console.hpp"
#include "support/code_text.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using TypeName = support::CodeText;

// By SCSI peripheral device type.
constexpr TypeName kTypeNames[] = {
    {kTargetTypeDisk, "FCP Disk"},        {1, "Tape"},    {4, "Optical"}, {5, "CDROM"}, {8, "Changer"},
    {kTargetTypeArrayController, "Raid"}, {13, "SAF-TE"},
};

std::string Trimmed(const std::string& text) { return std::string(support::Trimmed(text)); }

int ReportNotFound(support::ByteView name) {
    return ReportFailure(kTargetNotFound, "Specified device not found (%s)!", WwnText(name).c_str());
}

}  // namespace

std::string GetDeviceTypeStr(const SDMTarget& target) {
    if (target.TargetType == kTargetTypeDisk && target.isNvme()) return "NVME Disk ";
    return std::string(support::TextOf(kTypeNames, target.TargetType, "Device")) + ' ';
}

std::string TargetInfoText(const SDMTarget& target) { return Trimmed(target.vendor() + " " + target.product()); }

void PrintTargetHeader(const SDMDevice* device, const SDMTarget* target) {
    if (bXmlOutPut) return;
    if (device != nullptr) PrintHBAHeader(device);
    if (target != nullptr) {
        tcfxPrint("   Device Vendor ID : %s", Trimmed(target->vendor()).c_str());
        tcfxPrint("   Device Product ID: %s", Trimmed(target->product()).c_str());
        tcfxPrint("   Serial Number    : %s", Trimmed(TargetSerialNumber(*target)).c_str());
        tcfxPrint("   Device Port Name : %s ", target->portWwn().text().c_str());
        tcfxPrint("   Device Port ID   : %s", WwnText(target->portId()).c_str());
    }
    PrintTargetRule();
}

void PrintTargetRule() { PrintRule(kReportRuleLength); }

void PrintBlockRule() {
    constexpr size_t kLength = 60;
    PrintRule(kLength);
}

void PauseAfterPage(size_t shown, size_t total) {
    constexpr size_t kBlocksPerPage = 5;
    if (shown % kBlocksPerPage == 0 && shown != total) PauseInMenu();
}

std::string TargetSerialNumber(const SDMTarget& target) {
    return support::FieldText(support::ByteView(target.SerialNumber).clamp(0, target.SerialSize));
}

std::string NoAttachedDevicesText(const SDMDevice& device) {
    return support::Format("No fabric attached devices on selected HBA (Instance %u)!", device.DeviceNumber);
}

int ReportNoAttachedDevices(const SDMDevice& device, int status) {
    return ReportFailure(status, "%s", NoAttachedDevicesText(device).c_str());
}

int ReportTargetNotFound(const support::Wwn& wwpn) { return ReportNotFound(wwpn.bytes); }
int ReportTargetNotFound(const PortId& portId) { return ReportNotFound(portId); }

}  // namespace mgapi
