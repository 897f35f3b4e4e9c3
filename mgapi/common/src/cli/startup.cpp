/*
 * Brings the core up in one of two ways and takes it down once when a signal arrives. CmdInit runs
 * its steps in order on the calling thread, while initialize starts the polling loop and lets
 * CreateInitializeStatusThread build the devices with MenuInit waiting on a second thread. The
 * device list lock orders them: the builder and cleanup hold it, and MenuInit passes through it
 * before it asks for events. Both start-ups install termination_handler, which leads to cleanup,
 * where g_ResourcesDeallocated lets the work happen once.
 */
#include "mgapi/common/src/cli/startup.hpp"

#include <pthread.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <mutex>

#include "mgapi/api_call.hpp"
#include "mgapi/common/src/cli/event_thread.hpp"
#include "mgapi/common/src/cli/option_state.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/diag/state.hpp"
#include "mgapi/common/src/edif/config_file.hpp"
#include "mgapi/common/src/san/target_info.hpp"
#include "mgapi/common/src/util/host_info.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/common/src/util/terminal.hpp"
#include "mgapi/common/src/util/worker_thread.hpp"
#include "mgapi/core/config.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/device_database.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/osd/os.hpp"
#include "mgapi/osd/topology.hpp"
#include "mgapi/osd/wait_condition.hpp"

namespace mgapi {
namespace {

// Used both to install the handler and to restore the default actions, so a signal added here gets
// both.
constexpr int kTerminatingSignals[] = {SIGINT, SIGHUP, SIGTERM};

// The first handler to exchange this for 1 does the clean-up; it is not set back.
std::atomic<int32_t> g_signalHandlerInProgress = 0;

void InstallSignalHandlers() {
    // The braces zero the structure, which leaves its signal mask empty, so a different
    // terminating signal can interrupt the handler too.
    struct sigaction action {};
    action.sa_handler = termination_handler;
    // The handler raises its own signal, and a second one must be able to cut a stuck clean-up short.
    action.sa_flags = SA_NODEFER | SA_RESTART;
    for (const int number : kTerminatingSignals) {
        // Passing no new action only reads the present one. A signal that was ignored at the start
        // stays ignored, as SIGHUP is under nohup.
        struct sigaction previous {};
        sigaction(number, nullptr, &previous);
        if (previous.sa_handler != SIG_IGN) sigaction(number, &action, nullptr);
    }
    // Writing to a closed pipe then fails with an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
}

// A failure to read the terminal attributes is logged as a warning, and the start-up goes on.
void PrepareForSignals(const char* name, const char* warningPrefix) {
    InstallSignalHandlers();
    const int status = get_terminfo();
    TcliDebug("%s: get_terminfo() returns %d", name, status);
    if (status != 0) TCLILogMessage(kLogWarning, "%sUnable to get terminal attribute!", warningPrefix);
}

// The last stage of both start-ups. It needs the core's devices, so both callers run
// CoreInitializeDevices and OSSPostInitializeDevices first.
void BuildDeviceView() {
    getHostSystemType();
    TCLIGetFabricScanningOption();
    BuildTCLIDevices();
    TcliDebug("BuildTCLIDevices completed.");
    CoreInitializeTargets();
    TcliDebug("CoreInitializeTargets completed.");
}

void NoteHostKind() { g_bIsIA64Host = isHostSystemType("ia64") ? 1 : 0; }

// pthread_create returns its error number directly. On failure the start-up continues without
// MenuInit. Nobody joins the thread, so it is detached to release its resources when it ends.
void StartStatusThread() {
    const int error = pthread_create(&g_coreLoopThreadHandle, nullptr, MenuInit, nullptr);
    if (error != 0) return TcliDebug("pthread_create failed (%d) (%s)", error, ThreadFailureText(error));
    TcliDebug("pthread_create returns %d.", error);
    pthread_detach(g_coreLoopThreadHandle);
}

// Moves a running loopback or buffer test through kDiagStopped to kDiagFinished; one already
// stopped goes straight to kDiagFinished. Other commands leave the state alone.
void AbortRunningTest() {
    if (!bLoopBackTest && !bReadWriteBufferTest) return;
    const int32_t state = g_DiagState;
    TcliDebug("Diagnostics test is running with status %d", state);
    // Only a running or stopping test is ended here; waiting on any other state would never end.
    if (state != kDiagRunning && state != kDiagStopped) return;
    if (state == kDiagRunning) {
        g_DiagState = kDiagStopped;
        TcliDebug("Diagnostics test status is set to %d", kDiagStopped);
    }
    TcliDebug("Loop: g_DiagState=%d", g_DiagState.load());
    g_DiagState = kDiagFinished;
    TcliDebug("g_DiagState set to %d", kDiagFinished);
}

void ShutDownOnSignal() {
    TcliDebug("Setting SignalHandlerInProcess to (%d).", g_signalHandlerInProgress.load());
    AbortRunningTest();
    TcliDebug("Calling cleanup routine");
    if (g_ResourcesDeallocated != 0) return TcliDebug("CtrlHandler: already called cleanup()!");
    TcliDebug("\nCTRL-C triggered - Cleanup() ...");
    cleanup();
}

}  // namespace

// The order matters: the OS layer comes before the core, the core before its devices, and the
// devices before the view built from them.
void CmdInit(int argc, const char* const* argv) {
    TcliDebug("CmdInit: Starting initialization...");
    PrepareForSignals("CmdInit", "CmdInit: ");
    TcliDebug("TCLIOSSInitialize: Starting initialization...");
    OSSInitialize(argc, argv);
    TcliDebug("TCLIOSSInitialize: OSSInitialize completed.");
    CoreInitialize();
    TcliDebug("TCLIOSSInitialize: CoreInitialize completed.");
    CoreInitializeDevices();
    TcliDebug("CoreOSSInitializeDevices completed.");
    OSSPostInitializeDevices();
    TcliDebug("OSSPostInitializeDevices completed.");
    OSSUpdateCoreDevices();
    TcliDebug("OSSUpdateCoreDevices completed.");
    TCLISetEDiffConfigPath();
    TcliDebug("getHostSystemType()....");
    BuildDeviceView();
    NoteHostKind();
    TcliDebug("CmdInit completed.");
}

void initialize(int argc, const char* const* argv) {
    TcliDebug("Starting initialization...");
    PrepareForSignals("initialize", "");
    OSSInitCorePollingLoop();
    OSSInitialize(argc, argv);
    TCLISetEDiffConfigPath();
    {
        const std::lock_guard lock(g_mainWaitConditionMutex);
        TcliDebug("initialize: pthread_mutex_lock returns %d", 0);
        CreateInitializeStatusThread();
    }
    // These messages log a literal 0; no call is made for them.
    for (const char* step : {"mutex_unlock", "cond_destroy", "mutex_destroy"}) {
        TcliDebug("initialize: pthread_%s returns %d", step, 0);
    }
    NoteHostKind();
}

void CreateInitializeStatusThread() {
    TcliDebug("CreateInitializeStatusThread: Enter...");
    // Held while the device lists are built, which the event loop must not walk meanwhile.
    const std::lock_guard building(DeviceListLock());
    // The thread starts with the lock already taken, so MenuInit cannot get past it before the
    // lists are complete.
    StartStatusThread();
    CoreInitialize();
    TcliDebug("CoreInitialize completed.");
    CoreInitializeDevices();
    TcliDebug("CoreInitializeDevices completed.");
    OSSPostInitializeDevices();
    BuildDeviceView();
    TcliDebug("g_Initialized=%d", 1);
}

void* MenuInit(void*) {
    // The lambda spells out void* because nullptr alone would make its return type std::nullptr_t.
    return Guarded([]() -> void* {
        { const std::lock_guard built(DeviceListLock()); }
        if (CoreGetQuietMode() != 0) ShowProgressBar();
        if (TCLIPreferenceGetKeyValue("node.app.core.aen.enable") != 0) startGetAenEvents();
        return nullptr;
    });
}

void ShowProgressBar() {}

void TCLIOSSInitialize(int, const char* const*) {
    TcliDebug("TCLIOSSInitialize: Starting initialization...");
    TcliDebug("TCLIOSSInitialize: bOperateInQuietMode=%d", CoreGetQuietMode());
    TcliDebug("TCLIOSSInitialize: CoreInitialize completed.");
}

// Does nothing after help, a version request or a parse error. The core goes down before the OS
// layer, the reverse of the start.
void cleanup() {
    if (bHelp || bParseErr || bGetAppVersion) return;
    TcliDebug("cleanup: g_ResourcesDeallocated = %d", g_ResourcesDeallocated);
    if (g_ResourcesDeallocated != 0) return;
    // Set before the lock is taken, so a handler that interrupts this function sees 1 and returns
    // instead of waiting for a lock its own thread holds.
    g_ResourcesDeallocated = 1;
    TcliDebug("Shutting Down...");
    // The loop ends after its pass, which may still be walking the lists that are freed here.
    const std::lock_guard freeing(DeviceListLock());
    OSSStopCorePollingLoop();
    CoreUninitialize();
    CoreDebug("CoreUnintialize done...");
    OSSUninitialize();
    CoreDebug("OSSUninitialize done...");
    FreeMyDeviceList(true);
    CoreDebug("FreeMyDeviceList done...");
    TCLIUnInitializeLogFile();
    TcliDebug("cleanup: g_ResourcesDeallocated = %d", g_ResourcesDeallocated);
}

// A second signal during the clean-up skips it, restores the terminal and ends the process.
void termination_handler(int signalNumber) {
    TCLILogMessage(kLogInfo, "Signal (%d) caught...", signalNumber);
    TcliDebug("g_signalHandlerInProgress=%d", g_signalHandlerInProgress.load());
    if (g_signalHandlerInProgress.exchange(1) == 0) {
        ShutDownOnSignal();
    } else {
        TcliDebug("Already raised signal (%d)...", signalNumber);
    }
    // The terminal comes back before the raised signal ends the process, not only should the signal return.
    const int restored = restore_terminfo();
    // With the default action back and SA_NODEFER set, the raised signal ends the process at once,
    // and the parent sees death by signal: a shell reports 130 for SIGINT, 128 + 2.
    for (const int number : kTerminatingSignals) std::signal(number, SIG_DFL);
    std::signal(SIGPIPE, SIG_DFL);
    std::raise(signalNumber);

    TcliDebug("termination_handler: exit %d.", restored);
    tcfxPrint("%s", "");
    std::exit(restored);
}

}  // namespace mgapi
