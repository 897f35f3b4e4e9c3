#include "mgapi/core/profiler.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mgapi/core/log.hpp"
#include "mgapi/core/message_text.hpp"
#include "mgapi/core/time.hpp"
#include "support/memory.hpp"

namespace mgapi {
namespace {

constexpr size_t kLongestName = 127;

/// A Profile line of at most 255 characters: each is formatted in a line of its own before it reaches the log.
[[gnu::format(printf, 1, 2)]] void LogProfileLine(const char* format, ...) {
    MGAPI_WRITE_MESSAGE(kShortMessage, format, [](const char* line) { LogMessage(kLogProfile, "%s", line); });
}

struct profiler_entry {
    std::string funcname;
    CV_REALTIME_T starttime;
};

// One for each thread: a diagnostic test is aborted by a call from a second thread.
constinit thread_local std::vector<profiler_entry> openCalls;

/// Pops the call and whatever lies above it. Returns its duration in milliseconds, or nothing when it is not open.
std::optional<int> CloseCall(const char* name) {
    if (!openCalls.empty() && openCalls.back().funcname != name) {
        LogProfileLine("PROFILER ERROR - %s expected at top of stack, %s found instead", name,
                       openCalls.back().funcname.c_str());
        while (!openCalls.empty() && openCalls.back().funcname != name) openCalls.pop_back();
    }
    if (openCalls.empty()) {
        LogProfileLine("PROFILER ERROR - %s not found in stack", name);
        return std::nullopt;
    }
    CV_REALTIME_T now;
    cvRTime(now);
    const uint32_t elapsed = cvMSDiffRTime(now, openCalls.back().starttime);
    openCalls.pop_back();
    return static_cast<int>(elapsed);
}

}  // namespace

void ProfilerEnterFunction(const char* name) {
    LogProfileLine("PROFILER ENTER FUNCTION %s", name);
    // Without memory for its entry the call goes untimed: its exit then finds it missing, as that of a call entered
    // without the profiler would.
    (void)support::TryAllocate([&] {
        openCalls.push_back({.funcname = std::string(std::string_view(name).substr(0, kLongestName))});
        cvRTime(openCalls.back().starttime);
    });
}

void ProfilerExitFunction(const char* name) {
    if (const auto elapsed = CloseCall(name)) LogProfileLine("PROFILER EXIT FUNCTION %s %d ms", name, *elapsed);
}

void ProfilerExitFunction2(const char* name, int32_t status) {
    if (const auto elapsed = CloseCall(name)) {
        LogProfileLine("PROFILER EXIT FUNCTION %s %d ms  status=%d", name, *elapsed, status);
    }
}

}  // namespace mgapi
