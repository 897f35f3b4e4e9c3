/*
 * Builds the full report on a port by calling the printers of the other modules in a fixed order,
 * or hands the work to the XML emitter when bXmlOutPut is set. The entry points pick one port or
 * the whole device list, and the text path ends in AllInfoForThisOneDevice. That function loads
 * the shared persistent device list before the sections that look targets up in it, and frees it
 * after them. The Cobalt report is separate and shares only the headings and the timing.
 */
#include "mgapi/common/src/cli/all_information.hpp"

#include <ctime>

#include "mgapi/common/src/cli/option_state.hpp"
#include "mgapi/common/src/cli/version.hpp"
#include "mgapi/common/src/cna/cobalt_firmware.hpp"
#include "mgapi/common/src/cna/cobalt_logs.hpp"
#include "mgapi/common/src/cna/cobalt_parameters.hpp"
#include "mgapi/common/src/cna/cobalt_statistics.hpp"
#include "mgapi/common/src/cna/dcbx.hpp"
#include "mgapi/common/src/cna/general_info.hpp"
#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/adapter_reports.hpp"
#include "mgapi/common/src/device/device_info.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/device/report_values.hpp"
#include "mgapi/common/src/device/vpd.hpp"
#include "mgapi/common/src/fwconfig/mpi_config.hpp"
#include "mgapi/common/src/monitor/dmi_display.hpp"
#include "mgapi/common/src/nvram/boot_requests.hpp"
#include "mgapi/common/src/nvram/driver_parameters.hpp"
#include "mgapi/common/src/san/binding_list.hpp"
#include "mgapi/common/src/san/binding_report.hpp"
#include "mgapi/common/src/san/lun_list.hpp"
#include "mgapi/common/src/san/selective_lun_report.hpp"
#include "mgapi/common/src/san/target_info.hpp"
#include "mgapi/common/src/san/target_lookup.hpp"
#include "mgapi/common/src/san/target_text.hpp"
#include "mgapi/common/src/util/host_info.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/xml/all_information.hpp"
#include "mgapi/common/src/xml/target_reports.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/discovery.hpp"

namespace mgapi {
namespace {

/// Prints the time and returns it.
std::time_t PrintStart() {
    const std::time_t now = std::time(nullptr);
    // ctime_r needs at least 26 bytes. Its text ends with a line break, so the format below has
    // none.
    char text[32] = "";
    ctime_r(&now, text);
    tcfxPrint("Time and date:\t\t\t%s", text);
    return now;
}

void PrintFinish(std::time_t start) {
    tcfxPrint("Finish in %d second(s)...", static_cast<int>(std::time(nullptr) - start));
}

void PrintHeading(const char* title, bool ruleBelow = true) {
    PrintRule(kReportRuleLength);
    tcfxPrint("\n%s\n", title);
    if (ruleBelow) PrintRule(kReportRuleLength);
}

void PrintAdapterSections(SDMDevice& port) {
    PrintHeading("HBA General Information ");
    PrintHBAGenInfos(&port);
    PrintHeading("HBA Flash Conponent Information ");
    DisplayAdapterFlashComponentsVersion(&port, false, false);
    PrintHeading("HBA VPD Information");
    GetHBAVPDData(&port);
    // For these adapters the section ends after the VPD data, and no parameters are read or
    // printed.
    if (isHCP2431(&port)) return;
    PrintHeading("HBA Parameters Settings  ");
    // Starts zeroed because the result of the read is not tested: whatever the read leaves unset
    // prints as zero.
    HBAParameters parameters{};
    GetHBAParamsInfo(&port, parameters, nullptr, CURRENT_MODE);
    PrintHBAParamsInfo(&port, parameters);
}

// Pass true for `bindings` only after the persistent device list has been loaded for this port,
// because each target is looked up in it by port id.
void PrintTargets(SDMDevice& port, bool bindings) {
    constexpr size_t kLunRuleLength = 39;
    PrintHeading("Devices/LUNs Information ");
    if (port.TargetList.empty()) tcfxPrint("%s", NoAttachedDevicesText(port).c_str());
    // Goes by position because RefreshedTarget takes the target's place in the list, not the
    // target itself.
    for (size_t position = 0; position < port.TargetList.size(); ++position) {
        SDMTarget& target = port.TargetList[position];
        PrintHBAHeader(&port);
        if (bindings) {
            const bool bound = SearchPersistentDeviceInPersistentDeviceListByPortId(target.portId()) != nullptr;
            // Set before the target is printed, and it replaces the whole flag value: 0 for a
            // target in the persistent list, kTargetUnbound for the others. Without driver
            // bindings the flags stay as they were.
            target.TargetBindFlags = bound ? 0 : kTargetUnbound;
        }
        PrintSingleTargetInformation(&port, &RefreshedTarget(port, position), kTargetLongForm);
        for (const SDMLun& lun : target.LunList) {
            PrintRule(kLunRuleLength);
            tcfxPrint("LUN %d", lun.LunID);
            PrintRule(kLunRuleLength);
            DisplayLunList(lun);
        }
    }
}

void PrintBindings(SDMDevice& port) {
    PrintHeading("Target Persistent Binding Information ", false);
    DisplayTargetPersistBinding(&port);
    PrintHeading("Selective LUNs Information ", false);
    for (SDMTarget& target : port.TargetList) DisplaySelectiveLunsThisOneTarget(&port, &target);
}

void PrintMpiTableVersion(const SDMDevice& port) {
    // A failed read prints no line at all, while a successful read without a record prints the
    // not-available text. Version 1 with minor 2 prints as v01.02.
    if (GetMpiCfgVersionFromAdapter(&port) == kSuccess) {
        if (const MpiCfgVersion* version = GetMpiCfgVersion()) {
            tcfxPrint("MPI Config TableVersion        : v%02d.%02d", version->ExistingVersionMajor,
                      version->ExistingVersionMinor);
        } else {
            PrintField("MPI Config TableVersion", kNotAvailableText);
        }
    }
    // Runs on each path, also after a failed read, and must stay behind the last use of `version`,
    // which is a pointer to a record this module does not own.
    FreeMpiCfgVersion();
}

void PrintConvergedSection(SDMDevice& port) {
    PrintHeading("CNA FCoE Information ");
    DisplayCNAGeneralInfo(&port, false, false);
    // The MPI table version is read only on this chip type; the other converged adapters go
    // straight on to the NIC parameters.
    if (CoreGetHCPType(&port) == kChip8001) PrintMpiTableVersion(port);
    // The port index is passed less one, so index 1 becomes 0.
    DisplayNicMpiParameters(&port, GetPortIndex(&port) - 1, false, false);
    GetCnaDcbxParametersInfo(&port, kDcbxDecoded, false, false);
}

void PrintHostAndAdapters() {
    ShowHostInfo();
    DisplayCorvanDevices();
}

// Null means that the lookup found no port and has already reported it, so only the status is left
// to return.
int ShowPort(SDMDevice* port) {
    if (port == nullptr) return kAdapterNotFound;
    if (bXmlOutPut) {
        XML_EmitAllInfo(port, true);
    } else {
        DisplayVersion();
        PrintHostAndAdapters();
        // Called directly and not through AllInfo, which leaves out FCoE functions: a port asked
        // for by name or number is reported whatever its kind.
        AllInfoForThisOneDevice(port);
    }
    return kSuccess;
}

}  // namespace

int DisplayAllInformation() {
    // Tested before the format is chosen, so an empty list gets the same answer in text and XML
    // mode.
    if (GetMyDeviceList().empty()) return ReportNoCompatibleHba();
    if (bXmlOutPut) {
        XML_EmitAllInfo(nullptr, true);
    } else {
        AllInfo(nullptr);
    }
    return kSuccess;
}

int DisplayAllInformationByDevWWPN(const support::Wwn& wwpn) { return ShowPort(FindPortOrReport(wwpn)); }

int DisplayAllInformationByDevNum(uint32_t instance) { return ShowPort(FindPortOrReport(instance)); }

void AllInfo(SDMDevice* device) {
    PrintHostAndAdapters();
    if (device != nullptr) {
        // For an FCoE function the host and adapter list above are the whole output.
        if (!device->isFcoeFunction()) AllInfoForThisOneDevice(device);
        return;
    }
    for (SDMDevice& port : GetMyDeviceList()) {
        if (port.isFcoeFunction()) continue;
        AllInfoForThisOneDevice(&port);
        // Pauses after each port that was reported; skipped FCoE functions cause no pause.
        PauseInMenu();
    }
}

// The order of the sections matters where they share state: the persistent list has to be in place
// before PrintTargets and PrintBindings run.
void AllInfoForThisOneDevice(SDMDevice* device) {
    if (device == nullptr) {
        ReportAdapterNotFound();
        return;
    }
    const std::time_t start = PrintStart();
    // Asked once and kept, so that loading the list, marking the targets and printing the binding
    // sections agree with each other.
    const bool bindings = DriverHasBindings(*device);
    if (bindings) {
        // The binding mode is read first, although a report loads the persistent list by port id whatever it is.
        bool bindByWwpn = false;
        isBindByPortName(device, bindByWwpn);
        // Drops what an earlier report or command may have left, so that targets are matched
        // against this port's bindings.
        FreePersistentDeviceList();
        GetPersistentDeviceListSpecificHBA(device, false);
        PrintPersistentDeviceList();
    }
    PrintAdapterSections(*device);
    if (bindings) {
        PrintHeading("Driver Settings Information ");
        GetHBAFeatureList(device);
    }
    PrintTargets(*device, bindings);
    if (bindings) PrintBindings(*device);
    ViewSingleAdapterBootDevices(device);
    DisplayDMIGenHBA(device, false, false);
    DisplayDMIDetailsHBA(device, false, false);
    if (isFCoECNA(device)) PrintConvergedSection(*device);
    // Done whether or not this call loaded the list, and only after the last section that receives
    // `bindings`.
    FreePersistentDeviceList();
    DisplayAdapterSanCongMgmtStatus(device);
    ListAdapterSanCongMgmtSlowDevices(device, kTargetLongForm);
    PrintFinish(start);
}

// Covers each port in kCobaltPorts for the parameters and the statistics, then the link event log
// and the DCX log.
void AllInfoForThisFCoEDevice(SDMDevice* device) {
    const std::time_t start = PrintStart();
    PrintHeading("FCoE General Information");
    DisplayCobaltGeneralInfo(device);
    PrintHeading("FCoE Parameters Settings");
    for (const int32_t cobaltPort : kCobaltPorts) DisplayCobaltParameters(device, cobaltPort);
    PrintHeading("FCoE Network Interface Stats");
    for (const int32_t cobaltPort : kCobaltPorts) GetCobaltStatisticsNSL(device, cobaltPort);
    PrintHeading("FCoE Log");
    for (const int32_t log : {kCobaltLinkEventsLog, kCobaltDcxLog}) DisplayCobaltLogDataPerLogID(device, log);
    PrintFinish(start);
}

}  // namespace mgapi
