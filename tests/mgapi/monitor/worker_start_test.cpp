// A starter whose worker thread cannot be made must say so at once, not wait for a worker that never runs.
#include <dlfcn.h>
#include <pthread.h>

#include <cerrno>
#include <functional>

#include "mgapi/common/src/monitor/bandwidth.hpp"
#include "mgapi/common/src/monitor/link_status_monitor.hpp"
#include "mgapi/common/src/san/target_beacon.hpp"
#include "tests/mgapi/monitor/fixture.hpp"

namespace {

int g_threadRefusal = 0;

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument) noexcept {
    if (g_threadRefusal != 0) return g_threadRefusal;
    static const auto next = reinterpret_cast<decltype(&pthread_create)>(dlsym(RTLD_NEXT, "pthread_create"));
    return next(thread, attributes, start, argument);
}

namespace mgapi {
namespace {

using WorkerStart = MonitorTest;

struct Starter {
    const char* name;
    std::function<int()> start;
    bool givesTheError;  ///< otherwise -1
};

TEST_F(WorkerStart, NoThreadMeansAFailureAndNoWait) {
    const Starter starters[] = {
        {"target beacon", [&] { return CreateThreadForTargetBeacon(port); }, true},
        {"link status", [&] { return CreateThreadForLinkStatus(port); }, false},
        {"bandwidth", [] { return CreateThreadForMonitoringBandwidth(); }, false},
    };
    for (const int refusal : {EAGAIN, EINVAL}) {
        for (const Starter& starter : starters) {
            g_threadRefusal = refusal;
            const int result = starter.start();
            g_threadRefusal = 0;
            EXPECT_EQ(result, starter.givesTheError ? refusal : kFailure) << starter.name << ' ' << refusal;
        }
    }
}

}  // namespace
}  // namespace mgapi
