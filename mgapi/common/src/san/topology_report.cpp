// The text and the XML report of a SAN element. Both are written from the same lists of fields.
#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/san/target_lookup.hpp"
#include "mgapi/common/src/san/target_text.hpp"
#include "mgapi/common/src/san/topology.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/aliases.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/common/src/xml/writer.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/device_database.hpp"
#include "mgapi/osd/os.hpp"
#include "support/code_text.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using Element = CT_INTERCONNECT_ELEMENT;
using Port = CT_PORT_DESCRIPTOR;
using AttachedPort = CT_ATTACHED_PORT_DESCRIPTOR;
using std::to_string;

constexpr uint8_t kAttachedTape = 1;
constexpr uint8_t kExpansionPort = 0x84;
constexpr size_t kBoxWidth = 33;
constexpr int kLabelWidth = 25;

// ---- Codes

using Name = support::CodeText;

const char* NameOf(uint32_t code, std::span<const Name> names, const char* otherwise = "Unknown") {
    return support::TextOf(names, code, otherwise);
}

constexpr Name kElementTypes[] = {
    {kElementSwitch, "Switch"}, {kElementHub, "Hub"}, {kElementBridge, "Bridge"}, {kTopologyTypeOther, "HBA"}};
constexpr Name kBeaconStates[] = {
    {kTopologyBeaconOff, "Off"}, {kTopologyBeaconOn, "On"}, {kTopologyBeaconUnknown, "Unsupported"}};

// The fabric configuration server's (FC-GS).
constexpr Name kSwitchPortStates[] = {{0, "Unknown"}, {1, "Online"}, {2, "Offline"}, {3, "Testing"}, {4, "Fault"}};
constexpr Name kSwitchPortTypes[] = {{0x7F, "NX_Port"},          {1, "N_Port"},    {2, "NL_Port"},
                                     {3, "F_NL Port"},           {0x81, "F_Port"}, {0x82, "FL_Port"},
                                     {kExpansionPort, "E_Port"}, {0x85, "B_Port"}};
constexpr Name kTransmitters[] = {{1, "Unknown"},
                                  {2, "Long wave laser - LL (1550nm)"},
                                  {3, "Short wave laser - SN (850nm)"},
                                  {4, "Long wave laser Cost reduced - LC (1310nm)"},
                                  {5, "Electrical - EL"}};
constexpr Name kModules[] = {{1, "Unknown"},
                             {2, "Other"},
                             {3, "GBIC"},
                             {4, "Embedded"},
                             {5, "GLM"},
                             {6, "GBIC with serial number"},
                             {7, "GBIC without serial number"},
                             {8, "SFP with serial number"},
                             {9, "SFP without serial number"}};

// The Common HBA API's.
constexpr Name kAdapterPortTypes[] = {{2, "Other"},  {3, "Not Present"}, {5, "N_Port"},  {6, "NL_Port"}, {7, "FL_Port"},
                                      {8, "F_Port"}, {9, "E_Port"},      {10, "G_Port"}, {20, "L_Port"}, {21, "PTP"}};
constexpr Name kAdapterPortStates[] = {{2, "Online"},   {3, "Offline"}, {4, "ByPassed"}, {5, "Diagnostics"},
                                       {6, "LinkDown"}, {7, "Error"},   {8, "Loopback"}};

// ---- Fields

/// A null label keeps it out of the text, a null attribute out of the XML.
struct Field {
    const char* label;
    const char* attribute;
    std::string value;
};
using Fields = std::vector<Field>;

Fields operator+(Fields first, const Fields& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

Field BeaconField(const Element& element) {
    return {"Beacon Status", "BeaconStatus", NameOf(element.BeaconControlFlags, kBeaconStates)};
}

Fields SwitchFields(const Element& element) {
    std::string address;
    GetSwitchIP(&element, address);
    return {{"World Wide Name", "WWPN", element.Name.text()},
            {"Domain ID", nullptr, support::Format("%d (0x%x)", element.DomainID, element.DomainID)},
            {nullptr, "DomainID", to_string(element.DomainID)},
            {"Management ID", "ManagementID", to_string(element.ManagementID)},
            {element.ManagementAddressNames.empty() ? nullptr : "IP Address", "IPAddress", address},
            {nullptr, "PortCount", to_string(element.NumberPorts)},
            BeaconField(element)};
}

Fields SwitchPortFields(const Port& port) {
    return {{"Port Name", "WWPN", port.PortName.text()},
            {"Port State", "State", NameOf(port.PortState, kSwitchPortStates, "Vendor specific/Reserved state")},
            {"Port Type", "Type", NameOf(port.PortType, kSwitchPortTypes, "Vendor Specific/Reserved Port Type.")},
            {"TX Port Type", "TXPortType", NameOf(port.PortTXType, kTransmitters, "Reserved TX Port Type")},
            {"Module Type", "ModuleType", NameOf(port.PortModuleType, kModules, "Reserved Module Type")}};
}

/// Where the XML of an adapter places its host: the adapter element names it before the device count, an attached
/// adapter after it. The text always gives the count first.
enum class HostAttribute { BeforeCount, AfterCount };

Fields LocalAdapterFields(const SDMDevice& adapter, const char* vendorAttribute, HostAttribute host) {
    const std::string count = to_string(adapter.TargetList.size());
    const bool hostFirst = host == HostAttribute::BeforeCount;
    return {
        {"Vendor Id", vendorAttribute, support::FieldText(support::BytesOf(adapter.DeviceNodeProperty.Manufacturer))},
        {"HBA Model", "Model", DisplayModel(adapter)},
        {"HBA Serial Number", "SerialNumber", GetAdapterSerialNo(&adapter)},
        {"HBA Alias", "Alias", GetAdapterAlias(adapter, kAdapterAlias)},
        {"Port Alias", "PortAlias", GetAdapterAlias(adapter, kPortAlias)},
        {"Driver Version", "DriverVersion", CleanStr(adapter.driverVersion())},
        {"Firmware Version", "FirmwareVersion", CleanStr(adapter.firmwareVersion())},
        {"Total Number of Devices", hostFirst ? nullptr : "TotalNumberOfDevices", count},
        {"Host", "Host", OSSGetHostName()},
        {nullptr, hostFirst ? "TotalNumberOfDevices" : nullptr, count}};
}

Fields AdapterPortFields(const Element& element, const Port& port) {
    const SDMDevice* local = FindSDMAPIAdapterByWWPN(port.PortName);
    const Fields names{{"World Wide Node Name", "WWNN", (local != nullptr ? local->nodeWwn() : port.NodeName).text()},
                       {"World Wide Port Name", "WWPN", port.PortName.text()}};
    // The XML of a port that is not local names it and nothing more; only its text shows the port's type and state.
    const bool known = local != nullptr;
    const Fields state{{"Port Type", known ? "PortType" : nullptr, NameOf(port.PortType, kAdapterPortTypes)},
                       {"Port State", known ? "PortState" : nullptr, NameOf(port.PortState, kAdapterPortStates)}};
    if (!known) return names + Fields{{"Serial Number", "SerialNumber", element.Serial}} + state;
    const Fields ports{{"Number of Port", "NumberofPort", to_string(element.NumberPorts)}, BeaconField(element)};
    return names + LocalAdapterFields(*local, nullptr, HostAttribute::BeforeCount) + ports + state;
}

struct Attachment {
    const char* role;
    const char* tag;
    Fields fields;
};

Attachment AttachedAdapter(const Element& element, const Port& port, const AttachedPort& attached) {
    const Field portName{"Port Name", "PortName", attached.PortName.text()};
    if (const SDMDevice* local = FindSDMAPIAdapterByWWPN(attached.PortName)) {
        // The adapter's node name is shown, not stored into the attached port: the display list is a copy of the
        // scan of its own, freed after this report, and nothing reads its ports in between.
        const Fields names{{"Node Name", "NodeName", local->nodeWwn().text()}, portName};
        return {"Initiator", "HBA", names + LocalAdapterFields(*local, "VendorId", HostAttribute::AfterCount)};
    }
    if (!IsFabricElement(element)) return {"Initiator", "HBA", {portName, {"Host", "Host", "External Host"}}};
    const char* role = HasAdapterName(attached.PortName) ? "Initiator" : "Target";
    return {port.PortType == kExpansionPort ? "ISL" : role, "HBA", {portName, {"Host", "Host", "Data Unavailable"}}};
}

Attachment AttachmentOf(const Element& element, const Port& port, const AttachedPort& attached) {
    if (attached.Type == kTopologyTypeOther) return AttachedAdapter(element, port, attached);
    const bool tape = attached.Type == kAttachedTape;
    const SDMTarget* known = tape ? nullptr : FindTarget(attached.NodeName, attached.PortName);
    const std::string serial = known != nullptr ? TargetSerialNumber(*known) : attached.Serial;
    const char* role = tape ? "Tape" : "Target";
    return {role,
            role,
            {{"Node Name", "NodeName", attached.NodeName.text()},
             {"Port Name", "PortName", attached.PortName.text()},
             {"Vendor Id", "VendorId", known != nullptr ? known->vendor() : attached.Vendor},
             {"Product Id", "ProductId", known != nullptr ? known->product() : attached.Product},
             {"Product Revision", "ProductRevision", known != nullptr ? known->revision() : attached.Version},
             {"Product Serial Number", nullptr, serial + "\n"},
             {nullptr, "ProductSerialNumber", serial}}};
}

// ---- Text

/// An indented block has narrower labels.
void Print(const Fields& fields, const char* indent = "") {
    const int width = *indent != '\0' ? kLabelWidth - 2 : kLabelWidth;
    for (const Field& field : fields) {
        if (field.label != nullptr) tcfxPrint("%s%-*s: %s", indent, width, field.label, field.value.c_str());
    }
}

void PrintBox(std::string_view title, const char* indent = "") {
    const std::string edge(title.size(), '=');
    for (const std::string& line : {edge, std::string(title), edge}) tcfxPrint("%s%s", indent, line.c_str());
}

void PrintWideBox(const char* title) { PrintBox(support::Format("= %-*s=", static_cast<int>(kBoxWidth) - 3, title)); }

void PrintSwitchPort(const Port& port) {
    const std::string rule(kBoxWidth, '=');
    tcfxPrint("%s", rule.c_str());
    tcfxPrint("Physical Port Number     : %d", port.PhyscalPortNumber);
    tcfxPrint("%s", rule.c_str());
    Print(SwitchPortFields(port), "  ");
}

void PrintAttachedPorts(const Element& element, const Port& port) {
    for (const AttachedPort& attached : port.AttachedPorts) {
        const Attachment attachment = AttachmentOf(element, port, attached);
        PrintBox("=  Attached Port       =", "  ");
        Print(Fields{{"Target/Initiator", nullptr, attachment.role}} + attachment.fields, "\t");
    }
}

// ---- XML

void Emit(const char* tag, const Fields& fields, const char* indent) {
    XmlElement element(tag, indent);
    for (const Field& field : fields) {
        if (field.attribute != nullptr) element.add(field.attribute, field.value);
    }
    element.close();
}

void EmitAttachedPorts(const Element& element, const Port& port) {
    for (const AttachedPort& attached : port.AttachedPorts) {
        const Attachment attachment = AttachmentOf(element, port, attached);
        XmlLine("\t\t\t\t<AttachedPort Type=\"%s\">", attachment.role);
        Emit(attachment.tag, attachment.fields, "\t\t\t\t\t");
        XmlLine("\t\t\t\t</AttachedPort>");
    }
}

void EmitSwitch(const Element& element) {
    Emit(NameOf(element.Type, kElementTypes), SwitchFields(element), "\t\t");
    XmlLine("\t\t<PhysicalPortInformation>");
    for (const Port& port : element.Ports) {
        XmlLine("\t\t\t<PhysicalPort Number=\"%d\">", port.PhyscalPortNumber);
        Emit("Port", SwitchPortFields(port), "\t\t\t\t");
        EmitAttachedPorts(element, port);
        XmlLine("\t\t\t</PhysicalPort>");
    }
    XmlLine("\t\t</PhysicalPortInformation>");
}

}  // namespace

void PrintInterConnectElementList(int mode) {
    if (mode != kTopologyAsXml && mode != kTopologyAsXml2) {
        for (const Element& element : g_ptrIEList) PrintElement(element);
        return;
    }
    if (mode == kTopologyAsXml2) bXmlOutPut2 = 1;
    XML_EmitMainHeader();
    for (const Element& element : g_ptrIEList) XML_PrintElement(element, false);
    XML_EmitStatusMessage(0, nullptr, 0, false, true);
}

void PrintElement(const Element& element) {
    const bool inFabric = IsFabricElement(element);
    if (!inFabric && element.Type != kTopologyTypeOther) return;
    PrintWideBox("InterConnect Element");
    Print({{"Type", nullptr, NameOf(element.Type, kElementTypes)}});
    if (inFabric) {
        Print(SwitchFields(element));
        PrintBox("= Port Information        =");
    }
    for (const Port& port : element.Ports) {
        if (inFabric) {
            PrintSwitchPort(port);
        } else {
            Print(AdapterPortFields(element, port));
        }
        PrintAttachedPorts(element, port);
    }
}

void XML_PrintElement(const Element& element, bool withMainHeader) {
    if (withMainHeader) XML_EmitMainHeader();
    XmlLine("\t<InterConnectElement Type=\"%s\">", NameOf(element.Type, kElementTypes));
    if (IsFabricElement(element)) {
        EmitSwitch(element);
    } else if (element.Type == kTopologyTypeOther) {
        for (const Port& port : element.Ports) {
            Emit("HBA", AdapterPortFields(element, port), "\t\t");
            EmitAttachedPorts(element, port);
        }
    }
    XmlLine("\t</InterConnectElement>");
    if (withMainHeader) XML_EmitStatusMessage(0, nullptr, 0, false, true);
}

void GetConnectedSwitch(const CT_INTERCONNECT_ELEMENT_LIST* list) {
    if (list == nullptr) return;
    int number = 0;
    for (const Element& element : list->Elements) {
        if (!IsFabricElement(element)) continue;
        ++number;
        if (FindEntryFromInterConnectElementLocalList(element.Name) != nullptr) continue;
        PrintWideBox("Connected Switch(es)");
        tcfxPrint("%d - %s", number, NameOf(element.Type, kElementTypes));
        tcfxPrint("    World Wide Name          : %s", element.Name.text().c_str());
        tcfxPrint("    Domain ID                : %d (0x%x)", element.DomainID, element.DomainID);
        tcfxPrint("    Management ID            : %d", element.ManagementID);
    }
}

}  // namespace mgapi
