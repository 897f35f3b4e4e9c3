#include "mgapi/common/src/diag/settings_display.hpp"

#include "mgapi/common/src/diag/state.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/fabric.hpp"
#include "mgapi/core/log.hpp"

namespace mgapi {
namespace {

constexpr size_t kSettingsRuleLength = 60;

void PrintSetting(const char* label, const std::string& value) { tcfxPrint("%-28s: %s", label, value.c_str()); }

const char* ModeName(int mode, const char* echoName) {
    switch (mode) {
        case kDiagLoopback: return "Loopback";
        case kDiagReadWriteBuffer: return "R/W Buffer";
        case kDiagFcPing: return "FC Ping";
        case kDiagCtPing: return "CT Ping";
        case kDiagTraceRoute: return "CT FTR";
        case kDiagMaxIo: return "MaxBiDi";
        case kDiagElsEcho: return echoName;
        default: return "Unknown";
    }
}

std::string PatternText(const sDiagnosticsParameter& parameters) {
    switch (parameters.iPatternType) {
        case MGAPI_PATTERN_RANDOM: return "Random (RPAT)";
        case MGAPI_PATTERN_CRPAT: return "CRPAT (192B)";
        case MGAPI_PATTERN_CJTPAT: return "CJTPAT (228B)";
        case MGAPI_PATTERN_CSPAT: return "CSPAT (2048B)";
        default: return WwnText(parameters.acTestPattern);
    }
}

const char* ErrorActionName(int32_t action) {
    if (action == MGAPI_ON_ERROR_STOP) return "Stop";
    return action == MGAPI_ON_ERROR_LOOP ? "Loop" : "Ignore";
}

const char* LoopbackTypeName(const SDMDevice* device, uint32_t type) {
    if (type == kLoopbackFabricEcho && CoreGetHCPType(device) > kChip8000) return "ELS Echo Loopback";
    switch (type) {
        case kLoopback10Bit: return "10 bit Internal Loopback";
        case kLoopback1Bit: return "1 bit Serial Internal Loopback";
        case kLoopbackInternal: return "Internal Loopback";
        case kLoopbackMaxIo: return "Max IO";
        case kLoopbackEchoPing: return "ELS Echo Ping";
        default: return "External Loopback";
    }
}

struct RepetitionLabels {
    const char* count;
    const char* increment;
};

RepetitionLabels LabelsOf(int mode) {
    if (mode == kDiagLoopback) return {"Number of tests (1-65535)", "Test Increment (1-65535)"};
    if (mode == kDiagElsEcho) return {"Echo request count (1-10000)", "Wait interval (seconds)"};
    return {"Number of tests (1-10000)", "Test Increment (1-10000)"};
}

void PrintSettings(const char* title, const char* modeName, const SDMDevice* device,
                   const sDiagnosticsParameter& parameters, int mode) {
    const RepetitionLabels labels = LabelsOf(mode);
    PrintRule(kSettingsRuleLength);
    tcfxPrint("%s", title);
    PrintRule(kSettingsRuleLength);
    PrintSetting("Diagnostic Mode", modeName);
    if (mode == kDiagElsEcho) PrintSetting("Destination WWN", WwnText(parameters.DestinationWWN));
    PrintSetting("Data Pattern", PatternText(parameters));
    PrintSetting("Data Size (Bytes)", std::to_string(parameters.iReserved));
    PrintSetting(labels.count, parameters.iTestContinuous ? "N/A" : std::to_string(parameters.iNumberOfTest));
    PrintSetting(labels.increment, std::to_string(parameters.iSeconds));
    PrintSetting("Abort On Error", ErrorActionName(parameters.iStopOnError));
    PrintSetting("Test Continuous", parameters.iTestContinuous ? "ON" : "OFF");
    if (mode == kDiagLoopback) PrintSetting("Loopback Type", LoopbackTypeName(device, parameters.iLoopBackType));
}

}  // namespace

void PrintCurrDiagnosticsParams(const SDMDevice* device, const sDiagnosticsParameter& parameters, int mode) {
    PrintSettings("Diagnostics Test Configuration", ModeName(mode, "ELS Echo Ping"), device, parameters, mode);
    PrintRule(kSettingsRuleLength);
}

void PrintDiagnosticsDataParams(const SDMDevice* device, sDiagnosticsParameter& parameters, int mode) {
    support::Wwn destination = parameters.DestinationWWN;
    if (mode == kDiagElsEcho && destination.isZero()) {
        CoreGetAttachedSwitchFabricWWN(device, destination);
        destination.copyTo(parameters.DestinationWWN);
    }
    PrintSettings("Diagnostics Settings", ModeName(mode, "FC Ping ELS Echo"), device, parameters, mode);
    PrintSetting("Number of Pass", std::to_string(g_TotalRun + 1));
    PrintRule(kSettingsRuleLength);
}

uint8_t LogConnectionMode(const char* worker, const SDMDevice& device) {
    const uint8_t mode = device.DevicePortProperty.ConnectionMode;
    if (mode != SD_CONNECTION_POINT_TO_POINT && mode != SD_CONNECTION_LOOP) {
        TcliDebug("%s: Unknown Connection!", worker);
        return kConnectionUnknown;
    }
    TcliDebug("%s: %s Connection.", worker, mode == SD_CONNECTION_LOOP ? "Loop" : "P2P");
    return mode;
}

void UpdateProgressIndicator(char& cursor, int counter) {
    constexpr std::string_view kSteps = "-\\|/";
    if (counter >= 0) cursor = static_cast<size_t>(counter) < kSteps.size() ? kSteps[counter] : kSteps.front();
}

}  // namespace mgapi
