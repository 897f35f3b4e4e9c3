// What the diagnostic tests share: one test runs at a time, and any thread may ask it to stop.
#pragma once

#include <atomic>
#include <cstdint>

#include "mgapi/common/src/util/worker_thread.hpp"

namespace mgapi {

enum DiagState : int32_t {
    kDiagStarting = 0,  ///< a worker thread is being started
    kDiagStopped = 1,   ///< or asked to stop
    kDiagRunning = 2,
    kDiagFinished = 3,
};

inline std::atomic<int32_t> g_DiagState = kDiagStarting;
inline int32_t g_iDiagResult = -1;      ///< of the last test
inline int32_t g_bDiagErr = 0;          ///< some target or frame of this run has failed
inline uint32_t g_TotalRun = 0;         ///< the passes of this run
inline int32_t g_iDiagTotalErrors = 0;  ///< the failed targets that this run has displayed

inline bool DiagAborted() { return g_DiagState == kDiagStopped; }

/// Stores a test's result, and returns it.
inline int SetDiagResult(int result) { return g_iDiagResult = result; }

/// Held by a test's worker routine for the whole run. At its end the test is left in `end`, and then the worker's
/// scope ends.
class DiagWorkerScope {
public:
    explicit DiagWorkerScope(DiagState end) : end_(end) {}
    DiagWorkerScope(const DiagWorkerScope&) = delete;
    DiagWorkerScope& operator=(const DiagWorkerScope&) = delete;
    ~DiagWorkerScope() { g_DiagState = end_; }

private:
    WorkerScope worker_;
    DiagState end_;
};

/// The key with which the user stops a run of the older front end.
class AbortKey {
public:
    /// Reads the setting, and logs it under the worker's name. With `keyLogName`, every key is logged under that.
    explicit AbortKey(const char* worker, const char* keyLogName = nullptr);

    /// Stops the run when the key has been pressed. Other input is dropped.
    void poll() const;

private:
    int key_;
    const char* keyLogName_;
};

}  // namespace mgapi
