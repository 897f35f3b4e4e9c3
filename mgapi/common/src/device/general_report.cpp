// The text reports of an adapter's and a port's general information and congestion state.
#include "formats/congestion_text.hpp"
#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/adapter_reports.hpp"
#include "mgapi/common/src/device/device_info.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/device/report_values.hpp"
#include "mgapi/common/src/flash/component_versions.hpp"
#include "mgapi/common/src/monitor/lockdown.hpp"
#include "mgapi/common/src/monitor/temperature.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/aliases.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/host_info.hpp"
#include "mgapi/common/src/util/lookup.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/common/src/xml/adapter_reports.hpp"
#include "mgapi/common/src/xml/congestion_reports.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/core/version_rules.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::Format;

// ---- Supported speeds

const char* AnvilSpeeds(const SDMDevice* port) {
    // The first board test that holds gives the text, and a board that matches none gets the last
    // one. These texts are used when the driver reports no speed mask.
    if (isMezz16GHBA(port)) return "16 Gbps";
    if (isMezz32GHBA(port)) return "16 32 Gbps";
    return isAnvil32GHBA(port) || isFerrule32GHBA(port) ? "8 16 32 Gbps" : "4 8 16 Gbps";
}

// Basalt boards are tested first and have a single speed. The others differ in whether 4 Gbps is
// listed.
const char* TundraSpeeds(const SDMDevice* port) {
    if (isBasaltHBA(port)) return "16 Gbps";
    return is16GN4FCOnlyHBA(port) ? "8 16 Gbps" : "4 8 16 Gbps";
}

// Prefers the speed mask that the driver reports and otherwise falls back on fixed texts by chip.
// The mask test comes first, then the range of old chips, then the switch for single constants. A
// chip that none of them covers gives an empty text.
std::string SupportedSpeedsText(const SDMDevice& port) {
    // Keeps the upper four bits of the mask and clears the lower four: 0x3C becomes 0x30.
    constexpr uint8_t kFrom8Gb = 0xF0;
    const ChipType chip = CoreGetHCPType(&port);
    const uint8_t mask = port.DevicePortProperty.SupportedSpeed;
    const bool driverKnows = isDriverWithSupportedSpeed(&port);
    // From kChipAnvil on, the switch below is therefore reached just with a driver that does not
    // report speeds.
    if (chip >= kChipAnvil && driverKnows) return SpeedMaskText(mask);
    // Both ends are left out, because kChip2100 and kChip5422 have cases of their own in the
    // switch.
    if (chip > kChip2100 && chip < kChip5422) return "1 2 Gbps";
    switch (chip) {
        case kChip2100: return "1 Gbps";
        case kChip5422:
        case kChip5432: return "2 Gbps";
        case kChip2422:
        case kChip2432: return isVEM4GAdapter(&port) ? "1 2 Gbps" : "1 2 4 Gbps";
        case kChip2532: return "2 4 8 Gbps";
        case kChip8432: return "4 Gbps";
        case kChip8000:
        case kChip8001:
        case kChipK4K: return "10 Gbps";
        case kChipTundraIscsi:
        // There is no fixed text to fall back on for these two chips, so without a mask from the
        // driver the speed is given as unknown.
        case kChip8033: return driverKnows ? SpeedMaskText(mask & kFrom8Gb) : "Unknown";
        case kChipTundraFc: return TundraSpeeds(&port);
        case kChipAnvil: return AnvilSpeeds(&port);
        case kChipSteppe: return "4 8 16 Gbps";
        case kChipVesper: return CoreIsVesper(&port) ? "16 32 64 Gbps" : "4 8 16 Gbps";
        default: return "";
    }
}

// ---- The sections of the general information

void PrintPortNumber(const SDMDevice& port) {
    if (port.isVirtual()) {
        PrintField("Virtual Port", GetVirtualPortID(port));
    } else {
        PrintField("HBA Port", GetPortIndex(&port));
    }
}

// Chips up to and including kChip8000 get no row at all, not an empty one.
void PrintChipRevision(const SDMDevice& port) {
    const ChipType chip = CoreGetHCPType(&port);
    if (chip > kChip8000)
        PrintField("Chip Revision", GetFCChipVersionMappingStr(port.DeviceChipProperty.ChipType, chip));
}

void RefreshProperties(SDMDevice& port) {
    DEVICENODEPROPERTY node{};
    // If the call fails, the old node properties stay in place. The port state and the fabric
    // names are refreshed in either case.
    if (SDGetHbaDeviceNodeProperty(port.DeviceHandle, &node) == SD_OK) {
        // The device list has refined the model text and the kind of port; the driver's would undo that.
        const DEVICENODEPROPERTY& known = port.DeviceNodeProperty;
        // The known properties are a reference to the very record that is overwritten below, so
        // each field to be kept must be copied into the new node before the assignment. A further
        // field that the device list refines has to be added here, or a report would undo it.
        std::ranges::copy(known.Model, node.Model);
        node.InterfaceType = known.InterfaceType;
        node.NumberOfPorts = known.NumberOfPorts;
        port.DeviceNodeProperty = node;
    }
    RefreshPortProperty(port);
    RefreshFabricNames(port);
}

// The display model is worked out once and used for two rows, so they agree. The HBA ID joins it
// to the instance number: instance 2 with model M gives 2-M.
void PrintIdentity(const SDMDevice& port) {
    const ChipType chip = CoreGetHCPType(&port);
    const std::string model = DisplayModel(port);
    PrintField("Host Name", ReportedHostName());
    PrintField("HBA Instance", port.DeviceNumber);
    PrintField("HBA Model", model);
    PrintField("HBA Description", GetAdapterDescription(&port));
    PrintField("HBA ID", Format("%d-%s", port.DeviceNumber, model.c_str()));
    PrintField("HBA Alias", GetAdapterAlias(port, kAdapterAlias));
    PrintPortNumber(port);
    PrintField("Port Alias", GetAdapterAlias(port, kPortAlias));
    PrintField("Node Name", WwnnText(port));
    PrintField("Port Name", WwpnText(port));
    // Ports with any other chip have no row for this address.
    if (chip == kChip8001 || chip == kChipK4K || chip == kChipSteppe)
        PrintField("ENode MAC Address", EnodeMacText(port));
    PrintField("Port ID", WwnText(port.portId()));
    PrintField("Principal Fabric WWN", FabricNameText(support::Wwn(port.DevicePortProperty.PrincipalFabricWWN)));
    PrintField("Adjacent Fabric WWN", FabricNameText(support::Wwn(port.DevicePortProperty.AdjacentFabricWWN)));
    PrintField("Serial Number", ReportedSerialNumber(port));
}

// Rows are added by comparing chip constants by size. The tests are independent, not alternatives,
// so one chip can pass several and its rows add up. The option ROM text is read once because it
// serves both the first version row and the flash rows.
void PrintVersions(const SDMDevice& port) {
    const ChipType chip = CoreGetHCPType(&port);
    const std::string optionRom = OptionRomVersionText(port);
    PrintField("Driver Version", port.driverVersion());
    // On an ia64 host a board with a chip class shows its EFI version. Elsewhere the option ROM
    // text picks its own label through isFcodeVersion: 4.00.12 has three parts and is shown as
    // FCode, 3.29 has two and is shown as BIOS.
    if (isHostSystemType("ia64") && Get4GbAnd8GbHCPType(&port) > kClassOther) {
        PrintField("EFI Version", FlashVersionText(port, SD_BI_VALID_EFI));
    } else {
        PrintField(isFcodeVersion(optionRom.c_str()) ? "FCode Version" : "BIOS Version", optionRom);
    }
    PrintField("Running Firmware Version", CleanStr(port.firmwareVersion()));
    if (chip >= kChipAnvil) {
        PrintField("Running MPI Firmware Version", RunningMpiVersionText(port));
        PrintField("Running PEP Firmware Version", NodeVersionText(port.DeviceNodeProperty.PepFwVersion));
    }
    if (chip > kChip2312) {
        PrintField("Flash BIOS Version", optionRom);
        PrintField("Flash FCode Version", FlashVersionText(port, SD_BI_VALID_FCODE));
        PrintField("Flash EFI Version", FlashVersionText(port, SD_BI_VALID_EFI));
    }
    if (chip >= kChip5422) PrintField("Flash Firmware Version", FlashVersionText(port, SD_BI_VALID_FIRMWARE));
    if (chip >= kChipAnvil) {
        PrintField("Flash MPI Firmware Version", FlashVersionText(port, SD_BI_VALID_MPI));
        PrintField("Flash PEP Firmware Version", FlashVersionText(port, SD_BI_VALID_PEP));
    }
}

// Prints the state held in the record and asks for no new one, so RefreshProperties has to run
// first for the mode, rate and speeds to be current.
void PrintLink(const SDMDevice& port) {
    PrintField("Actual Connection Mode",
               TextOfCode(port.DevicePortProperty.ConnectionMode, {"Unknown", "Point to Point", "Loop"}));
    PrintField("Actual Data Rate", PortSpeedText(port.DevicePortProperty.PortSpeed));
    PrintField("Supported Speed(s)", SupportedSpeedsText(port));
    PrintField("Chip Model Name", GetHCPModelName(port.DeviceChipProperty.DeviceID));
    PrintChipRevision(port);
    PrintField("PortType (Topology)", PortTypeText(port));
    PrintField("Target Count", std::ssize(port.TargetList));
}

void PrintBus(const SDMDevice& port) {
    const CHIPPROPERTY& chip = port.DeviceChipProperty;
    PrintField("PCI Bus Number", chip.PciBusNumber);
    PrintField("PCI Device Number", port.pciDevice());
    PrintField("PCI Function Number", port.pciFunction());
    PrintPciIdFields(chip);
    // The same field that PrintChipRevision turns into text, here printed as it is and just when
    // the preference is set.
    if (TCLIPreferenceGetKeyValue("node.hba.subsystem.display.enable") != 0)
        PrintField("HCP Chip Revision", chip.ChipType);
    // For a board that is not PCI Express the section ends here. Otherwise PcieLinkCap gives the
    // maximum and PcieLinkStat the negotiated value, and each of them feeds one width row and one
    // speed row.
    if (!isPCIExpressHBA(&port)) return;
    PrintField("PCIe Max Bus Width", LinkWidthText(chip.PcieLinkCap));
    PrintField("PCIe Negotiated Width", LinkWidthText(chip.PcieLinkStat));
    PrintField("PCIe Max Bus Speed", LinkSpeedText(chip.PcieLinkCap));
    PrintField("PCIe Negotiated Speed", LinkSpeedText(chip.PcieLinkStat));
}

std::string TemperatureText(SDMDevice& port) {
    const ChipType chip = CoreGetHCPType(&port);
    // PrintHBAGenInfos calls this from kChip2532 on, but among the ports with that chip just the
    // Heron boards are read. A port that fails the test gets the fixed text, and the adapter is
    // not asked.
    const bool hasSensor = chip == kChipTundraCna || chip >= kChipTundraFc || (chip == kChip2532 && isHeronHBA(&port));
    if (!hasSensor) return kNotAvailableText;
    BoardThermalTemp reading{};
    const int status = GetAdapterAsicBoardTemperature(&port, &reading);
    // A failed reading becomes the text of the row, so it neither ends the report nor changes its
    // result.
    return status == kSuccess ? Format("%d ", reading.IntTemp)
                              : TemperatureFailureText(status, "Unknown (Memory Error)");
}

int ReportUnreadable(int status, uint32_t instance) {
    // Success passes through in silence. Any other status prints one message with the instance
    // number, and the caller gets what ReportFailure returns.
    return status == kSuccess ? kSuccess
                              : ReportFailure(status, "Unable to retrieve HBA information (Instance %d)!", instance);
}

int ShowPort(SDMDevice* port, bool withMainHeader = true) {
    // Prints nothing itself for a missing port: the callers that look one up do so through
    // FindPortOrReport.
    if (port == nullptr) return kAdapterNotFound;
    // The output mode picks the writer. Both writers return a status, so one failure message
    // serves for text and XML alike.
    return ReportUnreadable(bXmlOutPut ? XML_EmitHBAGenInfo(port, withMainHeader, true) : PrintHBAGenInfos(port),
                            port->DeviceNumber);
}

// ---- Congestion

constexpr char kFabricFlagsLabel[] = "Fabric Conection Flags";

void PrintSecondsSinceLastEvent(const DEVICEPORTPROPERTY& state) {
    PrintField("Seconds Since Last Event", Format("%u (sec)", state.ScmSecsSinceLastEvent));
}

void PrintNotAvailable(std::initializer_list<const char*> labels) {
    for (const char* label : labels) PrintField(label, kNotAvailableText);
}

// Used where the feature is unsupported and where the fabric rejects it, so that both cases list
// the same rows.
void PrintNoEventDetails() {
    PrintNotAvailable({"Link Integrity Event Type", "Link Integrity Event Threshold", "Delivery Reason Code",
                       "Congestion Event Type"});
}

// Prints the congestion rows from the port record as it stands; both callers refresh it
// beforehand. They also handle a rejected connection themselves, so this function sees the other
// modes.
void PrintCongestion(const SDMDevice& port, uint8_t connection) {
    const DEVICEPORTPROPERTY& state = port.DevicePortProperty;
    const char* severity = formats::CongestionSeverityText(state.ScmCongestionSeverity);
    // With V2 support the rows show a current state, otherwise the last events and their details.
    // Severity appears in both branches but at different places, which is why its text is made
    // once above them.
    if (CoreIsDriverWithSanCongMgmtV2Support(&port)) {
        PrintField("Congestion Current State", formats::CongestionStateText(state.ScmCurrentState));
        PrintField("Congestion Severity", severity);
        PrintSecondsSinceLastEvent(state);
    } else {
        // Several events can be named at once, and each gets a row of its own under the same
        // label. The second argument is the text for a port without events.
        for (const char* event : PortEventNames(state, "None")) PrintField("Last Event Notification", event);
        PrintSecondsSinceLastEvent(state);
        PrintField("Link Integrity Event Type", formats::ReportLinkEventText(state.ScmLinkEventType));
        PrintField("Link Integrity Event Threshold", Format("%u (ms)", state.ScmLinkEventThreshold));
        PrintField("Delivery Reason Code",
                   formats::ReportDeliveryReasonText(state.ScmDeliveryReason, formats::CongestionSubject::Port));
        PrintField("Congestion Event Type", formats::CongestionEventText(state.ScmCongestionEventType));
        PrintField("Congestion Event Period", Format("%u (ms)", state.ScmCongestionEventPeriod));
        PrintField("Congestion Severity", severity);
    }
    PrintField(kFabricFlagsLabel, formats::FabricConnectionText(connection));
}

// Stands in for PrintCongestion when the fabric has rejected the connection. State, events and
// severity become fixed texts, while the seconds since the last event are still taken from the
// port record. The kind of driver decides which set of rows is used, as it does there.
void PrintRejectedByFabric(const SDMDevice& port) {
    if (CoreIsDriverWithSanCongMgmtV2Support(&port)) {
        PrintField("Congestion Current State", "Unknown");
        PrintNotAvailable({"Congestion Severity"});
        PrintSecondsSinceLastEvent(port.DevicePortProperty);
        return;
    }
    PrintField("Last Event Notification", "Unknown");
    PrintSecondsSinceLastEvent(port.DevicePortProperty);
    PrintNoEventDetails();
    PrintNotAvailable({"Congestion Event Period", "Congestion Severity"});
    PrintField(kFabricFlagsLabel, formats::FabricConnectionText(formats::kFabricRejected));
}

}  // namespace

int PrintHBAInformation(SDMDevice* device) {
    // Null prints nothing and counts as success, so a caller that wants a missing port reported
    // has to test for it first, as DisplayHBAGeneralInformation does.
    if (device == nullptr) return kSuccess;
    PrintField("Host Name", ReportedHostName());
    PrintField("HBA Model", DisplayModel(*device));
    // Four hexadecimal digits, filled up with zeros: 0x2532 gives HCP2532 and 0x101 gives HCP0101.
    PrintField("Device HCP ID", Format("HCP%04x", device->DeviceChipProperty.DeviceID));
    PrintChipRevision(*device);
    PrintField("HBA Description", GetAdapterDescription(device));
    PrintField("HBA Alias", GetAdapterAlias(*device, kAdapterAlias));
    PrintField("Serial Number", ReportedSerialNumber(*device));
    PrintField("Driver Version", device->driverVersion());
    FlashComponentVersion components{};
    GetAdapterFlashComponentsVersion(device, components);
    PrintAdapterFlashComponentsVersion(device, &components);
    const FlashImageVersions versions = ReadFlashImageVersions(*device);
    PrintFlashImageVersions(versions);
    // A second way to the image version, for chips past kChip2532 when ReadFlashImageVersions
    // found none. The tests run from left to right, so the adapter is not asked once an earlier
    // one fails. Text that already has a dot is printed as it is, and plain digits go through
    // DottedVersion first.
    if (std::string digits; !versions.image && CoreGetHCPType(device) > kChip2532 &&
                            RetrieveMBIVersionFromAdapter(device, digits) == kSuccess && !digits.empty()) {
        PrintField("Flash Image Version", support::Contains(digits, ".") ? digits : DottedVersion(digits));
    }
    PrintField("Firmware Update Lockdown", LockdownText(*device, kLockdownFirmware, "Unsupported Firmware"));
    return kSuccess;
}

int PrintHBAGenInfos(SDMDevice* device) {
    if (device == nullptr) return kSuccess;
    // Comes first because the sections below print from the record. It changes the record itself,
    // not a copy, so later readers of the same record see the new values too.
    RefreshProperties(*device);
    PrintIdentity(*device);
    PrintVersions(*device);
    PrintLink(*device);
    PrintBus(*device);
    // Older chips get no temperature row. From kChip2532 on the row is there even if the board has
    // no sensor to read.
    if (CoreGetHCPType(device) >= kChip2532) PrintField("HBA Temperature (C)", TemperatureText(*device));
    // On a port that supports the feature this refreshes the port state once more, so the rows
    // after it can rest on newer values than the link rows above.
    DisplayAdapterSCMInfo(device);
    PrintField("Config Lockdown", LockdownText(*device, kLockdownConfiguration));
    PrintField("Firmware Update Lockdown", LockdownText(*device, kLockdownFirmware));
    PrintField("MPI Lockdown", LockdownText(*device, kLockdownManagement));
    PrintField("HBA Status", PortStateText(*device));
    return kSuccess;
}

int DisplayHBAGeneralInformation(uint32_t instance) {
    // A failed lookup returns before either writer is chosen, so the message of ReportUnreadable
    // is kept for a port that exists but could not be read.
    SDMDevice* port = FindPortOrReport(instance);
    if (port == nullptr) return kAdapterNotFound;
    return ReportUnreadable(bXmlOutPut ? XML_EmitHBAInformation(port, true, true) : PrintHBAInformation(port),
                            instance);
}

int DisplayAllHBAGeneralInfo() {
    // Tested before the frame is opened, so an empty list gives the message and no empty XML
    // document.
    if (GetMyDeviceList().empty()) return ReportNoCompatibleHba();
    // One frame encloses the reports of all ports, which is why ShowPort is told below to leave
    // out its main header.
    const XmlReportFrame document{CurrentXmlSchema(), bXmlOutPut != 0, false};
    document.begin(nullptr);
    int result = kSuccess;
    for (SDMDevice& port : GetMyDeviceList()) {
        // An FCoE twin is a copy of a port that the list already holds, so it gets no report of
        // its own.
        if (port.isFcoeFunction()) continue;
        // A port that fails does not stop the loop, and the last failure is the one returned:
        // statuses 0, 5, 0 and 7 give 7.
        if (const int status = ShowPort(&port, false)) result = status;
        PauseInMenu();
    }
    document.end();
    return result;
}

// A report on a single port has no frame around it, so ShowPort keeps its default and writes the
// main header.
int DisplayHBAGeneralInfoByDevWWPN(const support::Wwn& wwpn) { return ShowPort(FindPortOrReport(wwpn)); }

int DisplayHBAGeneralInfoByDevNum(uint32_t instance) { return ShowPort(FindPortOrReport(instance)); }

// A report of its own, so a missing feature or a fabric that rejects it is a failure with a
// message. DisplayAdapterSCMInfo meets the same cases inside a larger report and fills its rows
// with fixed texts instead.
int DisplayAdapterSanCongMgmtStatus(SDMDevice* device) {
    if (device == nullptr) return ReportNoCompatibleHba();
    if (!CheckFeatureSupport(device, Feature::CongestionManagement)) return ReportFeatureUnsupported(*device);
    // Must come before the rows and the XML writer, which show the port's state at the time of the
    // call, not at the time the list was built.
    RefreshPortProperty(*device);
    const uint8_t connection = CoreGetSanCongMgmtFabricConnectionMode(device);
    // Tested before the output format is chosen, so text and XML fail in the same way.
    if (connection == formats::kFabricRejected) {
        return ReportFailure(kCongestionUnavailable, "Congestion Management not available on connected fabric");
    }
    if (bXmlOutPut) return XML_EmitSANCongestionHbaPortInfo(device, true, true, true);
    PrintField("HBA Model", DisplayModel(*device));
    PrintField("HBA Instance", device->DeviceNumber);
    PrintPortNumber(*device);
    PrintField("Node Name", WwnnText(*device));
    PrintField("Port Name", WwpnText(*device));
    PrintField("Port ID", WwnText(device->portId()));
    PrintField("HBA Status", PortStateText(*device));
    PrintCongestion(*device, connection);
    return kSuccess;
}

// Returns nothing, so PrintHBAGenInfos goes on with its lockdown and status rows whatever happens
// here.
void DisplayAdapterSCMInfo(SDMDevice* device) {
    if (device == nullptr) {
        ReportNoCompatibleHba();
        return;
    }
    // A port without the feature is neither refreshed nor asked for its fabric connection. Its
    // rows are printed with fixed texts, so the section does not vanish from the report.
    if (!CheckFeatureSupport(device, Feature::CongestionManagement)) {
        PrintNoEventDetails();
        PrintNotAvailable({"Congestion Severity", "Congestion Event Period"});
        PrintField(kFabricFlagsLabel, "Unknown");
        return;
    }
    RefreshPortProperty(*device);
    const uint8_t connection = CoreGetSanCongMgmtFabricConnectionMode(device);
    // PrintRejectedByFabric returns void, so this prints its rows and ends the section in one
    // statement.
    if (connection == formats::kFabricRejected) return PrintRejectedByFabric(*device);
    PrintCongestion(*device, connection);
}

}  // namespace mgapi
