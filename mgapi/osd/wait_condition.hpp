// The conditions on which the older front end's main thread waits for its workers.
#pragma once

#include <condition_variable>
#include <mutex>

namespace mgapi {

/// Signalled when a worker ends, and when the polling loop has found its devices.
extern std::condition_variable g_mainWaitCondition;
inline std::mutex g_mainWaitConditionMutex;
/// Signalled when OSSUpdateAgent has copied its command.
extern std::condition_variable g_scriptWaitCondition;

}  // namespace mgapi
