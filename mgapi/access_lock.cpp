#include "mgapi/access_lock.hpp"

#include <sys/sem.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "mgapi/api_call.hpp"
#include "support/checksum.hpp"
#include "support/clock.hpp"

namespace mgapi {
namespace {

constexpr std::string_view kKeyText = "MGAPIMutexKey";
// Every caller runs as root: a set that anybody may alter would let any local user hold the lock, and with it every
// management call of the host, for as long as they like.
constexpr int kPermissions = 0644;
constexpr int kSemaphoreCount = 2;
constexpr unsigned short kLockSemaphore = 0;
constexpr unsigned short kNestingSemaphore = 1;
constexpr int kLockFree = 1;
constexpr int kNoHolds = 1000;  // the nesting marker counts down from here
constexpr int kOneHold = kNoHolds - 1;
constexpr MG_UINT32 kTimeoutPerTry = 10;
constexpr std::chrono::milliseconds kPollInterval{100};

struct LOCK_INFO {
    MG_UINT32 mutexId;
    std::thread::id systemLock;  // the thread of this process that holds the lock, if any
};

std::mutex gLockInfoMutex;
constinit std::vector<LOCK_INFO> gLockInfo;
std::atomic<MG_UINT32> gMGAPIMutexID = 0;

// The caller holds gLockInfoMutex.
LOCK_INFO* mgapi_getLockInfo(MG_UINT32 mutexId) {
    const auto found = std::ranges::find(gLockInfo, mutexId, &LOCK_INFO::mutexId);
    return found == gLockInfo.end() ? nullptr : &*found;
}

void RememberSet(MG_UINT32 id) {
    const std::lock_guard guard(gLockInfoMutex);
    if (!mgapi_getLockInfo(id)) gLockInfo.push_back({.mutexId = id});
}

// Empty for a set that this process has not opened.
std::optional<std::thread::id> HolderOf(MG_UINT32 id) {
    const std::lock_guard guard(gLockInfoMutex);
    const LOCK_INFO* info = mgapi_getLockInfo(id);
    return info ? std::optional(info->systemLock) : std::nullopt;
}

void SetHolder(MG_UINT32 id, std::thread::id holder) {
    const std::lock_guard guard(gLockInfoMutex);
    if (LOCK_INFO* info = mgapi_getLockInfo(id)) info->systemLock = holder;
}

bool Add(MG_UINT32 id, unsigned short semaphore, short amount) {
    sembuf operation{.sem_num = semaphore, .sem_op = amount, .sem_flg = SEM_UNDO | IPC_NOWAIT};
    return semop(static_cast<int>(id), &operation, 1) == 0;
}

bool Set(MG_UINT32 id, unsigned short semaphore, int value) {
    union {
        int val;
        void* pointer;
    } argument{};
    argument.val = value;
    return semctl(static_cast<int>(id), semaphore, SETVAL, argument) == 0;
}

bool PollForLock(MG_UINT32 id, MG_UINT32 tries) {
    for (; tries > 0; --tries) {
        if (Add(id, kLockSemaphore, -1)) return true;
        // A set that was removed would never become free.
        if (errno != EAGAIN && errno != EINTR) return false;
        support::Sleep(kPollInterval);
    }
    return false;
}

MG_UINT32 ResultOf(bool done) { return done ? kLockDone : kLockFailed; }

}  // namespace

uint32_t mgapi_update_crc(uint32_t crc, support::ByteView bytes) { return support::Crc32Register(bytes, crc); }

uint32_t mgapi_crc(support::ByteView bytes) { return ~mgapi_update_crc(UINT32_MAX, bytes); }

MG_UINT32 getMGAPIMutexID() {
    if (gMGAPIMutexID == 0) gMGAPIMutexID = mgapi_CreateAccessMutex(support::TextBytes(kKeyText));
    return gMGAPIMutexID;
}

MG_UINT32 mgapi_CreateAccessMutex(support::ByteView mutexKey) {
    return static_cast<MG_UINT32>(std::max(0, mgapi_CreateAccessMutex2(static_cast<key_t>(mgapi_crc(mutexKey)))));
}

// A set that another user made, or that others may alter, is not taken: whoever made it could hold the lock.
bool IsOwnSet(int id) {
    semid_ds status{};
    union {
        int val;
        semid_ds* buffer;
    } argument{.buffer = &status};
    if (semctl(id, 0, IPC_STAT, argument) != 0) return false;
    constexpr unsigned kAlteredByOthers = 0022;
    return status.sem_perm.uid == geteuid() && status.sem_perm.cuid == geteuid() &&
           (status.sem_perm.mode & kAlteredByOthers) == 0;
}

int mgapi_CreateAccessMutex2(key_t key) {
    int id = semget(key, kSemaphoreCount, IPC_CREAT | IPC_EXCL | kPermissions);
    if (id >= 0) {
        id = mgapi_InitccessMutex(static_cast<MG_UINT32>(id));
    } else if (errno == EEXIST) {
        id = semget(key, 1, IPC_CREAT | kPermissions);
        if (id >= 0 && !IsOwnSet(id)) id = -1;
    }
    if (id >= 0) RememberSet(static_cast<MG_UINT32>(id));
    return id;
}

int mgapi_InitccessMutex(MG_UINT32 mutexID) {
    // The marker comes first: another process may take the lock the moment it is free.
    const bool done = Set(mutexID, kNestingSemaphore, kNoHolds) && Set(mutexID, kLockSemaphore, kLockFree);
    return done ? static_cast<int>(mutexID) : -1;
}

MG_UINT32 mgapi_LockAccessMutex(MG_UINT32 mutexID, MG_UINT32 timeoutVal) {
    const auto holder = HolderOf(mutexID);
    if (!holder) return kLockFailed;
    if (*holder == std::this_thread::get_id()) return ResultOf(Add(mutexID, kNestingSemaphore, -1));

    if (!PollForLock(mutexID, timeoutVal / kTimeoutPerTry)) return kLockFailed;
    if (!Set(mutexID, kNestingSemaphore, kNoHolds) || !Add(mutexID, kNestingSemaphore, -1)) {
        // A lock that is won but cannot be recorded is given back, or nobody could ever take it again.
        Add(mutexID, kLockSemaphore, 1);
        return kLockFailed;
    }
    SetHolder(mutexID, std::this_thread::get_id());
    return kLockDone;
}

MG_UINT32 mgapi_UnlockAccessMutex(MG_UINT32 mutexID) {
    if (HolderOf(mutexID) != std::this_thread::get_id()) return kLockFailed;
    const int marker = semctl(static_cast<int>(mutexID), kNestingSemaphore, GETVAL);
    Add(mutexID, kNestingSemaphore, 1);
    if (marker >= 0 && marker < kOneHold) return kLockDone;

    // Before the release, or this could wipe out the next holder's entry.
    SetHolder(mutexID, {});
    return ResultOf(Add(mutexID, kLockSemaphore, 1));
}

MG_UINT32 mgapi_DestroyAccessMutex(MG_UINT32 mutexID) {
    return ResultOf(semctl(static_cast<int>(mutexID), 0, IPC_RMID) == 0);
}

void mgapi_freeAccessMutexMemory() {
    const std::lock_guard guard(gLockInfoMutex);
    gLockInfo = {};
    // The set is forgotten with its entry, so that a later take opens it again rather than finding no entry.
    gMGAPIMutexID = 0;
}

MG_UINT32 mgapi_cnaLockAccessMutex(uintptr_t mutex, MG_UINT32 timeoutVal) {
    const ProfiledCall call;
    return mgapi_LockAccessMutex(static_cast<MG_UINT32>(mutex), timeoutVal);
}

MG_UINT32 mgapi_cnaUnlockAccessMutex(uintptr_t mutex) {
    const ProfiledCall call;
    return mgapi_UnlockAccessMutex(static_cast<MG_UINT32>(mutex));
}

MG_UINT32 mgapi_cnaDestroyAccessMutex(uintptr_t mutex) {
    const ProfiledCall call;
    return mgapi_DestroyAccessMutex(static_cast<MG_UINT32>(mutex));
}

}  // namespace mgapi
