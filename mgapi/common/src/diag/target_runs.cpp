#include "mgapi/common/src/diag/target_runs.hpp"

#include "mgapi/common/src/diag/buffer_test.hpp"
#include "mgapi/common/src/diag/ct_ping.hpp"
#include "mgapi/common/src/diag/exclusions.hpp"
#include "mgapi/common/src/diag/fc_ping.hpp"
#include "mgapi/common/src/diag/state.hpp"
#include "mgapi/common/src/san/target_text.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/xml/test_reports.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/clock.hpp"

namespace mgapi {
namespace {

struct TargetRun {
    const char* worker;
    sReadWriteBufferTestResult* (*pass)(SDMDevice*, sDiagnosticsParameter&);
    DiagMode display;
    DiagMode conversion = kDiagFcPing;
    const char* shortName = nullptr;  ///< only the buffer test has one, under which it logs keys and its end
};

constexpr TargetRun kBufferRun{"StartAdapterDiagnosticsReadWriteBufferTest", DiagnosticsReadWriteBufferTest,
                               kDiagReadWriteBuffer, kDiagReadWriteBuffer, "DiagReadWriteBufferTest"};
constexpr TargetRun kFcPingRun{"StartAdapterDiagnosticsFCPingTest", DiagnosticsFCPingTest, kDiagFcPing};
constexpr TargetRun kCtPingRun{"StartAdapterDiagnosticsCTPingTest", DiagnosticsCTPingTest, kDiagCtPing};
constexpr TargetRun kTraceRouteRun{"StartAdapterDiagnosticsCTFabricTraceRouteTest", DiagnosticsCTFabricTraceRouteTest,
                                   kDiagTraceRoute};

/// Runs one pass and takes its list over, from the library if that is where the test left it.
ResultList RunPass(const TargetRun& run, SDMDevice& device, sDiagnosticsParameter& parameters) {
    ResultList list(run.pass(&device, parameters));
    if (list.get() == gDiagRWBufferTestResultList) gDiagRWBufferTestResultList = nullptr;
    return list;
}

/// Returns the list of the last pass.
ResultList RunPasses(const TargetRun& run, SDMDevice& device, sDiagnosticsParameter& parameters) {
    const AbortKey abortKey(run.worker, run.shortName);
    ResultList list;
    while (!DiagAborted() && (parameters.iTestContinuous || g_TotalRun < RoundsOf(parameters))) {
        const bool random = parameters.iPatternType == MGAPI_PATTERN_RANDOM;
        list = RunPass(run, device, parameters);
        if (!bXmlOutPut) PrintDiagnosticsReadWriteBufferResult(&device, list.get(), &parameters, run.display);
        if (g_bDiagErr && parameters.iStopOnError == MGAPI_ON_ERROR_STOP) g_DiagState = kDiagStopped;
        // The pass may have made the type "custom", which would replace the failing bytes in the next one.
        if (g_bDiagErr && parameters.iStopOnError == MGAPI_ON_ERROR_LOOP && random) {
            parameters.iPatternType = kPatternUnchanged;
        }
        abortKey.poll();
        ++g_TotalRun;
    }
    return list;
}

int Work(const TargetRun& run, SDMDevice* device) {
    const DiagWorkerScope scope(kDiagStopped);
    const support::Stopwatch watch;
    g_TotalRun = 0;
    g_bDiagErr = 0;
    g_iDiagTotalErrors = 0;
    if (!device) return SetDiagResult(ReportAdapterNotFound());
    if (device->TargetList.empty()) return ReportNoAttachedDevices(*device);

    sDiagnosticsParameter parameters{};
    PrintUserDiagnosticsData();
    CopyUserDiagnosticsDataToDiagTable(device, parameters, run.conversion);
    PrintUserDiagnosticsData();
    if (!parameters.iTestContinuous && parameters.iSeconds < 1) {
        return SetDiagResult(ReportFailure(kDiagInvalidOption, "%s", kTargetIncrementText));
    }

    g_DiagState = kDiagRunning;
    // A list that an earlier run or an API caller left would otherwise take this run's entries, and its old counters
    // would show as this run's baseline.
    FreeDiagRWBufferList();
    const ResultList last = RunPasses(run, *device, parameters);
    FreeDiagRWBufferList();
    TcliDebug("%s%s: Finished %d iterations in %.0f second(s)...", run.shortName ? "\n\n" : "\n",
              run.shortName ? run.shortName : run.worker, g_TotalRun - 1, watch.seconds());
    if (bXmlOutPut) XML_EmitHBAReadWriteBufferTestResult(device, last.get(), run.display, true, true);
    return kSuccess;
}

int Command(const TargetRun& run, SDMDevice* device) {
    if (!device) return kAdapterNotFound;
    if (device->TargetList.empty()) {
        tcfxPrint("Unable to find any target device. Diagnostics test aborted!");
        return kDiagTargetMissing;
    }
    if (g_SDMDisableDiagDeviceList.size() >= device->TargetList.size()) {
        tcfxPrint("All devices are currently disabled!");
        return kDiagAllTargetsExcluded;
    }
    return Work(run, device);
}

}  // namespace

int StartAdapterDiagnosticsReadWriteBufferTest(SDMDevice* device) { return Work(kBufferRun, device); }
int StartAdapterDiagnosticsFCPingTest(SDMDevice* device) { return Work(kFcPingRun, device); }
int StartAdapterDiagnosticsCTPingTest(SDMDevice* device) { return Work(kCtPingRun, device); }
int StartAdapterDiagnosticsCTFabricTraceRouteTest(SDMDevice* device) { return Work(kTraceRouteRun, device); }

int RunDiagnosticsReadWriteBufferTest(SDMDevice* device) { return Command(kBufferRun, device); }
int RunFCPingTest(SDMDevice* device) { return Command(kFcPingRun, device); }
int RunCTPingTest(SDMDevice* device) { return Command(kCtPingRun, device); }
int RunCTFabricTraceRouteTest(SDMDevice* device) { return Command(kTraceRouteRun, device); }

}  // namespace mgapi
