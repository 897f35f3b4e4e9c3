#include "mgapi/osd/topology.hpp"

#include <algorithm>
#include <new>
#include <optional>
#include <span>

#include "formats/scsi.hpp"
#include "mgapi/core/config.hpp"
#include "mgapi/core/device_database.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/linux/fsw/ct_queries.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {

constinit std::array<std::unique_ptr<CT_INTERCONNECT_ELEMENT_LIST>, 256> g_topoArray;

namespace {

using support::ByteView;
using support::FieldText;
using support::Wwn;

constexpr int kNotDone = 1;
constexpr uint8_t kEPort = 0x84;
constexpr size_t kOuiByte = 3;
constexpr uint8_t kCorvanOuiBytes[] = {0x0E, 0x14, 0x1B, 0x24, 0xC0, 0xE0, 0xF4};
constexpr size_t kAdapterNameRoom = 256;  // the SNIA library is not told the size, and allows itself this much
constexpr size_t kInquiryRuleLength = 60;

struct InquiryData {
    uint8_t peripheral;
    uint8_t modifier;
    uint8_t reserved[6];
    uint8_t vendor[8];
    uint8_t product[16];
    uint8_t revision[4];
    uint8_t serial[20];
    uint8_t rest[124];
};
static_assert(sizeof(InquiryData) == 180);
constexpr uint8_t kDeviceTypeMask = 0x1F;
constexpr int kQualifierShift = 5;
constexpr uint8_t kModifierMask = 0xEF;
constexpr size_t kSenseSize = 162;

/// What to do with an adapter whose name the SNIA library does not give.
enum class Unnamed { Open, PassOver };

// An adapter of the SNIA library, open for a scope.
class SniaAdapter {
public:
    SniaAdapter(HBA_UINT32 index, Unnamed unnamed) : index_(index) {
        if (HBA_GetAdapterName(index, name_) == HBA_STATUS_OK) {
            CoreDebug("Processing %s\r", name_);
        } else {
            CoreDebug("Unable to get the adapter name from the specified adapter number:  %d.", index);
            if (unnamed == Unnamed::PassOver) return;
        }
        handle_ = HBA_OpenAdapter(name_);
        if (handle_ == 0) CoreError("Unable to open the specified adapter:  %s, number:  %d.", name_, index);
    }
    SniaAdapter(const SniaAdapter&) = delete;
    SniaAdapter& operator=(const SniaAdapter&) = delete;
    ~SniaAdapter() {
        if (handle_ != 0) HBA_CloseAdapter(handle_);
    }

    explicit operator bool() const { return handle_ != 0; }
    HBA_HANDLE handle() const { return handle_; }
    HBA_UINT32 index() const { return index_; }
    const char* name() const { return name_; }

    std::optional<HBA_PORTATTRIBUTES> port() const {
        HBA_PORTATTRIBUTES attributes{};
        if (HBA_GetAdapterPortAttributes(handle_, 0, &attributes) != HBA_STATUS_OK) return std::nullopt;
        return attributes;
    }

    std::optional<std::string> serialNumber() const {
        HBA_ADAPTERATTRIBUTES attributes{};
        if (HBA_GetAdapterAttributes(handle_, &attributes) != HBA_STATUS_OK) return std::nullopt;
        return FieldText(attributes.SerialNumber);
    }

private:
    HBA_UINT32 index_;
    char name_[kAdapterNameRoom] = {};
    HBA_HANDLE handle_ = 0;
};

HBA_WWN SniaName(const Wwn& name) {
    HBA_WWN result{};
    name.copyTo(result.wwn);
    return result;
}

std::string Digits(const Wwn& name) { return support::ToLower(name.text("")); }

// As many of the entries that the fabric announces as its response has room for.
template <typename Entry, size_t Room>
std::span<const Entry> Announced(const Entry (&entries)[Room], uint32_t count) {
    return {entries, std::min<size_t>(count, Room)};
}

uint32_t BeaconStateOf(const Wwn& portName) {
    const SDMDevice* device = FindSDMAPIAdapterByWWPN(portName);
    if (!device) {
        CoreError("Unable to Find an Adapter based on the WWN.");
        return kTopologyBeaconUnknown;
    }
    if (device->BeaconControlFlags == SD_BEACON_ON) return kTopologyBeaconOn;
    return device->BeaconControlFlags == SD_BEACON_OFF ? kTopologyBeaconOff : kTopologyBeaconUnknown;
}

void IdentifyAsKnownTarget(CT_ATTACHED_PORT_DESCRIPTOR& port, const Wwn* nodeName) {
    const SDMTarget* target = FindTargetInTargetListPrim(nodeName, port.PortName);
    if (!target) return;
    port.Type = kTargetTypeDisk;
    port.NodeName = target->nodeWwn();
}

void TakeInquiryData(CT_ATTACHED_PORT_DESCRIPTOR& port, const InquiryData& data) {
    std::string vendor = FieldText(data.vendor);
    std::string product = FieldText(data.product);
    std::string version = FieldText(data.revision);
    port.Type = data.peripheral & kDeviceTypeMask;
    port.TypeQual = data.peripheral >> kQualifierShift;
    port.TypeMod = data.modifier & kModifierMask;
    port.Vendor = std::move(vendor);
    port.Product = std::move(product);
    port.Version = std::move(version);

    const std::string rule(kInquiryRuleLength, '*');
    CoreDebug("%s", rule.c_str());
    CoreDebug("\t Vendor Id                    : %s ", port.Vendor.c_str());
    CoreDebug("\t Product Id                   : %s ", port.Product.c_str());
    CoreDebug("\t Product Revision level       : %s ", port.Version.c_str());
    CoreDebug("\t Product Serial Number        : %s ", FieldText(data.serial).c_str());
    CoreDebug("\t Device Type                  : %x ", port.Type);
    CoreDebug("\t Device Type Qualifier        : %x ", port.TypeQual);
    CoreDebug("\t Device Type Modifier         : %x ", port.TypeMod);
    CoreDebug("%s", rule.c_str());
}

enum class Attachment { Switch, Adapter };

/// Fills `port`, already in its list, with the names of `attributes` and what the port answers.
void IdentifyPort(HBA_HANDLE adapter, const HBA_PORTATTRIBUTES& attributes, Attachment where,
                  CT_ATTACHED_PORT_DESCRIPTOR& port) {
    port.PortName = attributes.PortWWN.wwn;
    port.NodeName = attributes.NodeWWN.wwn;
    InquiryData data{};
    std::array<uint8_t, kSenseSize> sense{};
    const HBA_STATUS status =
        HBA_SendScsiInquiry(adapter, attributes.PortWWN, 0, 0, 0, &data, sizeof data, sense.data(), sense.size());
    const uint8_t senseKey = formats::SenseKey(sense);
    if (status == HBA_STATUS_OK && senseKey == 0) {
        TakeInquiryData(port, data);
        return;
    }

    if (status == HBA_STATUS_OK) {
        CoreDebug("\t SenseKey value from SenseBuffer returned : %x \r ", senseKey);
    } else if (where == Attachment::Adapter) {
        CoreError("\tHBA_SendScsiInquiry: Status Error %x.", status);
    } else {
        // Other hosts hang on a switch too, so this is no error.
        CoreDebug("\tHBA_SendScsiInquiry: Status Error %x.", status);
        CoreDebug("Unable to complete HBA_SendScsiInquiry for WWPN 0x%s  Type:  %d", Digits(port.PortName).c_str(),
                  port.Type);
    }
    IdentifyAsKnownTarget(port, &port.NodeName);
}

void IdentifyAsLocalAdapter(CT_ATTACHED_PORT_DESCRIPTOR& attached) {
    const HBA_UINT32 count = HBA_GetNumberOfAdapters();
    for (HBA_UINT32 index = 0; index < count; ++index) {
        // Only the rebuild itself tries an adapter under an empty name.
        const SniaAdapter adapter(index, Unnamed::PassOver);
        if (!adapter) continue;
        const auto port = adapter.port();
        if (!port) {
            CoreError("Unable to get adapter port attributes:  %s, number:  %d.", adapter.name(), index);
            continue;
        }
        attached.BeaconControlFlags = BeaconStateOf(port->PortWWN.wwn);
        auto serial = adapter.serialNumber();
        if (!serial) {
            CoreError("Unable to get adapter attributes:  %s, number:  %d.", adapter.name(), index);
        } else if (attached.PortName == port->PortWWN.wwn) {
            CoreDebug("Got adapter serial number:  %s, number:  %d.", serial->c_str(), index);
            CoreDebug("For attached WWPN 0x%s\n", Digits(attached.PortName).c_str());
            attached.Serial = std::move(*serial);
            return;
        }
    }
}

// Each record is appended before it is filled, so that when memory runs out the one being built stays in the
// table with what it had, as the records before it do. Fields that only make sense together (an address's length
// and text, what one INQUIRY answered) are built first and set at once, so that no record keeps one without the other.

void DescribeAttachedPort(HBA_HANDLE adapter, CT_ATTACHED_PORT_DESCRIPTOR& port) {
    HBA_PORTATTRIBUTES attributes{};
    if (HBA_GetPortAttributesByWWN(adapter, SniaName(port.PortName), &attributes) == HBA_STATUS_OK) {
        IdentifyPort(adapter, attributes, Attachment::Switch, port);
        return;
    }
    CoreDebug("Unable to find port attributes for WWPN 0x%s  Type:  %d\n", Digits(port.PortName).c_str(), port.Type);
    IdentifyAsKnownTarget(port, nullptr);
}

void DescribeSwitchPort(HBA_HANDLE adapter, CT_PORT_DESCRIPTOR& port) {
    if (const auto reply = GetInterconnectElementPhyscalPortNumber(adapter, port.PortName)) {
        port.PhyscalPortNumber = reply->PhyscalPortNumber;
    }
    if (const auto reply = GetInterconnectElementPortState(adapter, port.PortName)) {
        port.PortState = reply->PortState;
        port.PortType = reply->PortType;
    }
    const auto reply = GetInterconnectElementAttachedPorts(adapter, port.PortName);
    if (!reply) return;
    for (const auto& name : Announced(reply->AttachedPorts, reply->NumberAttachedElements)) {
        auto& attached =
            port.AttachedPorts.emplace_back(CT_ATTACHED_PORT_DESCRIPTOR{.PortName = Wwn::fromBytes(name.PortName)});
        DescribeAttachedPort(adapter, attached);
        if (attached.Type == kTopologyTypeOther && port.PortType != kEPort) IdentifyAsLocalAdapter(attached);
    }
}

void DescribeSwitch(HBA_HANDLE adapter, CT_INTERCONNECT_ELEMENT& element) {
    const Wwn& name = element.Name;
    if (const auto reply = GetInterconnectElementType(adapter, name)) element.Type = reply->Type;
    if (const auto reply = GetInterconnectElementDomainID(adapter, name)) element.DomainID = reply->DomainID;
    if (const auto reply = GetInterconnectElementManagementAddressList(adapter, name)) {
        for (const auto& address : Announced(reply->Addresses, reply->NumberElements)) {
            const ByteView text = ByteView(address.Text).clamp(0, address.Length);
            // The length is that of the text: the two go in together, or not at all.
            element.ManagementAddressNames.push_back(
                {.Length = static_cast<uint8_t>(text.size()), .Name = FieldText(text)});
        }
    }
    if (const auto reply = GetInterconnectElementPortType(adapter, name)) {
        element.NumberPorts = reply->NumberElements;
        for (const auto& entry : Announced(reply->Port, reply->NumberElements)) {
            DescribeSwitchPort(adapter,
                               element.Ports.emplace_back(CT_PORT_DESCRIPTOR{.PortName = entry.PortName,
                                                                             .PortModuleType = entry.PortModuleType,
                                                                             .PortTXType = entry.PortTXType,
                                                                             .PortType = entry.PortType}));
        }
    }
}

void DescribeAdapterWithoutFabric(const SniaAdapter& adapter, CT_INTERCONNECT_ELEMENT& element) {
    element.Type = kTopologyTypeOther;
    element.NumberPorts = 1;
    if (auto serial = adapter.serialNumber()) element.Serial = std::move(*serial);
    const auto own = adapter.port();
    if (!own) return;

    element.BeaconControlFlags = BeaconStateOf(own->PortWWN.wwn);
    auto& port = element.Ports.emplace_back(CT_PORT_DESCRIPTOR{.NodeName = own->NodeWWN.wwn,
                                                               .PortName = own->PortWWN.wwn,
                                                               .PortType = static_cast<uint8_t>(own->PortType),
                                                               .PortState = static_cast<uint8_t>(own->PortState)});
    for (HBA_UINT32 index = 0; index < own->NumberofDiscoveredPorts; ++index) {
        HBA_PORTATTRIBUTES remote{};
        if (HBA_GetDiscoveredPortAttributes(adapter.handle(), 0, index, &remote) != HBA_STATUS_OK) continue;
        IdentifyPort(adapter.handle(), remote, Attachment::Adapter, port.AttachedPorts.emplace_back());
    }
}

bool IsVirtualAdapter(const SniaAdapter& adapter) {
    CoreDebug("Trying to determine if the specified adapter (name: %s, number: %d) is a virtual adapter...",
              adapter.name(), adapter.index());
    const auto port = adapter.port();
    if (!port) {
        CoreError("HBA_GetAdapterPortAttributes failed on the specified adapter: %s, number: %d.", adapter.name(),
                  adapter.index());
        return false;
    }
    const SDMDevice* device = FindSDMAPIAdapterByWWPN(port->PortWWN.wwn);
    if (!device)
        CoreError("Could not locate a pDeviceIter using the portAttributes from HBA_GetAdapterPortAttributes!");
    return device && device->isVirtual();
}

void FillSlot(HBA_UINT32 index) {
    const SniaAdapter adapter(index, Unnamed::Open);
    if (!adapter || IsVirtualAdapter(adapter)) return;

    auto& elements = (g_topoArray[index] = std::make_unique<CT_INTERCONNECT_ELEMENT_LIST>())->Elements;
    const auto fabric = GetInterconnectElementList(adapter.handle());
    if (!fabric) {
        DescribeAdapterWithoutFabric(adapter, elements.emplace_back());
        return;
    }
    for (const auto& entry : Announced(fabric->BasicElements, fabric->NumberElements)) {
        DescribeSwitch(adapter.handle(), elements.emplace_back(CT_INTERCONNECT_ELEMENT{.Name = entry.Name}));
    }
}

void SetBeacons(CT_INTERCONNECT_ELEMENT& element, const Wwn& name, uint32_t flags) {
    if (element.Name == name) element.BeaconControlFlags = flags;
    for (CT_PORT_DESCRIPTOR& port : element.Ports) {
        for (CT_ATTACHED_PORT_DESCRIPTOR& attached : port.AttachedPorts) {
            if (attached.PortName == name) attached.BeaconControlFlags = flags;
        }
    }
}

}  // namespace

int OSSUpdateCoreDevices() {
    OSSCleanupTopo();
    if (CoreGetFabricScanning() == 1) OSSUpdateCoreFabricDevices();
    return kSuccess;
}

int OSSUpdateCoreFabricDevices() {
    CoreDebug("***Rebuilding Device List.");
    // The table has a slot for each of the first 256 adapters and no more.
    const size_t count = std::min<size_t>(HBA_GetNumberOfAdapters(), g_topoArray.size());
    if (count == 0) {
        CoreError("No Fibre Channel Adapters found ");
        return kNotDone;
    }
    // Memory running out ends the rebuild at once; what was built so far stays until the table is emptied.
    const bool filled = support::TryAllocate([&] {
        for (HBA_UINT32 index = 0; index < count; ++index) FillSlot(index);
    });
    return filled ? kSuccess : kNotDone;
}

int OSSCleanupTopo() {
    for (auto& slot : g_topoArray) slot.reset();
    return kSuccess;
}

int OSSUpdateBeaconTopo(const Wwn& wwpn, uint32_t beaconFlags) {
    for (auto& slot : g_topoArray) {
        if (!slot) continue;
        for (CT_INTERCONNECT_ELEMENT& element : slot->Elements) SetBeacons(element, wwpn, beaconFlags);
    }
    return kSuccess;
}

int FindVSWAPISwitchIPByWWN(const Wwn& wwn, std::string& switchIp) {
    for (const auto& slot : g_topoArray) {
        if (!slot) break;
        if (slot->Elements.empty() || slot->Elements.front().Name != wwn) continue;
        const auto& addresses = slot->Elements.front().ManagementAddressNames;
        if (!addresses.empty()) GetSwitchIPFromMA(&addresses.front(), switchIp);
        return kSuccess;
    }
    return kNotDone;
}

int GetSwitchIPFromMA(const CT_INTERCONNECT_ELEMENT_MANAGEMENT_ADDRESS* address, std::string& switchIp) {
    if (!address) return kNotDone;
    const std::string text = address->Name.substr(0, address->Length);
    const size_t slashes = std::min(text.find('/'), text.size());
    switchIp = text.substr(std::min(slashes + 2, text.size()));
    return kSuccess;
}

bool IsCorvanOUI(const Wwn& name) { return std::ranges::count(kCorvanOuiBytes, name.bytes[kOuiByte]) != 0; }

}  // namespace mgapi
