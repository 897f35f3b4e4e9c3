// The older front end's loopback command.
#include <algorithm>

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/diag/loopback.hpp"
#include "mgapi/common/src/diag/patterns.hpp"
#include "mgapi/common/src/diag/settings_display.hpp"
#include "mgapi/common/src/diag/state.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/lookup.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/common/src/xml/test_reports.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/core/version_rules.hpp"
#include "support/clock.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr const char* kWorker = "StartAdapterDiagnosticsLoopbackTest";

SD_UINT32 NvramValue(const SDMDevice& device, EnumNVRAMVar variable) {
    return SDGetVariableValue(device.DeviceHandle, device.DeviceCurrentNVRAM.data(), variable);
}

// Only a stored 1 switches a feature on; any other number that the preference gives counts as off.
bool IsSwitchedOn(const char* key) { return TCLIPreferenceGetKeyValue(key) == 1; }

// The tests with <=, > and >= rely on the order of the ChipType enumerators, so a chip inserted
// elsewhere in that list changes the answers here. A missing type option arrives as -1 turned
// unsigned, 4294967295, which falls to the default case and is refused. The echo ping type passes
// there for any chip.
bool SupportsLoopback(ChipType chip, uint32_t type, bool fixedPattern) {
    const bool k4kEnabled = chip == kChipK4K && IsSwitchedOn("node.fcoe.k4k.loopback.enable");
    const bool tundra = chip == kChipTundraCna || chip == kChipTundraFc;
    switch (type) {
        case kLoopback10Bit: return chip <= kChip2532;
        case kLoopback1Bit:
        case kLoopbackInternal:
            if (tundra) return !fixedPattern;
            // On a K4K the internal types need both switches: the first brings the chip to this
            // line, the second decides. With the first one off, the general chip rule below
            // applies instead.
            if (k4kEnabled) return IsSwitchedOn("node.cna.diag.intloopback.enable");
            return chip == kChip2532 || chip == kChip8001 || chip >= kChipAnvil;
        case kLoopbackExternal: return tundra ? !fixedPattern : chip != kChipK4K || k4kEnabled;
        case kLoopbackFabricEcho:
            return chip == kChip8001 || chip == kChipSteppe || k4kEnabled || (chip == kChipTundraCna && !fixedPattern);
        case kLoopbackMaxIo: return chip > kChip2432;
        default: return type == kLoopbackEchoPing;
    }
}

// An ioctl driver needs a fitting version and a chip no later than kChip2532. A driver marked "-k"
// or ".k" needs the improved inbox version. Any other driver passes without a look at its version.
bool DriverSupportsLoopback(const SDMDevice& device) {
    if (isCurrDriverType(&device, "ioctl")) {
        return isLinuxIOCTLModuleOnlyDriverVersion(device.driverVersion()) && CoreGetHCPType(&device) <= kChip2532;
    }
    const bool inbox = isCurrDriverType(&device, "-k") || isCurrDriverType(&device, ".k");
    return !inbox || isImprovedInboxPhase2DriverVersion(device.driverVersion());
}

bool IsConvergedPortOnline(SDMDevice& device) {
    const ChipType chip = CoreGetHCPType(&device);
    const bool converged = chip == kChip8001 || chip == kChipK4K || chip == kChipTundraCna || chip == kChipSteppe;
    return converged && GetHBADevicePortStatus(device) == SD_PORT_STATE_ONLINE && device.DeviceStatus == 0;
}

/// Fits the settings to the port and its connection. Returns 0, or reports why the test cannot run.
int AdaptToPort(SDMDevice& device, sDiagnosticsParameter& test) {
    // Types 0 and 1 are refused here. The worker can also be called directly, without the
    // command's check of chip and type, so this test has to stand on its own.
    if (test.iLoopBackType <= kLoopback1Bit && CoreGetHCPType(&device) == kChip2100) {
        return ReportFailure(kDiagInvalidOption,
                             "Internal loopback is not supported with selected HBA (Instance %u - %s)",
                             device.DeviceNumber, DisplayModel(device).c_str());
    }
    // Stored before the early return, so that the settings carry the connection mode for the other
    // loopback types as well.
    test.uPortConnectionMode = LogConnectionMode(kWorker, device);
    if (test.uPortConnectionMode != SD_CONNECTION_POINT_TO_POINT || test.iLoopBackType != kLoopbackExternal) {
        return kSuccess;
    }
    // The new type goes into the settings only; the option table keeps the external type. The
    // frame size check below still applies after the switch.
    if (IsConvergedPortOnline(device)) test.iLoopBackType = kLoopbackFabricEcho;

    const auto frameSize = static_cast<int>(NvramValue(device, NVRAMVarFramePayloadSize));
    const int dataSize = UserDiagnosticsParam[kOptionSize].number();
    TcliDebug("%s: HBA Frame Size=%d\n", kWorker, frameSize);
    // Equality passes: with a frame size of 1024, a data size of 1024 runs and one of 2048 is
    // refused. The size compared is the one in the option table, not the one already fitted to the
    // chip in iReserved.
    if (frameSize >= dataSize) return kSuccess;
    return ReportFailure(kDiagDataSizeTooLarge,
                         "The HBA NVRAM Max Frame size (HBA %d - %d bytes) is smaller than the diagnostics data size "
                         "(%d bytes). Diagnostics test aborted!",
                         device.DeviceNumber, frameSize, dataSize);
}

// Copies the values out because the record is released after each request. Each call overwrites
// the last, so the report shows the final request that gave a record.
void Summarise(const sLoopbackTestResult& result, sLoopbackTestResult& summary) {
    summary.status.iStatus = result.status.iStatus;
    summary.lCRCError = result.lCRCError;
    summary.lDisparityError = result.lDisparityError;
    summary.lFrameLengthError = result.lFrameLengthError;
    support::SetFieldText(summary.acLoopbackTestMessage, result.acLoopbackTestMessage);
}

// Stopping needs a failure, while looping acts on both outcomes: a failure clears
// g_bGenerateRandom and a pass sets it again. With the ignore action neither global changes.
void ApplyErrorAction(int32_t action, bool failed) {
    if (action == MGAPI_ON_ERROR_STOP && failed) g_DiagState = kDiagStopped;
    if (action == MGAPI_ON_ERROR_LOOP) g_bGenerateRandom = !failed;
}

/// Returns the summary for the XML report.
sLoopbackTestResult SendRequests(SDMDevice& device, sDiagnosticsParameter& test, const AbortKey& abortKey) {
    sLoopbackTestResult summary{};
    // RoundsOf divides by the increment, which may be 0 in a continuous run. The test of
    // iTestContinuous must therefore stay in front, where it keeps the division from being
    // reached.
    while (!DiagAborted() && (test.iTestContinuous || g_TotalRun < RoundsOf(test))) {
        if (const sLoopbackTestResult* result = DiagnosticsLoopBackTest(&device, test)) {
            bXmlOutPut ? Summarise(*result, summary) : PrintDiagnosticsLoopBackResult(test, *result);
            // Reads the record, so it has to come before FreeDiagLoopBackList, after which
            // `result` no longer points to anything usable.
            ApplyErrorAction(test.iStopOnError, result->iLoopbackTestStatus > static_cast<int>(SD_LOOPBACK_SUCCESS));
            ++g_TotalRun;
            FreeDiagLoopBackList();
        } else if (!test.iTestContinuous) {
            // A request without a record does not raise g_TotalRun, so a counted run could go on
            // without end if the record never came. It is stopped instead, while a continuous run
            // tries again.
            g_DiagState = kDiagStopped;
        }
        // Polled in every round, with or without a record, so that a continuous run which gets no
        // records still looks at the key.
        abortKey.poll();
    }
    return summary;
}

void PrintFinished(const support::Stopwatch& watch) {
    tcfxPrint("Finished %d iterations in %.0f second(s)...", g_TotalRun, watch.seconds());
}

// The column widths must match those in PrintDiagnosticsLoopBackResult, or the numbers leave their
// headings. They take 74 characters with the spaces between them. `lastColumn` brings its own
// leading space, as the format has none before it.
void PrintHeader(const char* lastColumn) {
    constexpr size_t kRuleLength = 79;
    PrintRule(kRuleLength);
    tcfxPrint("Diagnostics - Loopback Test Result");
    tcfxPrint("Press <Enter> to abort");
    PrintRule(kRuleLength);
    tcfxPrint("%-3s %-23s %-12s %10s %10s %11s%s", "HBA", "Data Pattern", "Status", "CRC", "Disparity", "FrameLength",
              lastColumn);
    PrintRule(kRuleLength);
}

}  // namespace

// Reads the option table itself, because it runs before the worker has turned the table into
// settings. A pattern other than the three compliance ones counts as not fixed, which matters only
// on the Tundra chips.
int CheckSupportedLoopbackType(const SDMDevice* device) {
    if (!device) return kAdapterNotFound;
    const ChipType chip = CoreGetHCPType(device);
    std::string pattern;
    const int patternLength = GetUserDiagParamValueStr("DP", pattern);
    const int type = GetUserDiagParamValue("LT");
    TcliDebug("CheckSupportedLoopbackType: hcpType=%d Data Pattern Type=%d %s", chip, patternLength, pattern.c_str());
    TcliDebug("CheckSupportedLoopbackType: hcpType=%d Loopback Type=%d", chip, type);
    const bool supported = SupportsLoopback(chip, static_cast<uint32_t>(type), FixedPatternType(pattern).has_value());
    const int status = supported ? kSuccess : kDiagInvalidOption;
    TcliDebug("CheckSupportedLoopbackType: retVal=%d\n", status);
    return status;
}

bool isDellPolluxCard(const SDMDevice* device) {
    constexpr SD_UINT32 kSubsystemVendorId = 0x1077;
    if (!device || NvramValue(*device, NVRAMVarSubSystemVendorID1) != kSubsystemVendorId) return false;
    constexpr std::array<SD_UINT32, 4> kSubsystemIds{0x228, 0x229, 0x230, 0x231};
    return std::ranges::count(kSubsystemIds, NvramValue(*device, NVRAMVarSubSystemDeviceID1)) != 0;
}

// The checks run from the adapter to the driver to the options, and the first refusal ends the
// command. The option check can only fail with kDiagInvalidOption here, since a null device has
// already been turned away.
int DiagnosticsLoopbackTest(SDMDevice* device) {
    if (!device) return ReportAdapterNotFound();
    const std::string model = DisplayModel(*device);
    if (isDellPolluxCard(device)) {
        return ReportFailure(kAdapterNotFound, "Loopback test is not supported with HBA instance %u (%s)!",
                             device->DeviceNumber, model.c_str());
    }
    if (!DriverSupportsLoopback(*device)) {
        return ReportFailure(kDriverUnsupported,
                             "Diagnostic loopback test is currently disabled (Driver unsupported).\n");
    }
    if (const int status = CheckSupportedLoopbackType(device)) {
        return ReportFailure(status, "Unsupported loopback settings for selected adapter (HBA instance %u - %s)!",
                             device->DeviceNumber, model.c_str());
    }
    return StartAdapterDiagnosticsLoopbackTest(device);
}

int StartAdapterDiagnosticsLoopbackTest(SDMDevice* device) {
    const DiagWorkerScope scope(kDiagFinished);
    const support::Stopwatch watch;
    // Reset ahead of the null check, because that path prints the count as well and would
    // otherwise show the total of an earlier run.
    g_TotalRun = 0;
    if (!device) {
        // Left in g_iDiagResult and returned, so that neither this call nor the threaded starter hands back what an
        // earlier test left there, which after a pass would read as success.
        g_iDiagResult = ReportAdapterNotFound();
        if (!bXmlOutPut) PrintFinished(watch);
        return g_iDiagResult;
    }

    // Must precede the request loop: the state may still be the one in which an earlier test
    // ended.
    g_DiagState = kDiagRunning;
    const AbortKey abortKey(kWorker);
    sDiagnosticsParameter test{};
    PrintUserDiagnosticsData();
    // Fills the settings that AdaptToPort then changes, so the two calls cannot trade places; a
    // later copy would undo the switch to the fabric echo.
    CopyUserDiagnosticsDataToDiagTable(device, test, kDiagLoopback);
    if (const int refusal = AdaptToPort(*device, test)) return SetDiagResult(refusal);
    // Guards the division in RoundsOf. An increment of 0 gets through
    // ValidateDiagnosticsParamValue, which checks only the upper limit. A test count of 0 makes
    // the run continuous, and then the increment is not needed for counting.
    if (!test.iTestContinuous && test.iSeconds < 1) {
        return SetDiagResult(ReportFailure(kDiagInvalidOption, "%s", kLoopbackIncrementText));
    }

    if (!bXmlOutPut) {
        PrintDiagnosticsDataParams(device, test, kDiagLoopback);
        PrintDiagnosticsLoopbackHeader();
    }
    const sLoopbackTestResult summary = SendRequests(*device, test, abortKey);
    if (bXmlOutPut) {
        // The summary stays all zero if no request gave a record.
        XML_EmitHBALoopbackTestResult(device, summary, true, true);
    } else {
        PrintFinished(watch);
    }
    return g_iDiagResult;
}

void PrintDiagnosticsLoopbackHeader() { PrintHeader(""); }

void PrintWindowsDiagnosticsLoopbackHeader() { PrintHeader(" Active"); }

// Random, hex and custom patterns have no fixed name, so their bytes are shown instead. The
// temporary string behind c_str() lives until the end of the whole print statement; moving the
// pointer into a variable first would leave it dangling.
void PrintDiagnosticsLoopBackResult(const sDiagnosticsParameter& parameters, const sLoopbackTestResult& result) {
    const char* name = FixedPatternName(parameters.iPatternType);
    tcfxDiagnosticsPrint("%-3d %-23s %-12s %10d %10d %11d%s", parameters.iAdapterNumber,
                         name ? name : WwnText(parameters.acTestPattern).c_str(), result.acLoopbackTestMessage,
                         result.lCRCError, result.lDisparityError, result.lFrameLengthError,
                         result.status.iStatus != kSuccess ? "\n" : "\r");
}

}  // namespace mgapi
