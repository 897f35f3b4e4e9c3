// The older front end runs a test or a monitor on one worker thread, while the thread that started it waits.
#pragma once

#include <pthread.h>

#include <functional>

namespace mgapi {

/// The worker that was started last.
inline pthread_t g_coreLoopThreadHandle{};

/// What an error of pthread_create means.
const char* ThreadFailureText(int error);

/// How a starter words its log.
struct WorkerStarter {
    const char* name;
    bool namedOnEveryLine = true;  ///< otherwise only on the line about the terminal's attributes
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
