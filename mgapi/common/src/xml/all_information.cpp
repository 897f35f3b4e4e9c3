#include "mgapi/common/src/xml/all_information.hpp"

#include <algorithm>

#include "mgapi/common/src/cna/cobalt_logs.hpp"
#include "mgapi/common/src/cna/cobalt_parameters.hpp"
#include "mgapi/common/src/cna/dcbx.hpp"
#include "mgapi/common/src/cna/general_info.hpp"
#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/device_info.hpp"
#include "mgapi/common/src/device/report_values.hpp"
#include "mgapi/common/src/fwconfig/mpi_config.hpp"
#include "mgapi/common/src/monitor/dmi_display.hpp"
#include "mgapi/common/src/nvram/boot_devices.hpp"
#include "mgapi/common/src/nvram/driver_parameters.hpp"
#include "mgapi/common/src/util/terminal.hpp"
#include "mgapi/common/src/xml/adapter_reports.hpp"
#include "mgapi/common/src/xml/cobalt_reports.hpp"
#include "mgapi/common/src/xml/congestion_reports.hpp"
#include "mgapi/common/src/xml/settings_reports.hpp"
#include "mgapi/common/src/xml/target_reports.hpp"
#include "mgapi/common/src/xml/version_reports.hpp"
#include "mgapi/common/src/xml/vpd_reports.hpp"
#include "mgapi/common/src/xml/walks.hpp"
#include "mgapi/common/src/xml/writer.hpp"
#include "mgapi/core/chip_type.hpp"

namespace mgapi {
namespace {

constexpr char kBootDisabled[] = "Boot device feature is disabled on this OS (Instance %d)!";

template <typename Body>
void Group(const char* name, Body body) {
    XmlLine("<%s>", name);
    body();
    XmlLine("</%s>", name);
}

HBAParameters CurrentParameters(SDMDevice& port) {
    HBAParameters parameters{};
    GetHBAParamsInfo(&port, parameters, nullptr, CURRENT_MODE);
    return parameters;
}

void BootSection(XmlSchema schema, SDMDevice& port, HBAParameters& parameters) {
    const bool second = schema == XmlSchema::Two;
    if (isAdapterSupported(&port)) {
        GetBootDeviceInfo(&port, parameters, CURRENT_MODE);
        (second ? XML_2_PrintBootDeviceInfo : XML_PrintBootDeviceInfo)(&port, parameters, false, false);
    } else if (second) {
        Group("BootDeviceInfo", [&] { XML_2_PrintBootDeviceUnsupport(&port, false, false, kBootDisabled, false); });
    } else {
        XML_PrintBootDeviceUnsupport(&port, false, false, kBootDisabled, false);
    }
}

void DriverAndTransceiverSections(XmlSchema schema, const SDMDevice& port) {
    if (DriverHasBindings(port)) {
        const FeatureGetResult features = GetFeatures(port.DeviceNumber);
        (schema == XmlSchema::Two ? XML_2_EmitHBAFeatureList : XML_EmitHBAFeatureList)(&port, &features, false, false);
    }
    Group("DMI", [&] {
        DisplayDMIGenHBA(&port, false, false);
        DisplayDMIDetailsHBA(&port, false, false);
    });
}

void MpiTableVersion(const SDMDevice& port) {
    if (GetMpiCfgVersionFromAdapter(&port) == kSuccess) {
        if (const MpiCfgVersion* version = GetMpiCfgVersion()) {
            XmlLine("\t\t<MPIConfigTable Version=\"v%d.%d\" />", version->ExistingVersionMajor,
                    version->ExistingVersionMinor);
        } else {
            XmlLine("\t\t<MPIConfigTable Version=\"N/A\" />");
        }
    }
    FreeMpiCfgVersion();
}

void ConvergedSection(SDMDevice& port) {
    Group("CNAInfo", [&] {
        DisplayCNAGeneralInfo(&port, false, false);
        if (CoreGetHCPType(&port) == kChip8001) Group("MPI", [&] { MpiTableVersion(port); });
        DisplayNicMpiParameters(&port, GetPortIndex(&port) - 1, false, false);
        GetCnaDcbxParametersInfo(&port, kDcbxDecoded, false, false);
    });
}

void FirstSchemaPort(SDMDevice& port) {
    const bool bindings = DriverHasBindings(port);
    XML_EmitHBAHeader(&port);
    XML_EmitHBAGenInfo(&port, false, false);
    XML_EmitHbaFlashComponentsVersion(&port, false, false);
    XML_EmitHbaVPDInfo(&port, false, false);
    HBAParameters parameters = CurrentParameters(port);
    XML_EmitHbaParametersSettingInfo(&port, parameters, false, false);
    for (SDMTarget& target : port.TargetList) {
        XmlTargetGroup(true, &target, [&] {
            XML_EmitPrintSingleTargetInfo(&port, &target, kTargetLongForm);
            for (const SDMLun& lun : target.LunList) XML_EmitOnlyThisLunInfo(lun);
            if (bindings) XML_EmitSelectiveLunsThisOneTarget(&port, &target);
        });
    }
    if (bindings) XML_EmitTargetPersistBinding(&port, false, false);
    BootSection(XmlSchema::One, port, parameters);
    DriverAndTransceiverSections(XmlSchema::One, port);
    if (isFCoECNA(&port)) ConvergedSection(port);
    XML_EmitHBAFooter();
    RestoreEcho();
}

void SecondSchemaTargets(SDMDevice& port) {
    for (SDMTarget& target : port.TargetList) {
        XmlTargetGroup(true, &target, [&] {
            XML_2_EmitPrintSingleTargetInfo(&port, &target, kTargetLongForm);
            Group("LUNList", [&] { std::ranges::for_each(target.LunList, XML_2_EmitOnlyThisLunInfo); });
        });
    }
}

void SecondSchemaPort(SDMDevice& port) {
    XML_2_EmitHBAHeader(&port);
    Group("Information", [&] { XML_2_EmitHBAGenInfo(&port, false, false); });
    XML_EmitHbaFlashComponentsVersion(&port, false, false);
    XML_2_EmitHbaVPDInfo(&port, false, false);
    HBAParameters parameters = CurrentParameters(port);
    Group("Parameters", [&] { XML_2_EmitHbaParametersSettingInfo(&port, parameters, false, false); });
    Group("TargetList", [&] { SecondSchemaTargets(port); });
    if (DriverHasBindings(port)) {
        XML_2_EmitTargetPersistBinding(&port, false, false);
        XML_2_EmitSelectiveLuns(&port, nullptr, false, false, false);
    }
    BootSection(XmlSchema::Two, port, parameters);
    DriverAndTransceiverSections(XmlSchema::Two, port);
    XmlCongestedTargets(port);
    XML_2_EmitHBAFooter();
}

void PortSection(XmlSchema schema, SDMDevice* device) {
    if (device != nullptr) (schema == XmlSchema::Two ? SecondSchemaPort : FirstSchemaPort)(*device);
}

void Document(XmlSchema schema, SDMDevice* device, bool withMainHeader) {
    const XmlReportFrame frame{schema, withMainHeader, false};
    frame.begin(nullptr);
    if (withMainHeader) XmlHostReport(schema, false);
    const auto section = [&](SDMDevice& port) {
        if (!port.isFcoeFunction()) PortSection(schema, &port);
    };
    if (device != nullptr) {
        section(*device);
    } else {
        std::ranges::for_each(GetMyDeviceList(), section);
    }
    frame.end();
}

}  // namespace

void XML_EmitAllInfo(SDMDevice* device, bool withMainHeader) { Document(CurrentXmlSchema(), device, withMainHeader); }
void XML_2_EmitAllInfo(SDMDevice* device, bool withMainHeader) { Document(XmlSchema::Two, device, withMainHeader); }

void XML_EmitAllInfoForThisOneDevice(SDMDevice* device) { PortSection(CurrentXmlSchema(), device); }
void XML_2_EmitAllInfoForThisOneDevice(SDMDevice* device) { PortSection(XmlSchema::Two, device); }

void XML_EmitAllInfoForThisFCoEDevice(SDMDevice* device) {
    if (device == nullptr) return;
    XML_2_EmitHBAHeader(device);
    Group("FCoE_General_Information", [&] { XML_EmitCobaltGenInfo(device, false, false); });
    Group("FCoE_Parameters", [&] {
        for (const int32_t cobaltPort : kCobaltPorts) {
            COBALT_PARAMS parameters{};
            if (GetCobaltParams(device, &parameters, cobaltPort) != kSuccess) continue;
            XML_EmitCobaltParametersSettingInfo(device, parameters, false, false);
        }
    });
    Group("FCoE_Logs", [&] {
        for (const int32_t log : {kCobaltLinkEventsLog, kCobaltDcxLog}) DisplayCobaltLogDataPerLogID(device, log);
    });
    XML_2_EmitHBAFooter();
}

}  // namespace mgapi
