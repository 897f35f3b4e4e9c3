#include "mgapi/common/src/xml/adapter_reports.hpp"

#include <cstdlib>

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/device/report_values.hpp"
#include "mgapi/common/src/util/aliases.hpp"
#include "mgapi/common/src/util/app_paths.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/lookup.hpp"
#include "mgapi/common/src/util/product.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/common/src/xml/writer.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/host_information.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::FieldText;

void AdapterList(XmlSchema schema) {
    for (const SDMDevice& port : GetMyDeviceList()) XmlHbaLine(schema, "\t\t", port);
    XmlLine("\t\t<NumOfHBA>%zu</NumOfHBA>", FirstPortOfEachAdapter(true).size());
}

int AliasReport(XmlSchema schema, const SDMDevice* device, bool withMainHeader, int aliasType) {
    const XmlReportFrame frame{schema, withMainHeader, device != nullptr};
    frame.beginWide(device);
    if (device != nullptr) {
        const char* group = aliasType == kAdapterAlias ? "HBAAlias" : "PortAlias";
        XmlLine("<%s>", group);
        XmlLine("\t\t<Alias Name=\"%s\" />", GetAdapterAlias(*device, aliasType).c_str());
        XmlLine("</%s>", group);
    }
    frame.endWide();
    return kSuccess;
}

int BuildReport(XmlSchema schema, bool withMainHeader) {
    const XmlReportFrame frame{schema, withMainHeader, false};
    frame.begin(nullptr);
    XmlLine("    <VersionInfo>");
    XmlLine("\t<Name>%s</Name>", kAppName);
    XmlLine("\t<Version>v%d.%d.%d Build %d %s</Version>", kAppMajor, kAppMinor, kAppPatch, kAppBuild,
            kAppVersionSuffix);
    XmlLine("\t<CopyRight>%s</CopyRight>", "Copyright (C) Corvan. All rights reserved.");
    XmlLine("\t<Desc>%s</Desc>", "Talvic FC/FCoE Common Library");
    XmlLine("\t<BuildType>%s</BuildType>", "Release");
    XmlLine("\t<BuildDate>%s %s</BuildDate>", __DATE__, __TIME__);
    XmlLine("    </VersionInfo>");
    frame.end();
    return kSuccess;
}

void ReturnCodeLine(std::string_view line) {
    if (line.starts_with('#') || line.starts_with('-')) return;
    const auto fields = support::Tokens(line, "=\n\r,");
    if (fields.empty()) return;
    const auto field = [&](size_t index) { return std::string(support::Trimmed(fields[index], " \t")); };
    XmlLine("\t\t<ReturnCode Number=\"%d\" Name=\"%s\"  Description=\"%s\"/>", std::atoi(field(0).c_str()),
            fields.size() > 1 ? field(1).c_str() : "", fields.size() > 2 ? field(fields.size() - 1).c_str() : "");
}

}  // namespace

int XmlHostReport(XmlSchema schema, bool withMainHeader) {
    const XmlReportFrame frame{schema, withMainHeader, false};
    HostInformation host{};
    const int status = GetHostInformation(&host);
    frame.begin(nullptr);
    if (status != kSuccess) {
        frame.end("Unable to query host information!");
        return status;
    }
    XmlLine("\t<Host>");
    XmlLine("\t\t<Name>%s</Name>", FieldText(host.HostName).c_str());
    XmlLine("\t\t\t<OSType>%s</OSType>", FieldText(host.HostType).c_str());
    XmlLine("\t\t\t<OSVersion>%s</OSVersion>", FieldText(host.HostVersion).c_str());
    if (schema == XmlSchema::Two) {
        XmlLine("\t\t\t<FOAPIVersion>%s</FOAPIVersion>", FieldText(host.FoApiVersion).c_str());
        XmlLine("\t\t\t<SDMAPIVersion>%s</SDMAPIVersion>", FieldText(host.SdmApiVersion).c_str());
    }
    AdapterList(schema);
    XmlLine("\t</Host>");
    frame.end();
    return kSuccess;
}

int XML_EmitSysGenInfo(bool withMainHeader) { return XmlHostReport(CurrentXmlSchema(), withMainHeader); }
int XML_2_EmitSysGenInfo(bool withMainHeader) { return XmlHostReport(XmlSchema::Two, withMainHeader); }

void XML_EmitDisplayCorvanAdapters() { AdapterList(CurrentXmlSchema()); }
void XML_2_EmitDisplayCorvanAdapters() { AdapterList(XmlSchema::Two); }

int XML_EmitHBAInformation(const SDMDevice* device, bool withMainHeader, bool withHbaHeader) {
    if (device == nullptr) return kAdapterNotFound;
    const XmlReportFrame frame{CurrentXmlSchema(), withMainHeader, withHbaHeader};
    frame.begin(nullptr);
    XmlLine("<HBAGeneralInfo>");
    XmlElement("HBA")
        .add("Model", DisplayModel(*device))
        .add("Alias", GetAdapterAlias(*device, kAdapterAlias))
        .add("SerialNumber", ReportedSerialNumber(*device))
        .add("DriverVersion", device->driverVersion())
        .add("DriverFirmwareVersion", CleanStr(device->firmwareVersion()))
        .close();
    XmlLine("</HBAGeneralInfo>");
    frame.end();
    return kSuccess;
}

int XML_EmitVirtualPortInfo(const AdapterEntry* adapter, bool withMainHeader, bool withHbaHeader) {
    const XmlReportFrame frame{CurrentXmlSchema(), withMainHeader, withHbaHeader};
    SDMDevice* device = adapter != nullptr ? FindDeviceInDeviceListByDeviceNumber(adapter->Number) : nullptr;
    if (device == nullptr) return XmlDeviceMissing(frame.schema, kNoCompatibleHbaText, withMainHeader, withMainHeader);
    frame.begin(nullptr);
    GetHBADevicePortStatus(*device);
    XmlElement("GeneralInfo")
        .add(frame.schema == XmlSchema::Two ? "Instance" : "Port", adapter->Number)
        .add("Model", adapter->Model)
        .add("Description", adapter->Description)
        .add("VirtualPort", adapter->vPortId)
        .add("WWNN", adapter->WWNN.text())
        .add("WWPN", adapter->WWPN.text())
        .add("PortID", WwnText(adapter->PortID))
        .add("SerialNumber", adapter->SerialNumber)
        .add("BoundVF", adapter->vSANBound)
        .close();
    frame.end();
    return kSuccess;
}

int XML_EmitPrintFCoEGenInfo(SDMDevice* device, int vlanId, int addressMode, std::span<const uint8_t, 6> vnPortMac,
                             std::span<const uint16_t, 3> mpiVersion, std::span<const uint16_t, 3> edcVersion,
                             bool withMainHeader, bool withHbaHeader) {
    constexpr int kFabricProvidedAddress = 0x8000;
    constexpr int kMaxFrameSize = 2500;
    const XmlReportFrame frame{CurrentXmlSchema(), withMainHeader, withHbaHeader};
    if (device == nullptr) return XmlDeviceMissing(frame.schema, kNoCompatibleHbaText, withMainHeader, withHbaHeader);
    if (device->DeviceStatus == 0) GetHBADevicePortStatus(*device);
    frame.begin(device);
    XmlLine("<FCoE>");
    XmlElement info("GenenalInfo", "");
    info.endLine();
    if (!device->isVirtual() && !isK4KHBA(device)) {
        info.addFormatted("MPIFwVersion", "%02d.%02d.%02d", mpiVersion[0], mpiVersion[1], mpiVersion[2]);
        if (CoreGetHCPType(device) > kChip8000 && isEDCUpdateSupported(device)) {
            info.addFormatted("EDCFwVersion", "%02d.%02d.%02d", edcVersion[0], edcVersion[1], edcVersion[2]);
        }
    }
    info.add("VNPortMacAddress", MacText(vnPortMac))
        .add("VLANId", vlanId)
        .addFormatted("MaxFrameSize", "%d %s", kMaxFrameSize, "Baby Jumbo")
        .add("AddressingMode", addressMode == kFabricProvidedAddress ? "FPMA" : "SPMA")
        .close();
    XmlLine("</FCoE>");
    frame.end();
    return kSuccess;
}

int XML_EmitAliasInfo(const SDMDevice* device, bool withMainHeader, int aliasType) {
    return AliasReport(CurrentXmlSchema(), device, withMainHeader, aliasType);
}
int XML_2_EmitAliasInfo(const SDMDevice* device, bool withMainHeader, int aliasType) {
    return AliasReport(XmlSchema::Two, device, withMainHeader, aliasType);
}

int XML_EmitAppBuildInfo(bool withMainHeader) { return BuildReport(CurrentXmlSchema(), withMainHeader); }
int XML_2_EmitAppBuildInfo(bool withMainHeader) { return BuildReport(XmlSchema::Two, withMainHeader); }

int XML_DisplayAppExitCodes() {
    const XmlReportFrame frame{CurrentXmlSchema(), true, false};
    frame.begin(nullptr);
    XML_EmitAppBuildInfo(false);
    const std::string& path = TCLIGetExitCodesFileName();
    const PreferenceFile file = TCLIOpenPreferenceFile(path, kPrefRead);
    XmlLine("\t<AppReturnCodes>");
    for (char line[256]; file && std::fgets(line, sizeof line, file.get()) != nullptr;) ReturnCodeLine(line);
    XmlLine("\t</AppReturnCodes>");
    frame.end(file ? nullptr : support::Format(kCannotReadFileText, path.c_str()).c_str());
    return file ? kSuccess : kFileOpenFailed;
}

}  // namespace mgapi
