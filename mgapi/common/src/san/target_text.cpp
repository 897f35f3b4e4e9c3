#include "mgapi/common/src/san/target_text.hpp"

#include "mgapi/common/src/cli/option_state.hpp"
#include "mgapi/common/src/device/adapter_reports.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/console.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

struct TypeName {
    uint32_t type;
    const char* name;
};

// By SCSI peripheral device type.
constexpr TypeName kTypeNames[] = {
    {kTargetTypeDisk, "FCP Disk"},        {1, "Tape"},    {4, "Optical"}, {5, "CDROM"}, {8, "Changer"},
    {kTargetTypeArrayController, "Raid"}, {13, "SAF-TE"},
};

std::string Trimmed(const std::string& text) { return std::string(support::Trimmed(text)); }

}  // namespace

std::string GetDeviceTypeStr(const SDMTarget& target) {
    if (target.TargetType == kTargetTypeDisk && target.isNvme()) return "NVME Disk ";
    const TypeName* row = FindFirst(kTypeNames, [&](const TypeName& known) { return known.type == target.TargetType; });
    return std::string(row != nullptr ? row->name : "Device") + ' ';
}

std::string TargetInfoText(const SDMTarget& target) { return Trimmed(target.vendor() + " " + target.product()); }

void PrintTargetHeader(const SDMDevice* device, const SDMTarget* target) {
    if (bXmlOutPut) return;
    if (device != nullptr) PrintHBAHeader(device);
    if (target != nullptr) {
        const auto serial = support::ByteView(target->SerialNumber).clamp(0, target->SerialSize);
        tcfxPrint("   Device Vendor ID : %s", Trimmed(target->vendor()).c_str());
        tcfxPrint("   Device Product ID: %s", Trimmed(target->product()).c_str());
        tcfxPrint("   Serial Number    : %s", Trimmed(support::FieldText(serial)).c_str());
        tcfxPrint("   Device Port Name : %s ", target->portWwn().text().c_str());
        tcfxPrint("   Device Port ID   : %s", WwnText(target->portId()).c_str());
    }
    PrintTargetRule();
}

void PrintTargetRule() { tcfxPrint("%s", std::string(80, '-').c_str()); }

}  // namespace mgapi
