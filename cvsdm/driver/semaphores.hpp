// The three SysV semaphores by which the processes that use this library take turns. They are never removed, and
// the kernel gives back what a dying process holds.
#pragma once

#include <sys/types.h>

namespace cvsdm {

inline constexpr key_t db_semkey = 829;     ///< Shared data file, event queues and token files.
inline constexpr key_t flash_semkey = 980;  ///< Flash transfers.
inline constexpr key_t dbg_semkey = 819;    ///< Trace output.

inline constexpr int kNoSemaphore = -1;

extern int api_dbupdate_sem_id;
extern int api_flash_sem_id;
extern int api_dbg_sem_id;

/// The id of the key's semaphore, which is created free when missing; kNoSemaphore with errno set on failure.
int cvfcapi_sem_get(key_t key);

/// Take and give back; 0, or -1 after tracing the failure.
int cvfcapi_sem_wait(int id);
int cvfcapi_sem_signal(int id);

/// Holds a semaphore for a scope. It is not recursive.
class SemaphoreLock {
public:
    explicit SemaphoreLock(int id) : id_(id), held_(cvfcapi_sem_wait(id) == 0) {}
    ~SemaphoreLock() { release(); }
    SemaphoreLock(const SemaphoreLock&) = delete;
    SemaphoreLock& operator=(const SemaphoreLock&) = delete;

    [[nodiscard]] bool held() const { return held_; }

    /// Gives the semaphore back early; false when that fails.
    bool release() {
        if (!held_) return true;
        held_ = false;
        return cvfcapi_sem_signal(id_) == 0;
    }

private:
    int id_;
    bool held_;
};

}  // namespace cvsdm
