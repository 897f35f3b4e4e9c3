#include "mgapi/common/src/util/worker_thread.hpp"

#include <cerrno>
#include <exception>
#include <string>

#include "mgapi/common/src/util/terminal.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/osd/wait_condition.hpp"

namespace mgapi {
namespace {

struct Job {
    const std::function<void()>& worker;
    bool finished = false;  ///< guarded by g_mainWaitConditionMutex
    std::exception_ptr failure;
};

void* RunJob(void* argument) {
    Job& job = *static_cast<Job*>(argument);
    try {
        job.worker();
    } catch (...) {
        job.failure = std::current_exception();
    }
    const std::lock_guard lock(g_mainWaitConditionMutex);
    job.finished = true;
    g_mainWaitCondition.notify_all();
    return nullptr;
}

// Others broadcast the condition too, and the worker may be done before the wait begins: only the flag counts.
void AwaitJob(const Job& job, pthread_t thread) {
    std::unique_lock lock(g_mainWaitConditionMutex);
    g_mainWaitCondition.wait(lock, [&] { return job.finished; });
    lock.unlock();
    pthread_join(thread, nullptr);
}

}  // namespace

const char* ThreadFailureText(int error) {
    if (error == EAGAIN) return "insufficient resources";
    return error == EINVAL ? "invalid arguments" : "unknown error";
}

bool RunOnWorkerThread(const WorkerStarter& starter, const std::function<void()>& worker, int* creationError) {
    const auto prefixIf = [&](bool named) { return named ? std::string(starter.name) + ": " : std::string(); };
    const std::string prefix = prefixIf(starter.namedOnEveryLine);
    const int saved = get_terminfo();
    TcliDebug("%s: get_terminfo() returns %d", starter.name, saved);
    if (saved != 0) {
        TCLILogMessage(kLogWarning, "%sUnable to get terminal attribute!",
                       prefixIf(starter.namedOnReadWarning.value_or(starter.namedOnEveryLine)).c_str());
    }

    Job job{worker};
    const int error = pthread_create(&g_coreLoopThreadHandle, nullptr, RunJob, &job);
    if (creationError) *creationError = error;
    // Without a thread nothing will signal the end, so there is no wait, and the starter reports the failure.
    if (error == 0) {
        TcliDebug("%spthread_create OK.", prefix.c_str());
        AwaitJob(job, g_coreLoopThreadHandle);
    } else {
        TcliDebug("%spthread_create failed (%d) (%s)", prefix.c_str(), error, ThreadFailureText(error));
    }
    if (starter.logsTeardown) {
        for (const char* step : {"mutex_unlock!", "cond_destroy!", "mutex destroyed!"}) {
            TcliDebug("%s%s", prefix.c_str(), step);
        }
    }

    if (restore_terminfo() != 0) {
        TCLILogMessage(kLogWarning, "%sUnable to restore terminal attribute!",
                       prefixIf(starter.namedOnRestoreWarning.value_or(starter.namedOnEveryLine)).c_str());
        RestoreLineInput();
    }
    if (job.failure) std::rethrow_exception(job.failure);
    return error == 0;
}

WorkerScope::~WorkerScope() {
    RestoreLineInput();
    g_mainWaitCondition.notify_all();
}

}  // namespace mgapi
