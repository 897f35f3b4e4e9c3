// The older front end's D-Port command.
#include <array>

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/adapter_reports.hpp"
#include "mgapi/common/src/diag/dport.hpp"
#include "mgapi/common/src/diag/state.hpp"
#include "mgapi/common/src/nvram/boot_devices.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/common/src/xml/test_reports.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/core/version_rules.hpp"
#include "support/clock.hpp"

namespace mgapi {
namespace {

constexpr const char* kDisplay = "DisplayAdapterDPortDiagnosticResult";
constexpr const char* kWorker = "StartAdapterDPortDiagnosticsTest";

constexpr uint8_t kTestPassed = 1;

// The first mailbox word.
constexpr uint16_t kPhaseMask = 0x000F;
constexpr uint16_t kPhaseStarted = 0;
constexpr uint16_t kPhaseDone = 1;
constexpr uint16_t kPhaseDoneWithError = 2;
constexpr uint16_t kDynamicMode = 0x0040;
constexpr uint16_t kStaticMode = 0x0080;
constexpr uint16_t kCiscoSwitch = 0x8000;

// The second, after an error.
constexpr uint16_t kDetailMask = 0x000F;

struct ErrorDetail {
    const char* text;
    int status;
};

constexpr auto kErrorDetails = std::to_array<ErrorDetail>({
    {"Reserved", kDPortStartFailed},
    {"Unexpected reject code", kDPortUnexpectedReject},
    {"Unexpected Phase", kDPortUnexpectedPhase},
    {"Retry exceeded", kDPortRetriesExceeded},
    {"Test Timeout", kDPortTimeout},
    {"Dynamic mode not supported by attached switch", kDPortDynamicModeUnsupported},
    {"Test stopped by user ", kDPortStopped},
});
constexpr ErrorDetail kUnknownError{"Unknown error", kDPortStartFailed};

void LogMailboxes(const sDiagnosticsDPortResult& result) {
    const int phase = result.Mbx1 & kPhaseMask;
    TcliDebug("%s: Mbx1=0x%x Mbx2=0x%x", kDisplay, result.Mbx1, result.Mbx2);
    if (phase == kPhaseStarted) TcliDebug("%s: Start (0x%x)", kDisplay, phase);
    if (phase == kPhaseDone) TcliDebug("%s: Done With no errors (0x%x)", kDisplay, phase);
    if (phase == kPhaseDoneWithError) TcliDebug("%s: Done with error (0x%x)!", kDisplay, phase);
    if (result.Mbx1 & kDynamicMode) TcliDebug("%s: Dynamic mode", kDisplay);
    if (result.Mbx1 & kStaticMode) TcliDebug("%s: Static mode", kDisplay);
    TcliDebug("%s: %s switch", kDisplay, result.Mbx1 & kCiscoSwitch ? "Cisco" : "Brocade");
}

void PrintTable(const sDiagnosticsDPortResult& result) {
    const auto printTexts = [](const char* label, const std::array<const char*, 4>& texts) {
        tcfxPrint("%-7s %-12s %-20s %-17s %s", label, texts[0], texts[1], texts[2], texts[3]);
    };
    const auto printCodes = [](const char* label, const std::array<uint32_t, 4>& codes) {
        tcfxPrint("%-7s %-12u %-20u %-17u %u", label, codes[0], codes[1], codes[2], codes[3]);
    };
    printTexts("", {"HBA Port", "Electrical Loopback", "Optical Loopback", "Link Traffic"});
    printCodes("Value", {result.HBAPort, result.HBAElectricalLoopbackTestType, result.HBAOpticalLoopbackTestType,
                         result.HBALinkTrafficTestType});
    printCodes("Status", {result.HBAOveralTestResult, result.HBAElectricalLoopbackTestResult,
                          result.HBAOpticalLoopbackTestResult, result.HBALinkTrafficTestResult});
    printTexts(
        "Result",
        {GetDportTestResult(result.HBAOveralTestResult), GetDportTestResult(result.HBAElectricalLoopbackTestResult),
         GetDportTestResult(result.HBAOpticalLoopbackTestResult), GetDportTestResult(result.HBALinkTrafficTestResult)});
}

/// Returns the command's status.
int PrintErrorDetail(const sDiagnosticsDPortResult& result) {
    const unsigned code = (result.Mbx1 & kPhaseMask) == kPhaseDoneWithError ? result.Mbx2 & kDetailMask : 0;
    const ErrorDetail& detail = code < kErrorDetails.size() ? kErrorDetails[code] : kUnknownError;
    tcfxPrint("\nDetails: %s (0x%x)", detail.text, code);
    if (detail.status == kDPortDynamicModeUnsupported) {
        TcliDebug("%s: Attached switch type %d\n", kDisplay, (result.Mbx1 & kCiscoSwitch) != 0);
    }
    return detail.status;
}

void LogPortState(SDMDevice& device) {
    const int instance = static_cast<int>(device.DeviceNumber);
    TcliDebug("%s: HBA instance %d Device Status=0x%x", kWorker, instance, device.DeviceStatus);
    TcliDebug("%s: HBA instance %d PortStatus=0x%x", kWorker, instance, GetHBADevicePortStatus(device));
    TcliDebug("%s: HBA instance %d LinkState2 = 0x%x", kWorker, instance, device.DevicePortProperty.LinkState2);
    TcliDebug("%s: HBA instance %d LinkState3 = 0x%x", kWorker, instance, device.DevicePortProperty.LinkState3);
}

/// Returns 0, or reports why the port's mode or link rules the test out.
int PreparePort(SDMDevice& device) {
    const int instance = static_cast<int>(device.DeviceNumber);
    const std::string model = DisplayModel(device);
    if (!CheckAdapterDPortOption(&device)) {
        return ReportFailure(kDPortDisabled, "Diagnostic Port test is currently disable with HBA %d (%s)!", instance,
                             model.c_str());
    }
    LogPortState(device);
    if (device.DeviceStatus == (device_status::kDiagnosticPort | device_status::kLinkDown)) {
        TcliDebug("%s: Diagnostics port is currently in static mode...", kWorker);
        return ReportFailure(
            kPortInDiagnosticsMode,
            "Unable to start Diagnostics Port test on  HBA instance %d (%s). Selected port is in Diagnostics mode.",
            instance, model.c_str());
    }
    device.DeviceStatus |= device_status::kLinkDown;
    if (device.DevicePortProperty.LinkState2 == sfp_state::kNotPresent) {
        TcliDebug("%s: Link down!", kWorker);
        return ReportFailure(
            kDPortNoSfp, "Unable to start Diagnostics Port test on HBA instance %d (%s). No valid SFP module detected!",
            instance, model.c_str());
    }
    TcliDebug("%s: PortSpeed=0x%x", kWorker, device.DevicePortProperty.PortSpeed);
    if (device.DevicePortProperty.PortSpeed >= SD_SPEED_16GBIT) return kSuccess;
    return ReportFailure(kDPortLinkTooSlow,
                         "Unable to start Diagnostics Port test from HBA %d (%s). Minimum link speed must be 16Gbps!",
                         instance, model.c_str());
}

int RunOnAdapter(SDMDevice& device) {
    const int instance = static_cast<int>(device.DeviceNumber);
    const std::string model = DisplayModel(device);
    const ChipType chip = CoreGetHCPType(&device);
    if (isVirtualPortHBA(&device)) return ReportUnavailableOnVirtualPort(device);
    if (chip != kChipTundraFc && chip != kChipAnvil && chip != kChipVesper) return ReportFeatureUnsupported(device);
    if (!isFirmwareWithDPortSupport(CleanStr(device.firmwareVersion()))) {
        return ReportFailure(kDPortFirmwareUnsupported, "Unsupported firmware on HBA %d (%s)", instance, model.c_str());
    }
    if (GetFCBootConfigInfo(&device) && GetForceUpdateOption() != 1) {
        return ReportFailure(kPortInDiagnosticsMode,
                             "Diagnotics Port  test has been suspended, current HBA %d (%s) has BFS configuration!",
                             instance, model.c_str());
    }
    if (!bXmlOutPut) tcfxPrint("Starting diagnostic port test of HBA %d (%s), please wait...", instance, model.c_str());
    return StartAdapterDPortDiagnosticsTest(&device);
}

}  // namespace

int DisplayAdapterDPortDiagnosticResult(SDMDevice* device, const sDiagnosticsDPortResult* result) {
    if (!result) return kSuccess;
    for (const std::string& line : DPortSwitchLines(*result)) TcliDebug("%s: %s", kDisplay, line.c_str());
    if (bXmlOutPut) return XML_EmitDiagnosticsDPortTestResult(device, result, true, true);

    tcfxPrint("Start Time: %s", result->StartTime);
    tcfxPrint("End Time  : %s", result->StopTime);
    PrintHBAHeader(device);
    LogMailboxes(*result);
    PrintTable(*result);
    const int status = result->HBAOveralTestResult == kTestPassed ? kSuccess : PrintErrorDetail(*result);
    tcfxPrint("Details (Mbx1): 0x%x", result->Mbx1);
    tcfxPrint("Details (Mbx2): 0x%x", result->Mbx2);
    // What is left for the threaded starter is the outcome of the whole command (a failed link-traffic phase
    // included), so that it returns what the console reported rather than one phase's code.
    return SetDiagResult(status);
}

int StartAdapterDPortDiagnosticsTest(SDMDevice* device) {
    const DiagWorkerScope scope(kDiagStopped);
    const support::Stopwatch watch;
    TcliDebug("%s: Enter...", kWorker);
    // Every refusal, a port with D-Port mode off (70) included, is left in g_iDiagResult: the threaded starter returns
    // that value, which would otherwise still hold what an earlier test left, such as 0.
    if (const int refusal = device ? PreparePort(*device) : ReportAdapterNotFound()) return SetDiagResult(refusal);

    g_DiagState = kDiagRunning;
    sDiagnosticsDPortResult result{};
    const int status = DisplayAdapterDPortDiagnosticResult(device, DPortDiagnosticTest(*device, &result));
    TcliDebug("%s: Freeing allocated resource...", kWorker);
    TcliDebug("\n%s: Diagnostic port test completes in %.0f second(s)...", kWorker, watch.seconds());
    return status;
}

int RunDPortDiagnosticTest(SDMDevice* device) {
    TcliDebug("RunDPortDiagnosticTest: Enter...");
    if (device && isMezzHBA(device)) {
        return ReportFailure(kDPortAdapterUnsupported,
                             "Port Diagnostics test is unsupported with current adapter %d (%s)", device->DeviceNumber,
                             DisplayModel(*device).c_str());
    }
    const int status = device ? RunOnAdapter(*device) : kAdapterNotFound;
    TcliDebug("RunDPortDiagnosticTest: Return %d", status);
    return status;
}

}  // namespace mgapi
