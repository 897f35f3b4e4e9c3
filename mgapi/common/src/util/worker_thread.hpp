// The older front end runs a test or a monitor on one worker thread, while the thread that started it waits.
#pragma once

#include <pthread.h>

#include <functional>
#include <optional>

namespace mgapi {

/// The worker that was started last.
inline pthread_t g_coreLoopThreadHandle{};

/// What an error of pthread_create means.
const char* ThreadFailureText(int error);

/// How a starter words its log. The line with get_terminfo's result always carries the name.
struct WorkerStarter {
    const char* name;
    bool namedOnEveryLine = true;  ///< on the lines about the thread, and by default on the terminal's warnings
    /// Whether the warnings that the terminal's attributes cannot be read, or restored, carry the name; unset: as the
    /// other lines. The starters differ in this.
    std::optional<bool> namedOnReadWarning;
    std::optional<bool> namedOnRestoreWarning;
    bool logsTeardown = false;
};

/// Runs `worker` on a thread and waits until it has returned, keeping the terminal's attributes across it. False,
/// with a log line, when no thread can be made. What the worker throws is thrown again here.
bool RunOnWorkerThread(const WorkerStarter& starter, const std::function<void()>& worker, int* creationError = nullptr);

/// Every worker routine holds one, on a thread or not. At the end of the scope it switches the terminal's line
/// editing and echo on again and broadcasts g_mainWaitCondition.
class WorkerScope {
public:
    WorkerScope() = default;
    WorkerScope(const WorkerScope&) = delete;
    WorkerScope& operator=(const WorkerScope&) = delete;
    ~WorkerScope();
};

}  // namespace mgapi
