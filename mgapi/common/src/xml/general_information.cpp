// The GeneralInfo element of a port.
#include "formats/congestion_text.hpp"
#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/device_info.hpp"
#include "mgapi/common/src/device/report_values.hpp"
#include "mgapi/common/src/monitor/lockdown.hpp"
#include "mgapi/common/src/monitor/temperature.hpp"
#include "mgapi/common/src/util/aliases.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/host_info.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/common/src/xml/adapter_reports.hpp"
#include "mgapi/common/src/xml/congestion_reports.hpp"
#include "mgapi/common/src/xml/writer.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

// Only a positive result of either test counts, so a negative one means no, as zero does.
bool HasManagementFirmware(const SDMDevice& port) { return isAnvilHBA(&port) > 0 || isFerruleHBA(&port) > 0; }

// Relies on the order of ChipType: a chip up to kChip2312 reports no flash versions, later ones
// do, and kChip6312 is ruled out by name. The place a new chip gets in that order decides its
// answer here and in the other range tests of these reports.
bool ReportsFlashVersions(ChipType chip) { return chip > kChip2312 && chip != kChip6312; }

void AddAddresses(XmlElement& info, const SDMDevice& port) {
    info.add("WWNN", WwnnText(port)).add("WWPN", WwpnText(port));
    if (isFCoECNA(&port)) info.add("MACAddress", EnodeMacText(port));
    info.add("PortID", WwnText(port.portId()));
}

void AddSerialAndBootCode(XmlElement& info, const SDMDevice& port) {
    info.add("SerialNumber", ReportedSerialNumber(port)).add("DriverVersion", port.driverVersion());
    const std::string version = OptionRomVersionText(port);
    if (!isHostSystemType("ia64")) {
        // Off ia64, the option ROM version is printed under one of two names, depending on whether
        // the text looks like an FCode version. A reader of the report therefore finds either
        // FCodeVersion or BIOSVersion, not both.
        info.add(isFcodeVersion(version.c_str()) ? "FCodeVersion" : "BIOSVersion", version);
    } else if (CoreGetHCPType(&port) >= kChip5422) {
        // On ia64, chips from kChip5422 on have their EFI version shown instead of the option ROM
        // text; older chips fall back to that text as BIOSVersion, without the FCode test.
        info.add("EFIVersion", FlashVersionText(port, SD_BI_VALID_EFI));
    } else {
        info.add("BIOSVersion", version);
    }
}

// The prefix lets both schemas share these attributes: "OptionROM" yields OptionROMBiosVersion in
// the first, "Flash" yields FlashBiosVersion in the second.
void AddFlashVersions(XmlElement& info, const SDMDevice& port, const std::string& prefix) {
    const ChipType chip = CoreGetHCPType(&port);
    const bool known = ReportsFlashVersions(chip);
    // Chips that report no flash versions get the not-available text without a call to
    // FlashVersionText.
    const auto version = [&](uint32_t bit) { return known ? FlashVersionText(port, bit) : kNotAvailableText; };
    info.add(prefix + "BiosVersion", OptionRomVersionText(port))
        .add(prefix + "FCodeVersion", version(SD_BI_VALID_FCODE))
        .add(prefix + "EFIVersion", version(SD_BI_VALID_EFI));
    // Three cases: a chip without flash versions shows the attribute as not available, one from
    // kChip5422 on shows the real version, and one in between has no such attribute. The first
    // case arises only for the first schema, because AddFirmwareVersions returns before it calls
    // here for such chips.
    if (!known || chip >= kChip5422) info.add(prefix + "FirmwareVersion", version(SD_BI_VALID_FIRMWARE));
}

void AddFirmwareVersions(XmlElement& info, const SDMDevice& port) {
    // The text is an argument, so it is worked out before the test and then dropped for a port
    // without management firmware. The attribute itself is always written.
    const auto managed = [&](const std::string& text) {
        return HasManagementFirmware(port) ? text : kNotAvailableText;
    };
    info.add("RunningFirmwareVersion", CleanStr(port.firmwareVersion()))
        .add("RunningMPIFirmwareVersion", managed(RunningMpiVersionText(port)))
        .add("RunningPEPFirmwareVersion", managed(NodeVersionText(port.DeviceNodeProperty.PepFwVersion)));
    // Leaves out the whole Flash set, including the MPI and PEP versions, instead of filling it
    // with not-available texts.
    if (!ReportsFlashVersions(CoreGetHCPType(&port))) return;
    AddFlashVersions(info, port, "Flash");
    info.add("FlashMPIFirmwareVersion", managed(FlashVersionText(port, SD_BI_VALID_MPI)))
        .add("FlashPEPFirmwareVersion", managed(FlashVersionText(port, SD_BI_VALID_PEP)));
}

void AddBusAndLink(XmlElement& info, const SDMDevice& port) {
    const DEVICEPORTPROPERTY& link = port.DevicePortProperty;
    // SD_SPEED_AUTO is a setting and not a rate, and codes above SD_SPEED_64GBIT lie outside the
    // accepted range; both are shown as "Unknown".
    const bool named = link.PortSpeed != SD_SPEED_AUTO && link.PortSpeed <= SD_SPEED_64GBIT;
    info.add("PCIBus", port.DeviceChipProperty.PciBusNumber)
        .add("PCIDevice", port.pciDevice())
        .add("PCIFunction", port.pciFunction())
        .add("ActualConnectionMode", TextOfCode(link.ConnectionMode, {"Unknown", "Point To Point", "Loop"}))
        .add("ActualDataRate", named ? PortSpeedText(link.PortSpeed) : "Unknown");
}

void AddTypeAndSubsystem(XmlElement& info, const SDMDevice& port) {
    info.add("PortType", PortTypeText(port));
    // Only a preference value of 0 hides the subsystem IDs; any other value shows them.
    if (TCLIPreferenceGetKeyValue("node.hba.subsystem.display.enable") == 0) return;
    info.addFormatted("SubsystemVendorID", "0x%04x", port.DeviceChipProperty.SubVendorID)
        .addFormatted("SubsystemDeviceID", "0x%04x", port.DeviceChipProperty.SubSystemID);
}

void AddSpeedsAndChip(XmlElement& info, const SDMDevice& port) {
    const uint8_t speeds = port.DevicePortProperty.SupportedSpeed;
    TcliDebug("Supported Speed=0x%x", speeds);
    for (int bit = 0; bit < CHAR_BIT; ++bit) TcliDebug("Supported Speed (bit %d)=i, %d", bit, speeds >> bit & 1);
    info.add("supportedSpeed", SpeedMaskText(speeds));
    // Chips up to kChip8000 lack both attributes altogether, so a reader must not expect them in
    // every report.
    if (const ChipType chip = CoreGetHCPType(&port); chip > kChip8000) {
        info.add("ChipModelName", GetHCPModelName(port.DeviceChipProperty.DeviceID))
            .add("ChipRevision", GetFCChipVersionMappingStr(port.DeviceChipProperty.ChipType, chip));
    }
}

std::string TemperatureText(SDMDevice& port) {
    const ChipType chip = CoreGetHCPType(&port);
    // For kChip2532 the chip type is not enough and the adapter must also pass isHeronHBA; the
    // other three chips qualify by type alone.
    const bool hasSensor = (chip == kChip2532 && isHeronHBA(&port)) || chip == kChipTundraCna ||
                           chip == kChipTundraFc || chip == kChipAnvil;
    if (!hasSensor) return kNotAvailableText;
    BoardThermalTemp reading{};
    // Any nonzero status is a failure, and its text takes the place of the temperature, so the
    // attribute is not always numeric.
    if (const int status = GetAdapterAsicBoardTemperature(&port, &reading))
        return TemperatureFailureText(status, "Memory Error");
    // The two parts are joined without padding: 45 and 5 give "45.5".
    return support::Format("%d.%d", reading.IntTemp, reading.FracTemp);
}

// Two questions shape the result: the driver's interface version selects the set of attributes,
// and feature support decides whether they carry values. The feature is checked first, so an
// unsupported port never has its fabric connection mode queried.
void AddCongestion(XmlElement& info, SDMDevice& port) {
    const DEVICEPORTPROPERTY& state = port.DevicePortProperty;
    const bool secondVersion = CoreIsDriverWithSanCongMgmtV2Support(&port);
    if (!CheckFeatureSupport(&port, Feature::CongestionManagement)) {
        if (secondVersion) {
            info.add("CurrentState", kNotAvailableText)
                .add("CongestionSeverity", kNotAvailableText)
                .add("SecondsSinceLastEvent", 0);
        } else {
            info.add("LastEventNotification", kNotAvailableText).add("SecondsSinceLastEvent", 0);
            // The details are fetched for their names only; their values are replaced by the
            // not-available text.
            for (const auto& field : PortCongestionDetails(state)) info.add(field.name, kNotAvailableText);
        }
        info.add("FabricConnectionFlags", kNotAvailableText);
        return;
    }
    if (secondVersion) {
        info.add("CongestionCurrentState", formats::CongestionStateText(state.ScmCurrentState))
            .add("CongestionSeverity", formats::CongestionSeverityText(state.ScmCongestionSeverity))
            .add("SecondsSinceLastEvent", state.ScmSecsSinceLastEvent);
    } else {
        // A port without a current event yields the single name "Clear".
        for (const char* event : PortEventNames(state, "Clear")) info.add("LastEventNotification", event);
        info.add("SecondsSinceLastEvent", state.ScmSecsSinceLastEvent);
        for (const auto& field : PortCongestionDetails(state)) info.add(field.name, field.value);
    }
    info.add("FabricConnectionFlags", formats::FabricConnectionText(CoreGetSanCongMgmtFabricConnectionMode(&port)));
}

void AddFirstSchema(XmlElement& info, const SDMDevice& port) {
    info.add("Port", port.DeviceNumber).add("Model", DisplayModel(port));
    AddAddresses(info, port);
    AddSerialAndBootCode(info, port);
    info.add("FirmwareVersion", CleanStr(port.firmwareVersion()));
    AddFlashVersions(info, port, "OptionROM");
    info.add("TargetCount", std::ssize(port.TargetList));
    AddBusAndLink(info, port);
    AddTypeAndSubsystem(info, port);
}

void AddIdentity(XmlElement& info, const SDMDevice& port) {
    const std::string model = DisplayModel(port);
    // HBAID joins the instance and the model: instance 2 with model "M" gives "2-M".
    info.add("Instance", port.DeviceNumber)
        .add("HBAModel", model)
        .add("Description", GetAdapterDescription(&port))
        .addFormatted("HBAID", "%d-%s", port.DeviceNumber, model.c_str())
        .add("HBAAlias", GetAdapterAlias(port, kAdapterAlias));
    if (port.isVirtual()) {
        info.add("VirtualPort", GetVirtualPortID(port));
    } else {
        info.add("HBAPort", GetPortIndex(&port));
    }
    info.add("PortAlias", GetAdapterAlias(port, kPortAlias));
}

void AddSecondSchema(XmlElement& info, SDMDevice& port) {
    AddIdentity(info, port);
    AddAddresses(info, port);
    // Must stay ahead of the two reads of DevicePortProperty below; otherwise they would show what
    // the record held before the refresh.
    RefreshFabricNames(port);
    info.add("PrincipalFabricWNN", FabricNameText(support::Wwn(port.DevicePortProperty.PrincipalFabricWWN)))
        .add("AdjacentFabricWNN", FabricNameText(support::Wwn(port.DevicePortProperty.AdjacentFabricWWN)));
    AddSerialAndBootCode(info, port);
    AddFirmwareVersions(info, port);
    AddBusAndLink(info, port);
    AddSpeedsAndChip(info, port);
    info.add("TargetCount", std::ssize(port.TargetList));
    AddTypeAndSubsystem(info, port);
    // The PCIe attributes are left out for other bus types. Width and speed are both decoded from
    // one word: the capability word for the maximum, the status word for the negotiated values.
    if (const CHIPPROPERTY& chip = port.DeviceChipProperty; isPCIExpressHBA(&port)) {
        info.add("PCIeMaxBusWidth", LinkWidthText(chip.PcieLinkCap))
            .add("PCIeMaxBusSpeed", LinkSpeedText(chip.PcieLinkCap))
            .add("PCIeNegotiatedWidth", LinkWidthText(chip.PcieLinkStat))
            .add("PCIeNegotiatedSpeed", LinkSpeedText(chip.PcieLinkStat));
    }
    info.add("HBATemperature", TemperatureText(port));
    AddCongestion(info, port);
    info.add("ConfigLockdown", LockdownText(port, kLockdownConfiguration))
        .add("FwUpdateLockdown", LockdownText(port, kLockdownFirmware))
        .add("MpiLockdown", LockdownText(port, kLockdownManagement));
}

int GeneralReport(const XmlReportFrame& frame, SDMDevice* device) {
    // Returns before the frame is begun, so a null device leaves no half-open document behind.
    if (device == nullptr) return kAdapterNotFound;
    // Null keeps the device's line out of the HBA group; GeneralInfo itself carries the names and
    // the port number.
    frame.begin(nullptr);
    // This call and the next work on the device record before the attributes are collected from
    // it, so they have to precede the Add functions.
    GetHBADevicePortStatus(*device);
    updateModelStrForSingleBIOSHBA(device);
    XmlElement info("GeneralInfo");
    if (frame.schema == XmlSchema::Two) {
        AddSecondSchema(info, *device);
    } else {
        AddFirstSchema(info, *device);
    }
    // Status follows the attributes of either schema, and the element has to be closed before
    // frame.end writes the tag that closes the group around it.
    info.add("Status", PortStateText(*device)).close(" />");
    frame.end();
    return kSuccess;
}

}  // namespace

int XML_EmitHBAGenInfo(SDMDevice* device, bool withMainHeader, bool withHbaHeader) {
    // The frame is filled by position: schema, main header, HBA header. The last two are both
    // bool, so swapping them would compile without complaint.
    return GeneralReport({CurrentXmlSchema(), withMainHeader, withHbaHeader}, device);
}
int XML_2_EmitHBAGenInfo(SDMDevice* device, bool withMainHeader, bool withHbaHeader) {
    return GeneralReport({XmlSchema::Two, withMainHeader, withHbaHeader}, device);
}

}  // namespace mgapi
