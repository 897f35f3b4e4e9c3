// Names for an adapter's chip, bus and settings.
#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/device_info.hpp"
#include "mgapi/common/src/san/vport_qos.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/code_text.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::Format;
using support::IsAmong;

using Name = support::CodeText;

const char* NameOf(uint32_t code, std::span<const Name> names, const char* otherwise) {
    return support::TextOf(names, code, otherwise);
}

constexpr Name kChipDescriptions[] = {
    {0x2100, "CVA2100 1Gb Fibre Channel Adapter"},
    {0x2200, "CVA2200 1Gb Fibre Channel Adapter"},
    {0x2300, "CVA2300 2Gb Fibre Channel Adapter"},
    {0x2312, "HCP2312-based 2Gb Fibre Channel to PCI-X HBA"},
    {0x2322, "HCP2322-based 2Gb Fibre Channel to PCI-X HBA"},
    {0x6312, "HCP6312-based 2Gb Fibre Channel to PCI-X HBA"},
    {0x6322, "HCP6322-based 2Gb Fibre Channel to PCI-X HBA"},
    {0x2422, "HCP2422-based 4Gb Fibre Channel to PCI-X HBA"},
    {0x2432, "HCP2432-based 4Gb Fibre Channel to PCI Express HBA"},
    {0x8431, "HCP8431-based 4Gb Fibre Channel to PCI Express Controller"},
    {0x2532, "HCP2532-based 8Gb Fibre Channel to PCI Express HBA"},
    {0x8001, "HCP8001-based 10Gb Fibre Channel over Ethernet to PCI Express Adapter"},
    {0x8021, "HCP8021-based 10Gb Fibre Channel over Ethernet to PCI Express Adapter"},
    {0x8031, "HCP8031-based 10Gb Fibre Channel over Ethernet to PCI Express Adapter"},
    {0x2031, "HCP2031-based 16Gb Fibre Channel to PCI Express Adapter"},
    {0x2071, "HCP2071-based 16/32Gb Fibre Channel to PCIe Adapter"},
    {0x2261, "HCP2261-based 16/32Gb Fibre Channel to PCIe Adapter"},
    {0x2971, "HCP2971-based 16/32Gb Fibre Channel to PCIe Adapter"},
    {0x2081, "HCP2081-based 32/64Gb Fibre Channel to PCIe Controller"},
    {0x2089, "HCP2089-based 32/64Gb Fibre Channel to PCIe Controller"},
    {0x2281, "HCP2281-based 32/64Gb Fibre Channel to PCIe Controller"},
    {0x2289, "HCP2289-based 32/64Gb Fibre Channel to PCIe Controller"},
    {0x2881, "HCP2881-based 32/64Gb Fibre Channel to PCIe Controller"},
    {0x2981, "HCP2981-based 32/64Gb Fibre Channel to PCIe Controller"},
    {0x2989, "HCP2989-based 32/64Gb Fibre Channel to PCIe Controller"},
};

const char* SteppingName(uint32_t revision, int chip) {
    static constexpr Name kOfEveryChip[] = {{0x50, "A0"}, {0x54, "B0"}, {0x55, "B1"}, {0x58, "C0"},
                                            {0x5C, "D0"}, {0x42, "B2"}, {3, "B1"}};
    static constexpr Name kWithA1[] = {{1, "A0"}, {2, "A1"}};
    static constexpr Name kWithB0[] = {{1, "A0"}, {2, "B0"}};

    const char* name = NameOf(revision, kOfEveryChip, nullptr);
    if (chip == kChip8001 || chip == kChipVesper) return NameOf(revision, kWithA1, name);
    if (chip == kChipTundraCna || chip == kChipTundraFc || chip == kChipAnvil) return NameOf(revision, kWithB0, name);
    return name;
}

}  // namespace

int GetHardwareType(const SDMDevice* device, std::string& text) {
    if (device == nullptr) return kUnknownAdapter;
    text = Format("%04x", device->DeviceChipProperty.DeviceID);
    return kSuccess;
}

std::string GetAdapterType(const SDMDevice* device) {
    if (device == nullptr) return {};
    std::string type = isDellGuadalupeHBA(device) ? "2322S" : Format("%x", device->DeviceChipProperty.DeviceID);
    TcliDebug("GetAdapterType: HBA HW=%s len=%zu", type.c_str(), type.size());
    return type;
}

std::string GetHCPModelName(uint16_t pciDeviceId) {
    const char* known = NameOf(pciDeviceId, kChipDescriptions, nullptr);
    std::string name = known != nullptr ? known : Format("HCP%04x PCI Express Adapter", pciDeviceId);
    TcliDebug("GetHCPModelName: HCP Model=%s.", name.c_str());
    return name;
}

const char* GetAdapterQoSType(int16_t type) {
    static constexpr Name kTypes[] = {{kQoSTypePriority, "[Priority]"}, {kQoSTypeBandwidth, "[Bandwidth]"}};
    return NameOf(type, kTypes, "[Unspecified]");
}

std::string GetAdapterQoSValue(int16_t type, int16_t bandwidthType, int16_t value, uint32_t portSpeed) {
    static constexpr Name kPriorities[] = {{kQoSPriorityLow, "[Low]"}, {kQoSPriorityMedium, "[Medium]"}};
    constexpr double kMegabitsPerGigabit = 1000;

    if (type == kQoSTypePriority) return NameOf(value, kPriorities, "[High]");
    if (type != kQoSTypeBandwidth) return "[Unspecified]";
    if (bandwidthType != kQoSBwTypeRate) return Format("[%d%%]", value);

    const double speed = PercentageToSpeed(value, portSpeed);
    if (speed == 0 || speed >= 1) return Format("[%01.02f Gbps]", speed);
    return Format("[%01.02f Mbps]", speed * kMegabitsPerGigabit);
}

const char* GetAdapterLock(int16_t locked) { return locked != 0 ? "[Locked]" : "[Unlocked]"; }

const char* GetAdapterEnable(int16_t enabled) { return enabled != 0 ? "[Enabled]" : "[Disabled]"; }

std::string GetPCIWidthString(int width) {
    const bool known = width >= 0 && width <= UINT16_MAX && IsAmong(width, {1, 2, 4, 8, 16, 32});
    return known ? Format("x%d", width) : "Unknown Width";
}

const char* GetPCISpeedString(int speed) {
    static constexpr Name kSpeeds[] = {
        {1, "2.5 Gtps"}, {2, "5.0 Gtps"}, {3, "8.0 Gtps"}, {4, "16.0 Gtps"}, {5, "32.0 Gtps"}};
    return NameOf(speed, kSpeeds, "Unknown Speed");
}

const char* GetLinkState2String(int linkState2) {
    static constexpr Name kStates[] = {
        {sfp_state::kNotPresent, "SFP not present"},       {sfp_state::kPresent4Gb, "SFP installed  (4Gb)"},
        {sfp_state::kPresent8Gb, "SFP installed  (8Gb)"},  {sfp_state::kMismatch4Gb, "SFP mismatched (4Gb)"},
        {sfp_state::kMismatch8Gb, "SFP mismatched (8Gb)"},
    };
    TcliDebug("GetLinkState2String: LinkState2=0x%x", linkState2);
    return NameOf(linkState2, kStates, "Unknown");
}

std::string GetFCChipVersionMappingStr(uint32_t chipRevision, int hcpType) {
    const char* stepping = SteppingName(chipRevision, hcpType);
    return stepping != nullptr ? Format("0x%x(%s)", chipRevision, stepping) : Format("0x%x", chipRevision);
}

}  // namespace mgapi
