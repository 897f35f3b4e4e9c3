/*
 * Writes the XML reports on an adapter's settings: NVRAM parameters, boot devices, driver
 * settings, data center bridging, and a few smaller ones such as temperature and PCI function.
 * Where a report exists for both schemas, a pair of public functions differs only in the schema
 * put into an XmlReportFrame, and one internal function does the work. A report's body is written
 * between the frame's begin and end, with settings an adapter lacks left out, fixed or marked as
 * not available. The status with the foot mostly depends on withMainHeader, so a report can be
 * embedded in a larger document by turning that flag off.
 */
#include "mgapi/common/src/xml/settings_reports.hpp"

#include <algorithm>
#include <optional>

#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/adapter_reports.hpp"
#include "mgapi/common/src/device/device_info.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/device/report_values.hpp"
#include "mgapi/common/src/nvram/driver_parameters.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/lookup.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/common/src/xml/walks.hpp"
#include "mgapi/common/src/xml/writer.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

// ---- NVRAM parameters

int ConnectionOptionOf(const SDMDevice& port, const HBAParameters& parameters) {
    // An option fixed for the adapter takes precedence over the stored one, which is used only
    // when there is none.
    return FixedConnectionOption(port).value_or(parameters.ConnectionOptions);
}

// The tests run from the most specific to the general, and the first match wins: two adapter
// families have a set rate whatever NVRAM holds. For an FCoE CNA the stored rate is only raised to
// the minimum, so 2 becomes 4 while 5 stays 5.
int DataRateOf(const SDMDevice& port, const HBAParameters& parameters) {
    constexpr int kRate4Gb = 3;
    constexpr int kRate8Gb = 4;
    // The two members of this family are numbered as their data rates are.
    if (const int member = isStrandletAdapter(&port)) return member;
    if (isSaffronHBA(&port)) return kRate4Gb;
    return isFCoECNA(&port) ? std::max(parameters.DataRate, kRate8Gb) : parameters.DataRate;
}

// The schemas apply different rules: One leaves the choice to HasOperationMode, Two accepts just
// two chip types and excludes the strandlet family. OperationMode and InterruptDelayTimer appear
// or vanish together on this answer.
bool ShowsOperationMode(XmlSchema schema, const SDMDevice& port) {
    if (schema == XmlSchema::One) return HasOperationMode(port);
    const ChipType chip = CoreGetHCPType(&port);
    return isStrandletAdapter(&port) == 0 && (chip == kChip2310 || chip == kChip2312);
}

void AddLinkParameters(XmlElement& element, const SDMDevice& port, const HBAParameters& parameters) {
    // This family gets a constant frame size in place of the stored one, and both hard loop
    // attributes are left out for it.
    const bool strandlet = isStrandletAdapter(&port) != 0;
    element.add("ConnectionOption", ConnectionOptionOf(port, parameters))
        .add("DataRate", DataRateOf(port, parameters))
        .add("FrameSize", strandlet ? kStrandletFrameSize : parameters.FrameSize);
    if (!strandlet) element.add("HardLoopID", parameters.HardLoopId);
    element.add("LoopResetDelay", parameters.LoopResetDelay);
    // The stored parameter says "disable" and the attribute says "enable", so the value is
    // inverted: 0 is reported as 1, and any other value as 0.
    if (HasBiosSetting(port)) element.add("EnableHostAdapterBIOS", parameters.DisableBIOS == 0 ? 1 : 0);
    if (!strandlet) element.add("EnableHardLoopId", parameters.EnableHardLoopId);
    element.add("FibreChannelTapeSupport", parameters.EnableFibreChannelTapeSupport);
}

void AddFirmwareParameters(XmlElement& element, XmlSchema schema, const SDMDevice& port,
                           const HBAParameters& parameters) {
    const ChipType chip = CoreGetHCPType(&port);
    if (ShowsOperationMode(schema, port)) {
        element.add("OperationMode", parameters.OperationMode).add("IntDelayTimer", parameters.InterruptDelayTimer);
    }
    // The two Tundra chips lose ExecutionThrottle in schema One only; schema Two lists it for
    // every chip.
    if (schema == XmlSchema::Two || (chip != kChipTundraCna && chip != kChipTundraFc)) {
        element.add("ExecutionThrottle", parameters.ExecutionThrottle);
    }
    // The same chip test appears twice around LoginRetryCount because attributes are written in
    // the order of the add calls; merging the two would reorder the element.
    if (chip < kChip5422) element.add("EnableExtendedLogging", parameters.EnableExtendedLogging);
    element.add("LoginRetryCount", parameters.LoginRetryCount);
    if (chip < kChip5422) element.add("EnableLipReset", parameters.EnableLipReset);
    element.add("PortDownRetryCount", parameters.PortDownRetryCount)
        .add("EnableLipFulllogin", parameters.EnableLipFullLogin)
        .add("LinkDownTimeout", parameters.LinkDownTimeout)
        .add("EnableTargetReset", parameters.EnableTargetReset)
        .add("LUNsPerTarget", parameters.MaxLunsPerTarget);
}

void AddFabricParameters(XmlElement& element, const SDMDevice& port, const HBAParameters& parameters) {
    // Keeps the attribute in place when the value does not apply and writes the not-available
    // text, unlike the conditions above that drop an attribute.
    const auto valueIf = [](bool known, int value) { return known ? std::to_string(value) : kNotAvailableText; };
    const ChipType chip = CoreGetHCPType(&port);
    // Both distance attributes depend on the LR option. Within it, EnableDistanceSupport has a
    // value only if isAdapterLRType also holds.
    if (isCNAWithLROptionEnable(&port)) {
        element.add("EnableLR", parameters.EnableLRBit)
            .add("EnableDistanceSupport", valueIf(isAdapterLRType(&port), parameters.EnableDistanceSupport));
    }
    // All three conditions must hold before the value is withheld. Chips before kChipTundraFc, and
    // kChipSteppe, therefore show it without isBrocadeFeatureUnSupportedAdapters being asked.
    const bool lacksAssignedNames =
        chip >= kChipTundraFc && chip != kChipSteppe && isBrocadeFeatureUnSupportedAdapters(&port);
    element.add("EnableFabricAssignedWWN", valueIf(!lacksAssignedNames, parameters.EnableFabricAssignWWN))
        .add("PreferFCP", valueIf(chip >= kChipAnvil, parameters.PreferFCP));
}

// Both refusals come before frame.begin and write a bare status block without head or foot,
// whatever the frame's flags say. A caller that wants a complete document on failure has to supply
// those itself.
int ParametersReport(const XmlReportFrame& frame, const SDMDevice* device, const HBAParameters& parameters) {
    if (device == nullptr) return XmlDeviceMissing(frame.schema, kNoCompatibleHbaText, false, false);
    // The parameters of a virtual port are not reported; the caller can tell this case from a
    // missing device by the return code.
    if (device->isVirtual()) {
        XmlFailure(frame.schema, IgnoredVirtualPortText(*device).c_str(), false, false);
        return kVirtualPortRefused;
    }
    frame.begin(device);
    XmlElement element("Param", "");
    element.endLine();
    AddLinkParameters(element, *device, parameters);
    AddFirmwareParameters(element, frame.schema, *device, parameters);
    AddFabricParameters(element, *device, parameters);
    element.endLine().close(" />");
    frame.end();
    return kSuccess;
}

// ---- Boot devices

/// The record keeps each byte of a name in a word of its own.
support::Wwn BootName(std::span<const MG_UINT32, MGAPI_WWN_SIZE> words) {
    // Keeps the low 8 bits of each word, in the same order: 0x00000021 becomes byte 0x21. The
    // span's fixed extent makes a wrongly sized array a compile error.
    support::Wwn name{};
    std::ranges::transform(words, name.bytes.begin(), [](MG_UINT32 word) { return static_cast<uint8_t>(word); });
    return name;
}

// `gap` is the white space before the closing mark. It is a parameter because the primary device's
// line varies it.
void BootEntryLine(const char* element, const support::Wwn& wwpn, int lun, const char* gap = "  ") {
    XmlLine("\t\t<%s TargetWWPN=\"%s\" LUNID=\"%u\"%s/>", element, wwpn.text().c_str(), lun, gap);
}

// Host type and schema both shape the body. An EFI host shows the selective login and LUN switches
// and no alternate devices; other hosts show EnableSelectableBoot. A null device prints nothing at
// all, not even the frame.
void BootReport(const XmlReportFrame& frame, const SDMDevice* device, const HBAParameters& parameters) {
    if (device == nullptr) return;
    const bool efiHost = g_bIsIA64Host != 0 || g_MacOSXi386 != 0;
    const support::Wwn primary = BootName(parameters.BootPortName);
    frame.begin(device);
    if (frame.schema == XmlSchema::Two) XmlLine("<BootDeviceInfo>");
    if (efiHost) {
        XmlLine("\t\t<BootParam EnableSelectiveLogin=\"%u\" EnableSelectiveLUN=\"%u\" />",
                parameters.EnableSelectiveLogin, parameters.EnableSelectiveLUN);
    } else {
        XmlLine("\t\t<BootParam EnableSelectableBoot=\"%u\" />", parameters.EnableSelectableBoot);
    }
    // Schema One names the boot device by node and port and has no alternates and no group around
    // it. Schema Two drops the node name and wraps its entries in BootDeviceInfo, opened above
    // under the same schema test, so the two conditions must stay in step.
    if (frame.schema == XmlSchema::One) {
        XmlLine("\t\t<BootDevice TargetWWNN=\"%s\" TargetWWPN=\"%s\" LUNID=\"%u\" />",
                BootName(parameters.BootNodeName).text().c_str(), primary.text().c_str(), parameters.BootLunNumber);
    } else {
        // A primary name equal to a default-constructed Wwn, meaning no boot device name is set,
        // is followed by one space instead of two.
        BootEntryLine("BootDevice", primary, parameters.BootLunNumber, primary == support::Wwn{} ? " " : "  ");
        if (!efiHost) {
            BootEntryLine("Alt1BootDevice", BootName(parameters.Alt1BootPortName), parameters.Alt1BootLunNumber);
            BootEntryLine("Alt2BootDevice", BootName(parameters.Alt2BootPortName), parameters.Alt2BootLunNumber);
            BootEntryLine("Alt3BootDevice", BootName(parameters.Alt3BootPortName), parameters.Alt3BootLunNumber);
        }
        XmlLine("</BootDeviceInfo>");
    }
    // The foot still follows withMainHeader, but no status is written in this report.
    frame.endWithOptionalStatus(false);
}

void BootUnsupportedReport(const XmlReportFrame& frame, const SDMDevice* device, const char* message, bool withStatus) {
    if (device == nullptr) return;
    // Chosen once and used for both tags, so that the opening and closing names match in either
    // schema.
    const char* group = frame.schema == XmlSchema::Two ? "BootDeviceInfo" : "BootDevice";
    frame.begin(device);
    XmlLine("<%s>", group);
    XmlLine("\t\t<Param EnableSelectableBoot=\"Unsupported\" />");
    XmlLine("\t\t<BootDevice TargetWWPN=\"Unsupported\" LUNID=\"Unsupported\" />");
    XmlLine("</%s>", group);
    XmlHbaGroup(frame.schema, nullptr, false, frame.withHbaHeader);
    // The ending is written out by hand because the message accompanies a success status here,
    // while the frame's own ending would turn any text into status 1. The status also follows its
    // own flag instead of withMainHeader.
    if (withStatus) XmlStatusBlock(frame.schema, kSuccess, message, 0, false, false);
    if (frame.withMainHeader) XML_EmitMainFooter();
}

// ---- Driver settings

int FeatureReport(const XmlReportFrame& frame, const SDMDevice* device, const FeatureGetResult* features) {
    // The order of this table sets the order of the attributes, whatever order the entries arrive
    // in.
    static constexpr std::pair<uint32_t, const char*> kAttributes[] = {
        {kFeaturePersistentPlusNew, "PersistentPlusNew"},
        {kFeaturePersistentOnly, "PersistentOnly"},
        {kFeatureNewOnly, "NewOnly"},
        {kFeatureBindByWwpn, "BindbyWWPN"},
        {kFeatureBindByPortId, "BindbyPortID"},
    };
    // Both null checks precede the frame, so a failure prints nothing and the return code alone
    // tells which argument was missing.
    if (device == nullptr) return kAdapterNotFound;
    if (features == nullptr) return kDriverSettingsFailed;
    frame.begin(device);
    XmlLine("<DriverSettings>");
    // Created with the first attribute that is found. If no feature matches, DriverSettings stays
    // empty and holds no Info element.
    std::optional<XmlElement> info;
    for (const auto& [feature, attribute] : kAttributes) {
        const auto& entries = features->entries;
        // Searches from the back, so the last entry wins when a feature occurs more than once:
        // values 0 and then 1 are reported as "Enable". A feature without an entry is skipped and
        // not shown as disabled.
        const auto last = std::ranges::find(entries.rbegin(), entries.rend(), feature, &FEATURE_GET_ENTRY::Feature);
        if (last == entries.rend()) continue;
        // Schema One shows NewOnly just for the "-fo" driver type; schema Two shows it whenever
        // there is an entry.
        if (feature == kFeatureNewOnly && frame.schema == XmlSchema::One && !isCurrDriverType(device, "-fo")) continue;
        if (!info) info.emplace("Info");
        // Only the value 1 counts as enabled.
        info->add(attribute, last->Current == 1 ? "Enable" : "Disable");
    }
    if (info) info->close();
    XmlLine("</DriverSettings>");
    frame.end();
    return kSuccess;
}

// ---- Data center bridging

const char* SwitchText(uint32_t value) { return TextOfCode(value, {"Disabled", "Enabled"}); }

void DcbxGroup(ChipType chip, const MGAPI_DataCenterBridgingParams& params) {
    // Fallback text for a pause type beyond the three named ones, so that 7 would be shown as "7".
    // It is a named variable because TextOfCode takes a plain pointer into it.
    const std::string pauseNumber = std::to_string(params.PortPauseType);
    XmlLine("<DCBX>");
    XmlElement element("Parameters", "");
    element.endLine()
        .add("DCBXEnable", SwitchText(params.DCBXEnable))
        .add("Willing", SwitchText(params.Willing))
        .add("PortPauseType",
             TextOfCode(params.PortPauseType, {"Disabled", "Standard", "Per Priority Pause"}, pauseNumber.c_str()));
    // These two chips show a single SAN priority. For the others the same SANPriorityCoS field is
    // printed as FCoEPriorityCoS, next to a separate iSCSI value.
    if (chip == kChip8001 || chip == kChipK4K) {
        element.add("SANPriorityCoS", params.SANPriorityCoS);
    } else {
        element.add("FCoEPriorityCoS", params.SANPriorityCoS).add("iSCSIPriorityCoS", params.iSCSIPriorityCoS);
    }
    element.close();
    XmlLine("</DCBX>");
}

// The chip test here differs from the one in DcbxGroup: kChipSteppe shows one SAN bandwidth share
// here, yet separate FCoE and iSCSI priorities there. Changing one list does not call for the same
// change in the other.
void EtsGroup(ChipType chip, const MGAPI_DataCenterBridgingParams& params) {
    XmlLine("<ETS>");
    XmlElement element("Parameters", "");
    element.endLine().add("PriorityTxMode", params.PriorityTxtMode == 1 ? "Strict" : "Bandwidth");
    if (chip == kChip8001 || chip == kChipK4K || chip == kChipSteppe) {
        element.add("SANBandwidthPercent", params.SANBandwidthPerc);
    } else {
        int group = 0;
        // The position in this list supplies the number in the attribute's name, from
        // PriorityGroup0 to PriorityGroup7, so the members must stay in order.
        for (const uint8_t share :
             {params.BwPercDcbxGroup0, params.BwPercDcbxGroup1, params.BwPercDcbxGroup2, params.BwPercDcbxGroup3,
              params.BwPercDcbxGroup4, params.BwPercDcbxGroup5, params.BwPercDcbxGroup6, params.BwPercDcbxGroup7}) {
            element.add(support::Format("PriorityGroup%d", group++), share);
        }
    }
    element.add("SANUnusedBwToLAN", SwitchText(params.SANUnusedBwToLAN))
        .add("LANUnusedBwToSAN", SwitchText(params.LANUnusedBwToSAN))
        .close();
    XmlLine("</ETS>");
}

int NoCompatibleHba(bool head, bool foot) {
    return XmlDeviceMissing(CurrentXmlSchema(), kNoCompatibleHbaText, head, foot);
}

}  // namespace

int XML_EmitHbaParametersSettingInfo(const SDMDevice* device, const HBAParameters& parameters, bool withMainHeader,
                                     bool withHbaHeader) {
    // The frame is built in place by position; the schema is the only difference from the XML_2
    // twin below.
    return ParametersReport({CurrentXmlSchema(), withMainHeader, withHbaHeader}, device, parameters);
}
int XML_2_EmitHbaParametersSettingInfo(const SDMDevice* device, const HBAParameters& parameters, bool withMainHeader,
                                       bool withHbaHeader) {
    return ParametersReport({XmlSchema::Two, withMainHeader, withHbaHeader}, device, parameters);
}

int XML_2_EmitAllHbaParametersSettingInfo(bool withMainHeader) {
    if (withMainHeader) {
        XML_2_EmitMainHeader();
        XML_2_EmitMainFooter();
    }
    return kSuccess;
}

void XML_PrintBootDeviceInfo(const SDMDevice* device, const HBAParameters& parameters, bool withMainHeader,
                             bool withHbaHeader) {
    // BootReport returns nothing, so a caller cannot learn from here that a null device was
    // skipped.
    BootReport({CurrentXmlSchema(), withMainHeader, withHbaHeader}, device, parameters);
}
void XML_2_PrintBootDeviceInfo(const SDMDevice* device, const HBAParameters& parameters, bool withMainHeader,
                               bool withHbaHeader) {
    BootReport({XmlSchema::Two, withMainHeader, withHbaHeader}, device, parameters);
}

void XML_PrintBootDeviceUnsupport(const SDMDevice* device, bool withMainHeader, bool withHbaHeader, const char* message,
                                  bool withStatus) {
    BootUnsupportedReport({CurrentXmlSchema(), withMainHeader, withHbaHeader}, device, message, withStatus);
}
void XML_2_PrintBootDeviceUnsupport(const SDMDevice* device, bool withMainHeader, bool withHbaHeader,
                                    const char* message, bool withStatus) {
    BootUnsupportedReport({XmlSchema::Two, withMainHeader, withHbaHeader}, device, message, withStatus);
}

int XML_EmitHBAFeatureList(const SDMDevice* device, const FeatureGetResult* features, bool withMainHeader,
                           bool withHbaHeader) {
    return FeatureReport({CurrentXmlSchema(), withMainHeader, withHbaHeader}, device, features);
}
int XML_2_EmitHBAFeatureList(const SDMDevice* device, const FeatureGetResult* features, bool withMainHeader,
                             bool withHbaHeader) {
    return FeatureReport({XmlSchema::Two, withMainHeader, withHbaHeader}, device, features);
}

int XML_EmitNicMpiParams(const SDMDevice* device, const MGAPI_DataCenterBridgingParams& params, bool withMainHeader,
                         bool withHbaHeader) {
    // Checked first because CoreGetHCPType needs a device, and its chip type decides the layout of
    // both groups.
    if (device == nullptr) return NoCompatibleHba(withMainHeader, withMainHeader);
    const XmlReportFrame frame{CurrentXmlSchema(), withMainHeader, withHbaHeader};
    frame.begin(device);
    DcbxGroup(CoreGetHCPType(device), params);
    EtsGroup(CoreGetHCPType(device), params);
    frame.end();
    return kSuccess;
}

int XML_DisplayFCFPrimaryVLanIdSettings(const SDMDevice* device, int32_t vlanId, uint8_t selectionEnabled,
                                        bool withMainHeader, bool withHbaHeader) {
    const XmlReportFrame frame{CurrentXmlSchema(), withMainHeader, withHbaHeader};
    frame.begin(device);
    if (device == nullptr) {
        // The frame was begun before the check, so it must be ended here too. Begin accepts the
        // null device and leaves its line out; the text yields status 1 when the main header is
        // on.
        frame.end(kNoCompatibleHbaText);
        return kUnknownAdapter;
    }
    XmlLine("<FCF>");
    XmlLine("<PrimaryVLANId>%d</PrimaryVLANId>", vlanId);
    XmlLine("<PrimaryVLANIdSelectionEnable>%d</PrimaryVLANIdSelectionEnable>", selectionEnabled);
    XmlLine("</FCF>");
    frame.end();
    return kSuccess;
}

int XML_EmitGetSmartSANFCStatus(const SDMDevice* device, uint8_t status, bool withMainHeader, bool withHbaHeader) {
    const XmlReportFrame frame{CurrentXmlSchema(), withMainHeader, withHbaHeader};
    // The device serves only for its line in the HBA group, so null is accepted and the body is
    // written all the same.
    frame.begin(device);
    XmlLine("<SmartSANInfo>");
    XmlLine("<SmartSAN>%s</SmartSAN>", status == 1 ? "Enabled" : "Disabled");
    XmlLine("</SmartSANInfo>");
    frame.end();
    return kSuccess;
}

int XML_EmitHBAThermalTempInfo(const SDMDevice* device, const MGAPI_BoardThermalTemp* reading, bool withMainHeader,
                               bool withHbaHeader) {
    if (device == nullptr) return NoCompatibleHba(withMainHeader, withHbaHeader);
    const XmlReportFrame frame{CurrentXmlSchema(), withMainHeader, withHbaHeader};
    frame.begin(device);
    XmlElement element("Statistics");
    element.add("PortID", WwnText(device->portId()));
    // Without a reading the element holds just the PortID.
    if (reading != nullptr) {
        element.add("TimeStamp", support::FieldText(reading->TimeStamp))
            .addFormatted("Temperature", "%d.%d", reading->IntTemp, reading->FracTemp)
            .add("Status",
                 TextOfCode(reading->TempStatus,
                            {"Good", "Error (Below Min Threshold Value)", "Error (Exceeded Max Threshold Value)"},
                            "Error (Unknown)"));
    }
    element.close();
    frame.end();
    // Passes on the status stored in the reading, so the caller gets the outcome of the
    // measurement and not of the printing; without a reading it gets kFailure.
    return reading != nullptr ? reading->Status : kFailure;
}

int XML_EmitHbaPCIFunction(const SDMDevice* device, bool withMainHeader, bool withHbaHeader) {
    const XmlReportFrame frame{CurrentXmlSchema(), withMainHeader, withHbaHeader};
    if (device == nullptr) return XmlDeviceMissing(frame.schema, kAdapterNotFoundText, true, true);
    frame.begin(device);
    // A local record receives the query's result, so the caller's const device stays untouched.
    SDMDevice fresh;
    const SD_UINT32 status = SDGetHbaDeviceChipProperty(device->DeviceHandle, &fresh.DeviceChipProperty);
    if (status != SD_OK) {
        CoreDebug("XML_EmitHbaPCIFunction: SDGetHbaDeviceChipProperty failed (0x%x) (%s)", status,
                  SDGetErrorString(status));
    }
    // If the query fails, the numbers already held in the caller's record are shown instead, and
    // the failure text passed to frame.end marks the document.
    const SDMDevice& shown = status == SD_OK ? fresh : *device;
    XmlLine("<PCIFunction>");
    XmlLine("\t\t<PCI BusNum=\"%d\"/>", shown.pciBus());
    XmlLine("\t\t<PCI DeviceNum=\"%d\"/>", shown.pciDevice());
    XmlLine("\t\t<PCI FunctionNum=\"%d\"/>", shown.pciFunction());
    XmlLine("</PCIFunction>");
    frame.end(status == SD_OK ? nullptr : "Unable to query the PCI function of this HBA!");
    return kSuccess;
}

int XML_EmitAllAdaptersPCIFunction() {
    // Each port is written without the main header, which also suppresses its status and foot;
    // otherwise every port would bring a document head and foot of its own into the combined
    // report.
    return XmlEveryPort(CurrentXmlSchema(), "Unable to query PCI function of all HBAs!",
                        [](SDMDevice& port) { return XML_EmitHbaPCIFunction(&port, false, true); });
}

int XML_EmitReadAdaptersSerdesParams(const SDMDevice* device) {
    if (device == nullptr) return NoCompatibleHba(true, true);
    // A whole document without an HBA group: with the second flag off, begin writes only the head
    // and end only the status and foot.
    const XmlReportFrame frame{CurrentXmlSchema(), true, false};
    frame.begin(nullptr);
    const std::optional<std::string> parameters = ReadSerdesText(*device);
    // Tested before the Serdes group is opened, so a failed read gives a document with a status
    // and no empty group.
    if (!parameters) {
        frame.end("Unable to read serdes parameter!");
        return kSerdesUnreadable;
    }
    XmlLine("<Serdes>");
    XmlLine("\t\t<Read Params=\"%s\"/>", parameters->c_str());
    XmlLine("</Serdes>");
    frame.end();
    return kSuccess;
}

}  // namespace mgapi
