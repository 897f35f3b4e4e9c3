#include "mgapi/common/src/diag/workers.hpp"

#include "mgapi/common/src/diag/dport.hpp"
#include "mgapi/common/src/diag/els_echo.hpp"
#include "mgapi/common/src/diag/exclusions.hpp"
#include "mgapi/common/src/diag/loopback.hpp"
#include "mgapi/common/src/diag/state.hpp"
#include "mgapi/common/src/diag/target_runs.hpp"
#include "mgapi/common/src/util/worker_thread.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {
namespace {

using Worker = int (*)(SDMDevice*);

bool RunWorker(const WorkerStarter& starter, Worker worker, SDMDevice* device) {
    g_DiagState = kDiagStarting;
    return RunOnWorkerThread(starter, [=] { worker(device); });
}

int ResultAfter(const char* name, Worker worker, SDMDevice* device) {
    const bool ran = RunWorker({.name = name, .namedOnEveryLine = false, .logsTeardown = true}, worker, device);
    const int result = ran ? g_iDiagResult : kFailure;
    TcliDebug("%s: exit %d", name, result);
    return result;
}

int StateAfter(const WorkerStarter& starter, Worker worker, SDMDevice* device) {
    return RunWorker(starter, worker, device) ? g_DiagState.load() : kFailure;
}

}  // namespace

int CreateLoopbackThreadTest(SDMDevice* device) {
    return ResultAfter(__func__, StartAdapterDiagnosticsLoopbackTest, device);
}

int CreateDPortDiagnosticThreadTest(SDMDevice* device) {
    return ResultAfter(__func__, StartAdapterDPortDiagnosticsTest, device);
}

int CreateReadWriteBufferThreadTest(SDMDevice* device) {
    return StateAfter({.name = __func__, .namedOnEveryLine = false}, StartAdapterDiagnosticsReadWriteBufferTest,
                      device);
}

int CreateFCPingThreadTest(SDMDevice* device) {
    return StateAfter({.name = __func__, .namedOnRestoreWarning = false}, StartAdapterDiagnosticsFCPingTest, device);
}

int CreateCTPingThreadTest(SDMDevice* device) {
    return StateAfter({.name = __func__, .namedOnRestoreWarning = false}, StartAdapterDiagnosticsCTPingTest, device);
}

int CreateCTFabricTraceRouteThreadTest(SDMDevice* device) {
    return StateAfter({.name = __func__, .namedOnRestoreWarning = false}, StartAdapterDiagnosticsCTFabricTraceRouteTest,
                      device);
}

int CreateEchoElsPingThreadTest(SDMDevice* device) {
    return StateAfter({__func__}, StartAdapterDiagnosticsEchoPingTest, device);
}

int RunDiagnosticsRwBufferTest(SDMDevice* device) {
    if (!device) return kAdapterNotFound;
    if (const int refusal = CheckExDevicesToRunDiagnostics(*device)) return refusal;
    const bool ran = CreateReadWriteBufferThreadTest(device) != kFailure;
    DeleteAllDeviceFromDisableDiagList();
    return ran ? g_iDiagResult : kFailure;
}

}  // namespace mgapi
