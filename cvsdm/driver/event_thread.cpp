#include "cvsdm/driver/event_thread.hpp"

#include <pthread.h>

#include <chrono>
#include <optional>

#include "cvsdm/driver/diagnostics.hpp"
#include "cvsdm/driver/semaphores.hpp"
#include "cvsdm/driver/shared_data.hpp"
#include "cvsdm/driver/trace.hpp"
#include "support/clock.hpp"

namespace cvsdm {
namespace {

constexpr std::chrono::seconds kWakeInterval{1};
constexpr unsigned kWakesPerPass = 15;

std::optional<pthread_t> cvfcapi_ev_thread_id;
// Never destroyed: the thread may still wait on it while the process exits.
support::StopSignal& cvfcapi_ev_terminate = *new support::StopSignal;

void TraceEvent(const char* function, const auto&... pieces) {
    Trace(function).event(": inst=", api_library_instance, pieces...);
}

void PollAllPorts(const char* function) {
    const SemaphoreLock lock(api_dbupdate_sem_id);
    for (const cv_priv_db& port : cvfcapi_pdb) {
        const std::uint32_t features = port.features;
        TraceEvent(function, ", features bits=", Hex{features});
        if ((features & kFeatureEvents) != 0) {
            cvfcapi_poll_for_events(port);
            cvfcapi_make_event_callbacks(port);
        } else {
            TraceEvent(function, ", events not enabled on handle=", port.apihandle.load());
        }
    }
}

void* cvfcapi_event_thread(void*) {
    Trace(__func__).event(": entered. inst=", api_library_instance);
    if (cvfcapi_pdb.empty()) {
        Trace(__func__).event(": api_priv_data not found, exiting");
        return nullptr;
    }
    for (std::uint8_t wakes = 0;; ++wakes) {
        if ((wakes + 1) % kWakesPerPass == 0) {
            TraceEvent(__func__, ", polling iter starts=", wakes);
            PollAllPorts(__func__);
        }
        TraceEvent(__func__, ", going to sleep.");
        if (cvfcapi_ev_terminate.waitFor(kWakeInterval)) break;
    }
    TraceEvent(__func__, ", exiting.");
    return nullptr;
}

}  // namespace

DriverStatus cvfcapi_start_event_thread() {
    cvfcapi_ev_terminate.reset();
    if (cvfcapi_pdb.empty()) {
        // With no port to poll the thread would end at once and stay unjoined until an unload that may never
        // come; its routine, which says why it ends, runs here instead.
        cvfcapi_event_thread(nullptr);
        return kDriverOk;
    }
    pthread_t thread{};
    if (const int error = pthread_create(&thread, nullptr, cvfcapi_event_thread, nullptr); error != 0) {
        return Trace(__func__).fail(kDriverFailed, ": inst=", api_library_instance,
                                    ", pthread_create event thread failed=", error);
    }
    cvfcapi_ev_thread_id = thread;
    return kDriverOk;
}

void StopEventThread() {
    if (!cvfcapi_ev_thread_id) return;
    cvfcapi_ev_terminate.requestStop();
    if (const int error = pthread_join(*cvfcapi_ev_thread_id, nullptr); error != 0) {
        Trace(__func__).error(": inst=", api_library_instance, ", thread not terminated error=", error);
        return;
    }
    cvfcapi_ev_thread_id.reset();
}

void cvfcapi_poll_for_events(const cv_priv_db& record) {
    EventBatch events{};
    std::uint32_t size = 0;
    if (const DriverStatus status = cvfcapi_async_event_get(record, events, size); status != kDriverOk) {
        TraceEvent(__func__, ", event vmkMgmt failed. status=", status);
    }
    const auto fetched = std::span(events).first(size / sizeof(EXT_ASYNC_EVENT));
    if (fetched.empty()) TraceEvent(__func__, ", no new events.");
    for (const EXT_ASYNC_EVENT& event : fetched) cvfcapi_add_portev_to_shared_mem(event);
    TraceEvent(__func__, ", got ", fetched.size(), " events. exiting.");
}

void cvfcapi_make_event_callbacks(const cv_priv_db& record) {
    const Trace trace(__func__, record);
    trace.entered(kDebugEvent);
    if ((record.port_flags & kPortFlagEventCallbacks) != 0) {
        EventBatch events{};
        std::uint32_t count = 0;
        cvfcapi_empty_sh_portevq(api_library_instance, record, events, count);
        TraceEvent(__func__, ", got ", count, " hba port events. Translating...");
    }
    trace.exiting(std::nullopt, kDebugEvent);
}

}  // namespace cvsdm
