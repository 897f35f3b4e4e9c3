#include "esx-cli-plugin/commands/port/info.hpp"

#include <optional>

#include "esx-cli-plugin/commands/steps.hpp"
#include "esx-cli-plugin/commands/value_text.hpp"
#include "esx-cli-plugin/common/code_text.hpp"

namespace fcplugin {
namespace {

using Temperature = std::optional<MGAPI_BoardThermalTemp>;
using Lockdown = std::optional<MGAPI_LOCKDOWNINFO>;

constexpr CodeText kProtocolTypes[] = {
    {FCProtocolType, "FC"}, {FCoEProtocolType, "FCOE"}, {NicProtocolType, "NIC"}, {iSCSIProtocolType, "ISCSI"}};

constexpr CodeText kPortTypes[] = {
    {1, "Node Port"},           {2, "Loop Port"},      {3, "Fabric Private Loop Port"},
    {4, "Node Or Loop Port"},   {5, "Fabric Port"},    {6, "Fabric Public Loop Port"},
    {7, "Loop Transport Port"}, {8, "Expansion Port"}, {9, "Bridge Port"},
};

constexpr CodeText kPortStates[] = {{SD_PORT_STATE_ONLINE, "Online"}, {SD_PORT_STATE_LINK_DOWN, "Offline"}};

// The driver's speed codes read like hexadecimal speeds (0x16 for 16 Gbps), not like numbers of gigabits.
constexpr CodeText kPortSpeeds[] = {
    {SD_SPEED_1GBIT, "1 Gbps"},   {SD_SPEED_2GBIT, "2 Gbps"},   {SD_SPEED_4GBIT, "4 Gbps"},
    {SD_SPEED_8GBIT, "8 Gbps"},   {SD_SPEED_10GBIT, "10 Gbps"}, {SD_SPEED_16GBIT, "16 Gbps"},
    {SD_SPEED_32GBIT, "32 Gbps"}, {SD_SPEED_64GBIT, "64 Gbps"},
};

constexpr CodeText kInterfaceTypes[] = {{SD_INTERFACE_PHYSICAL, "Physical Port"},
                                        {SD_INTERFACE_VIRTUAL, "Npiv Virtual Port"}};

// The bits of SupportedSpeed, fastest first.
constexpr CodeText kSupportedSpeedBits[] = {{0x80, "64 Gbps"}, {0x40, "32 Gbps"}, {0x20, "16 Gbps"},
                                            {0x04, "10 Gbps"}, {0x10, "8 Gbps"},  {0x08, "4 Gbps"}};

// The PCI Express link capabilities and link status registers share this layout.
constexpr unsigned kLinkSpeedMask = 0xF;
constexpr unsigned kLinkWidthShift = 4;
constexpr unsigned kLinkWidthMask = 0x3F;
constexpr CodeText kLinkWidths[] = {{1, "x1"}, {2, "x2"}, {4, "x4"}, {8, "x8"}, {16, "x16"}, {24, "x32"}};
constexpr CodeText kLinkSpeeds[] = {{1, "2.5 Gtps"}, {2, "5 Gtps"}, {3, "8 Gtps"}, {4, "16 Gtps"}, {8, "32 Gtps"}};

constexpr CodeText kLockdownFailures[] = {{MGAPI_UNSUPPORTED_DRIVER, "Unsupported Driver"},
                                          {MGAPI_LOCKDOWN_UNSUPPORTED, "Unsupported Firmware"}};

const char* MaximumSpeedText(unsigned supportedSpeeds) {
    for (const CodeText& speed : kSupportedSpeedBits) {
        if ((supportedSpeeds & speed.code) != 0) return speed.text;
    }
    return OUT_UNKNOWN;
}

const char* LinkWidthText(unsigned link) { return TextOf(kLinkWidths, (link >> kLinkWidthShift) & kLinkWidthMask); }

const char* LinkSpeedText(unsigned link) { return TextOf(kLinkSpeeds, link & kLinkSpeedMask); }

// Tundra's converged chips have the sensor too, so this is not IsTundraFCOrLater.
std::string TemperatureText(const MGAPI_CHIPPROPERTY& chip, const Temperature& temperature) {
    if (!IsTundraAdapter(chip) && !IsFerruleOrLater(chip)) return OUT_NA;
    return temperature ? std::to_string(temperature->IntTemp) : OUT_UNKNOWN;
}

// A reading that fails does not fail the command: its fields show "Unknown".
template <class Record>
std::optional<Record> TryRead(const Request& request, const char* what, const PortRef& port,
                              MGAPI_STATUS (*read)(MGAPISDMDevice*, Record*)) {
    Record record{};
    const MGAPI_STATUS status = request.call([&] { return read(port.device(), &record); });
    if (status == MGAPI_SUCCESS) return record;
    request.log("%s failed err=%d", what, static_cast<int>(status));
    return std::nullopt;
}

void DisplayIdentity(Request& request, const PortRef& port) {
    const MGAPI_PROTOCOL& entry = *port.entry;
    const MGAPI_DEVICEPORTPROPERTY& link = port.device()->DevicePortProperty;
    const std::string model = support::FieldText(port.adapter->AdapterModel);
    request.text("Model", model.empty() ? OUT_NA : model);
    request.number("Port Number", port.port->PortNumber);
    request.number("Pci Bus Number", entry.BusNumber);
    request.number("Pci Device Number", entry.DeviceNumber);
    request.number("Pci Function Number", entry.FunctionNumber);
    request.text("Node Name", WwnText(entry.FCInfo.WWNN));
    request.text("Port Name", WwnText(entry.FCInfo.WWPN));
    request.text("Principal Fabric WWN", WwnText(link.PrincipalFabricWWN));
    request.text("Adjacent Fabric WWN", WwnText(link.AdjacentFabricWWN));
    request.text("Protocol Type", TextOf(kProtocolTypes, entry.ProtocolType));
    request.text("Port Type", TextOf(kPortTypes, link.PortType));
    request.text("Port State", TextOf(kPortStates, link.PortState));
    request.text("Port Speed", TextOf(kPortSpeeds, link.PortSpeed));
    request.text("Port Id", PortIdText(link.PortID));
    request.text("Driver Version", support::FieldText(port.device()->DeviceDriverProperty.Version));
    request.text("Port Interface Type", TextOf(kInterfaceTypes, port.device()->DeviceNodeProperty.InterfaceType));
}

void DisplayFirmwareVersions(Request& request, const PortRef& port) {
    const MGAPI_DEVICENODEPROPERTY& node = port.device()->DeviceNodeProperty;
    const auto show = [&](const char* label, const auto& version) {
        request.text(label, IsFerruleOrLater(port.chip()) ? VersionText(version) : OUT_NA);
    };
    show("Running Mpi Version", node.MpiFwVersion);
    show("Flash Mpi Version", node.BIMpiFwVersion);
    show("Running Pep Version", node.PepFwVersion);
    show("Flash Pep Version", node.BIPepFwVersion);
}

void DisplayPciLink(Request& request, const MGAPI_CHIPPROPERTY& chip) {
    request.text("Pci Bus Max Width", LinkWidthText(chip.PcieLinkCap));
    request.text("Pci Bus Negotiated Width", LinkWidthText(chip.PcieLinkStat));
    request.text("Pci Bus Max Speed", LinkSpeedText(chip.PcieLinkCap));
    request.text("Pci Bus Negotiated Speed", LinkSpeedText(chip.PcieLinkStat));
}

// The log gives each state as the number that the library answered, whatever its status. The record of a reading that
// failed as a whole is set aside, even where the library wrote some of it before it failed (this library writes none):
// the document shows "Unknown" for each state, and the log the 0 of the zeroed record that the reading was given.
void DisplayLockdown(Request& request, const MGAPI_CHIPPROPERTY& chip, const Lockdown& lockdown) {
    const MGAPI_LOCKDOWNINFO states = lockdown.value_or(MGAPI_LOCKDOWNINFO{});
    const auto show = [&](const char* label, MG_BOOLEAN locked, MG_UINT32 status) {
        if (!IsFerruleOrLater(chip)) return request.text(label, OUT_NA);
        const char* word = OUT_UNKNOWN;
        if (lockdown) word = status == MGAPI_SUCCESS ? TrueOrFalse(locked != 0) : TextOf(kLockdownFailures, status);
        request.textLoggedAsNumber(label, word, locked);
    };
    show("Config Lockdown", states.bConfig, states.bConfigRetVal);
    show("Firmware Update Lockdown", states.bFW, states.bFWRetVal);
    show("Mpi Lockdown", states.bMPI, states.bMPIRetVal);
}

void DisplayPortInfo(Request& request, const PortRef& port, const Temperature& temperature, const Lockdown& lockdown) {
    DisplayIdentity(request, port);
    DisplayFirmwareVersions(request, port);
    request.text("Maximum Speed", MaximumSpeedText(port.device()->DevicePortProperty.SupportedSpeed));
    request.text("Temperature In Celsius", TemperatureText(port.chip(), temperature));
    DisplayPciLink(request, port.chip());
    DisplayLockdown(request, port.chip(), lockdown);
}

void CmdGetCommon(Request& request) {
    const PortRef port = ResolvePort(request);
    const auto temperature = TryRead(request, "Get phy port temperature", port, MGAPI_GetAdapterAsicBoardTemperature);
    const auto lockdown = TryRead(request, "Get Lockdown status", port, MGAPI_GetLockdownStatus);
    request.showItem([&] { DisplayPortInfo(request, port, temperature, lockdown); });
}

constexpr Verb kVerbs[] = {
    {.name = "get",
     .description = "get Corvan Physical Port information",
     .worker = CmdGetCommon,
     .document = {.structName = "PortInformation", .listField = "PortInfo", .itemName = "PortInfoList"},
     .usage = "Usage: get [port identifier]\r\n"},
};

constexpr FailureText kFailures[] = {kInvalidParameter, kHostNotFound, kFileError, kAdapterNotFound};

constexpr CommandTable kTable{
    .className = "PhysicalPortInfoCmdsProcessor", .mode = "port info", .verbs = kVerbs, .failures = kFailures};

}  // namespace

PhysicalPortInfoCmdsProcessor::PhysicalPortInfoCmdsProcessor(const CmdIdentity& identity)
    : CommandClass(identity, kTable) {}

}  // namespace fcplugin
