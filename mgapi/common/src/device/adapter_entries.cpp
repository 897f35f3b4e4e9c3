#include "mgapi/common/src/device/adapter_entries.hpp"

#include <algorithm>

#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/device/vpd.hpp"
#include "mgapi/common/src/san/virtual_port_lookup.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/app_paths.hpp"
#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/adapter_properties.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/core/version_rules.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using namespace device_status;

constexpr size_t kLongestSerialNumber = 31;
constexpr size_t kLongestLookupModel = 29;
constexpr size_t kNvramMacOffset = 64;
constexpr uint16_t kSmallNvram = 1;
constexpr uint16_t kLargeNvram = 2;
constexpr uint16_t kNoOsInstance = 255;

/// What the lookup entries and the final ones have in common. Renews the device's status bits.
void FillEntry(SDMDevice& device, const std::string& model, AdapterEntry& entry) {
    const CHIPPROPERTY& chip = device.DeviceChipProperty;
    entry.Number = device.DeviceNumber;
    entry.Handle = device.DeviceHandle;
    entry.ConfigStatus = 0;
    entry.BeaconStatus = device.BeaconControlFlags;
    entry.NVRAMType = NvramTypeOf(device);
    entry.InterfaceType = device.DeviceNodeProperty.InterfaceType;
    entry.Model = WithSunSuffix(device, model);

    entry.DeviceID = chip.DeviceID;
    entry.ChipType = chip.ChipType;
    entry.SubSystemID = chip.SubSystemID;
    entry.SubVendorID = chip.SubVendorID;
    entry.PciBusNumber = device.pciBus();
    entry.PciDeviceNumber = device.pciDevice();
    entry.PciFuncNumber = device.pciFunction();

    entry.WWNN = device.nodeWwn();
    entry.WWPN = device.portWwn();
    entry.PortID = device.portId();
    entry.cNodeName = GetStringWWN(entry.WWNN.bytes);
    entry.cPortName = GetStringWWN(entry.WWPN.bytes);
    if (isFCoECNA(&device)) GetDeviceMacAddress(&device, entry.MacAddress);

    entry.vSANBound = kNoVirtualSan;
    if (device.isVirtual()) {
        entry.PortSpeed = ConvertPortSpeedToDecimal(device.DevicePortProperty.PortSpeed);
        entry.vPortId = GetVirtualPortID(device);
        entry.QoSType = static_cast<int16_t>(device.QoSType);
        entry.QoSVal = static_cast<int16_t>(entry.vPortId < GetDeviceMaxVportsSupportQOS(&device) ? device.QoS : 0);
    }

    GetHBADevicePortStatus(device);
    GetAdapterStatus(&device, entry.cAdapterState);
}

/// Returns the last slot that was filled, if any.
std::optional<uint16_t> FillSlotsFromDatabase(const SDMDevice& device, AdapterEntry& entry) {
    std::optional<uint16_t> last;
    ForEachVMwareVirtualPort(device, entry.SerialNumber, [&](uint32_t slot, const SDMDevice& port) {
        if (!IsWwpnValid(port.portWwn())) return;
        entry.WindowsVPortArray[slot] = port.portWwn();
        last = static_cast<uint16_t>(slot);
    });
    return last;
}

bool IsEnabledByFamilySwitch(const SDMDevice& device) {
    const ChipType chip = CoreGetHCPType(&device);
    return (bEnableTundra && (chip == kChipTundraCna || chip == kChipTundraFc)) || (bEnableK4K && chip == kChipK4K);
}

void EnableByProperties(const SDMDevice& device, const AdapterSubSystemIDList& boards, AdapterEntry& entry) {
    const AdapterSubSystemID* board = FindSubSystemInSubSystemList(boards, entry.SubSystemID, entry.SubVendorID);
    if (board == nullptr) return;
    const bool listed = board->Supported.find("TRUE") != std::string::npos;
    entry.EnableStatus = (listed || IsEnabledByFamilySwitch(device)) && !isHCP2431(&device);
    entry.Description = board->Desc;
}

/// The status bits whose conditions hold in the link states.
int32_t ReportedConditions(const DEVICEPORTPROPERTY& port) {
    return (port.LinkState2 == sfp_state::kNotPresent ? device_status::kSfpNotPresent : 0) |
           (port.LinkState2 == sfp_state::kMismatch4Gb ? kSfpMismatch4Gb : 0) |
           (port.LinkState2 == sfp_state::kMismatch8Gb ? kSfpMismatch8Gb : 0) |
           (port.LinkState2 == sfp_state::kFault ? kSfpFault : 0) |
           (port.LinkState1 == link_state1::kDiagnosticPort ? kDiagnosticPort : 0);
}

const char* DownText(const SDMDevice& device) {
    return CoreGetHCPType(&device) >= kChip5422 ? "Link Down" : "Loop Down";
}

/// The state of a port that has no status bit set.
const char* PortStateText(const SDMDevice& device, const DEVICEPORTPROPERTY& port) {
    switch (port.PortState) {
        case SD_PORT_STATE_ONLINE:
            return RunsWithFec(device, port) && isFirmwareWithFECSupport(CleanStr(device.firmwareVersion()))
                       ? "Online (FEC)"
                       : "Online";
        case SD_PORT_STATE_OFFLINE: return isSaffronHBA(&device) || isFCoECNA(&device) ? "Link Down" : "Loop Down";
        case SD_PORT_STATE_LINK_DOWN: return DownText(device);
        default: return "Unknown";
    }
}

const char* SfpFaultText(uint16_t fault) {
    switch (fault) {
        case link_state3::kSfpVendorRejected: return "Unsupported SFP Vendor";
        case link_state3::kSfpSpeedRejected: return "Invalid SFP Speed";
        case link_state3::kSfpAccessError: return "SFP Access Failure";
        default: return "Link Down";
    }
}

/// Why a port that has status bits set is down.
const char* DownReasonText(const SDMDevice& device, const DEVICEPORTPROPERTY& port) {
    if (port.LinkState2 == sfp_state::kFault) return SfpFaultText(port.LinkState3);
    if (CoreGetHCPType(&device) < kChip5422) return DownText(device);
    if (port.LinkState2 == sfp_state::kNotPresent) return "SFP not present";

    const bool diagnosing =
        device.DeviceStatus == (kLinkDown | kDiagnosticPort) &&
        support::IsAmong(port.LinkState2, {sfp_state::kPresent4Gb, sfp_state::kPresent8Gb, sfp_state::kPresent16Gb});
    return diagnosing && !isBrocadeFeatureUnSupportedAdapters(&device) ? "Diag Port" : DownText(device);
}

}  // namespace

int CreateAdapterEntryFromSDMDevice(SDMDevice* device, AdapterEntry* entry) {
    if (device == nullptr) return kAdapterNotFound;
    if (entry == nullptr) return kSuccess;

    entry->EnableStatus = 0;
    entry->SerialNumber = GetSerialNo(device);
    if (device->DeviceFlashSequenceNumber > 0) entry->PortNumber = device->DeviceFlashSequenceNumber;
    FillEntry(*device, device->model(), *entry);

    if (CoreGetHCPType(device) < kFirstChipWithVirtualPorts) return kSuccess;
    entry->WindowsVPortArray.assign(kVirtualPortSlots, {});
    if (UsesVMwareDriver(*device)) {
        FillSlotsFromDatabase(*device, *entry);
    } else {
        UpdatePhysicalAdapterEntryVportArray(device, *entry);
    }
    return kSuccess;
}

AdapterEntry CreateLookupEntry(SDMDevice& device, const std::string& serialNumber, bool isVMwareDriver) {
    AdapterEntry entry{.EnableStatus = 1, .SerialNumber = serialNumber};
    FillEntry(device, device.model().substr(0, kLongestLookupModel), entry);
    if (!device.isPhysical()) return entry;

    entry.PortNumber = device.DeviceFlashSequenceNumber;
    entry.WindowsVPortArray.resize(kVirtualPortSlots);
    if (isVMwareDriver) {
        entry.vPortId = FillSlotsFromDatabase(device, entry).value_or(0);
    } else {
        UpdatePhysicalAdapterEntryVportArray(&device, entry);
    }
    return entry;
}

int BuildAdapterEntryList(SDMDeviceList& ports) {
    // Only the records of these ports' boards are looked up.
    std::vector<SubSystemIds> listed;
    listed.reserve(ports.size());
    for (const SDMDevice& port : ports) {
        listed.push_back({port.DeviceChipProperty.SubSystemID, port.DeviceChipProperty.SubVendorID});
    }
    const auto boards = BuildSubSystemListFromFile(TCLIGetInstallationDir() + "/" + kAdapterPropertiesFile, listed);
    for (SDMDevice& port : ports) {
        AdapterEntry entry;
        CreateAdapterEntryFromSDMDevice(&port, &entry);
        if (boards) {
            EnableByProperties(port, *boards, entry);
        } else {
            entry.EnableStatus = IsEnabledByFamilySwitch(port);
        }
        AddNewAdapterToAdapterList(std::move(entry));
    }
    return kSuccess;
}

std::string GetAdapterDescription(const SDMDevice* device) {
    if (device == nullptr) return "N/A";
    const AdapterEntry* entry = FindAdapterInAdapterListBySDMDevice(device);
    return entry != nullptr ? entry->Description : std::string();
}

int GetAdapterDescription(const SDMDevice* device, std::span<char> description) {
    if (description.data() == nullptr) return -1;
    description = description.first(std::min(description.size(), kLongestDescriptionField));
    if (device == nullptr) {
        support::SetFieldText(description, "N/A");
        return 0;
    }
    // A port that has no entry has no description to give, and the caller's text stays.
    if (const AdapterEntry* entry = FindAdapterInAdapterListBySDMDevice(device))
        support::SetFieldText(description, entry->Description);
    return 0;
}

uint16_t GetAdapterOSInstance(const SDMDevice* device) {
    const AdapterEntry* entry = FindAdapterInAdapterListBySDMDevice(device);
    return entry != nullptr ? static_cast<uint16_t>(entry->OSNumber) : kNoOsInstance;
}

uint32_t GetAdapterBeaconState(const SDMDevice* device) {
    const AdapterEntry* entry = FindAdapterInAdapterListBySDMDevice(device);
    return entry != nullptr ? entry->BeaconStatus : SD_BEACON_OFF;
}

int UpdateAdapterBeaconState(const SDMDevice* device, uint32_t beaconStatus) {
    AdapterEntry* entry = FindAdapterInAdapterListBySDMDevice(device);
    if (entry == nullptr) return kBeaconUpdateFailed;
    entry->BeaconStatus = beaconStatus;
    return kSuccess;
}

std::string GetSerialNo(const SDMDevice* device) {
    if (device == nullptr) return {};
    std::string serialNumber;
    if (CoreGetHCPType(device) >= kChip5422 && retrieveSpecificVpdField(device, "SN", serialNumber) == kSuccess) {
        return serialNumber.substr(0, kLongestSerialNumber);
    }
    return GetAdapterSerialNoFromAPIs(device);
}

std::string GetAdapterSerialNo(const SDMDevice* device) {
    if (device == nullptr) return "N/A";
    const AdapterEntry* entry = FindAdapterInAdapterListBySDMDevice(device);
    return entry != nullptr ? entry->SerialNumber : GetSerialNo(device);
}

std::string GetAdapterSerialNoFromAPIs(const SDMDevice* device) {
    if (device == nullptr) return "N/A";
    return support::FieldText(device->DeviceNodeProperty.SerialNumber).substr(0, kLongestSerialNumber);
}

std::string WithSunSuffix(const SDMDevice& device, std::string model) {
    if (isSUNHBA(&device) != 0 && model.find("-S") == std::string::npos) model += "-S";
    return model;
}

int GetDeviceMacAddress(const SDMDevice* device, MacAddressBytes& address) {
    if (device == nullptr) return kAdapterNotFound;
    support::CopyBytes(address, support::ByteView(device->DeviceCurrentNVRAM).clamp(kNvramMacOffset));
    return kSuccess;
}

uint16_t NvramTypeOf(const SDMDevice& device) {
    return CoreGetHCPType(&device) < kChip5422 ? kSmallNvram : kLargeNvram;
}

uint16_t GetVirtualPortID(const SDMDevice& device) { return device.DeviceNodeProperty.NumberOfPorts; }

SD_UINT32 ReadPortProperty(const SDMDevice& device, DEVICEPORTPROPERTY& property) {
    const SD_UINT32 status = SDGetHbaDevicePortProperty(device.DeviceHandle, kOnlyPort, &property);
    if (status != SD_OK) {
        TcliDebug("SDGetHbaDevicePortProperty on HBA %d failed (%x - %s)", device.DeviceNumber, status,
                  SDGetErrorString(status));
    }
    return status;
}

bool RunsWithFec(const SDMDevice& device, const DEVICEPORTPROPERTY& port) {
    return CoreGetHCPType(&device) >= kChipTundraFc && (port.LinkState3 & link_state3::kFecActive) != 0;
}

int GetHBADevicePortStatus(SDMDevice& device) {
    constexpr int32_t kConditions =
        device_status::kSfpNotPresent | kSfpMismatch4Gb | kSfpMismatch8Gb | kSfpFault | kDiagnosticPort;
    DEVICEPORTPROPERTY port{};
    if (ReadPortProperty(device, port) != SD_OK) return SD_PORT_STATE_OFFLINE;

    int32_t& status = device.DeviceStatus;
    const int32_t reported = ReportedConditions(port);
    if (port.PortState == SD_PORT_STATE_ONLINE) {
        if ((status & kLinkDown) != 0) status &= ~(kLinkDown | kLinkDownAnnounced);
        status &= ~kConditions | reported;
        if ((port.LinkState3 & link_state3::kFecActive) != 0) status &= ~kFecActive;
    } else if (port.PortState == SD_PORT_STATE_OFFLINE || port.PortState == SD_PORT_STATE_LINK_DOWN) {
        status = (status & ~kConditions) | reported | kLinkDown;
    }
    return port.PortState;
}

int GetAdapterStatus(const SDMDevice* device, std::string& text) {
    text.clear();
    DEVICEPORTPROPERTY port{};
    if (device == nullptr || ReadPortProperty(*device, port) != SD_OK) return kLinkDown;
    if (device->DeviceStatus == 0) {
        text = PortStateText(*device, port);
        return 0;
    }
    text = DownReasonText(*device, port);
    return device->DeviceStatus | kLinkDown;
}

uint32_t ConvertPortSpeedToDecimal(uint32_t speedCode) {
    static constexpr std::pair<uint32_t, uint32_t> kSpeeds[] = {{0x10, 10}, {0x16, 16}, {0x20, 20},
                                                                {0x32, 32}, {0x64, 64}, {0x128, 128}};
    uint32_t speed = speedCode;
    for (const auto& [code, decimal] : kSpeeds) {
        if (code == speedCode) speed = decimal;
    }
    TcliDebug("ConvertPortSpeedToDecimal: PortSpeedInDecimal = %d", speed);
    return speed;
}

}  // namespace mgapi
