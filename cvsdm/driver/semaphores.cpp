#include "cvsdm/driver/semaphores.hpp"

#include <sys/sem.h>
#include <unistd.h>

#include <cerrno>

#include "cvsdm/driver/trace.hpp"
#include "support/thread_sanitizer.hpp"

namespace cvsdm {

int api_dbupdate_sem_id = kNoSemaphore;
int api_flash_sem_id = kNoSemaphore;
int api_dbg_sem_id = kNoSemaphore;

namespace {

constexpr int kSemaphoreMode = 0644;

int OpenExisting(key_t key) { return semget(key, 1, IPC_EXCL | kSemaphoreMode); }

int Operate(int id, short change) {
    sembuf operation{.sem_num = 0, .sem_op = change, .sem_flg = SEM_UNDO};
    return static_cast<int>(TEMP_FAILURE_RETRY(semop(id, &operation, 1)));
}

/// A semaphore is a lock between the threads of this process too. The thread sanitizer, which cannot see it, is
/// told of each turn at the address of the variable that holds the id.
void Announce(int id, void (*announce)(const void*)) {
    for (const int* holder : {&api_dbupdate_sem_id, &api_flash_sem_id, &api_dbg_sem_id}) {
        if (*holder == id) announce(holder);
    }
}

}  // namespace

int cvfcapi_sem_get(key_t key) {
    if (const int id = OpenExisting(key); id != kNoSemaphore) return id;

    // Only the one true creator may set the value: a second one would free a semaphore that is already held.
    const int id = semget(key, 1, IPC_CREAT | IPC_EXCL | kSemaphoreMode);
    if (id == kNoSemaphore) return errno == EEXIST ? OpenExisting(key) : kNoSemaphore;

    union {
        int val;
        void* buffer;
    } initial{.val = 1};
    if (semctl(id, 0, SETVAL, initial) == 0) return id;

    const int reason = errno;
    semctl(id, 0, IPC_RMID);
    errno = reason;
    return kNoSemaphore;
}

int cvfcapi_sem_wait(int id) {
    const int result = Operate(id, -1);
    if (result == 0) Announce(id, support::AnnounceAcquired);
    if (result != 0) Trace(__func__).info(": WARNING - semaphore wait operation failed. errno=", errno);
    return result;
}

int cvfcapi_sem_signal(int id) {
    Announce(id, support::AnnounceReleased);
    const int result = Operate(id, +1);
    if (result != 0) Trace(__func__).info(": WARNING - semaphore signal operation failed. errno=", errno);
    return result;
}

}  // namespace cvsdm
