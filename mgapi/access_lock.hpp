// The lock that lets one thread of the whole host at a time rebuild the device database. It is a System V set of two
// semaphores, the lock and a nesting marker, which the system releases for a process that ends.
#pragma once

#include <mgapi/types.h>
#include <sys/types.h>

#include <cstdint>

#include "support/bytes.hpp"

namespace mgapi {

inline constexpr MG_UINT32 kLockDone = 0;
inline constexpr MG_UINT32 kLockFailed = 1;
inline constexpr MG_UINT32 kWaitForever = 0xFFFFFFFF;

/// The CRC-32 register after the bytes, and the standard CRC-32.
uint32_t mgapi_update_crc(uint32_t crc, support::ByteView bytes);
uint32_t mgapi_crc(support::ByteView bytes);

/// The identifier of the library's set, which is made or opened on first use.
MG_UINT32 getMGAPIMutexID();

/// Makes or opens the set for a key text. Gives 0 on failure; taking a set that this process never opened fails, so
/// that 0, which is also a valid identifier, cannot reach somebody else's set.
MG_UINT32 mgapi_CreateAccessMutex(support::ByteView mutexKey);
/// The same for a key; negative on failure.
int mgapi_CreateAccessMutex2(key_t key);
/// Marks the set as free. Returns its identifier, or a negative number.
int mgapi_InitccessMutex(MG_UINT32 mutexID);

/// Takes the lock, again if this thread holds it. Tries timeoutVal / 10 times, 100 ms apart.
MG_UINT32 mgapi_LockAccessMutex(MG_UINT32 mutexID, MG_UINT32 timeoutVal);
/// Gives up one hold. Fails, changing nothing, for a thread that has none.
MG_UINT32 mgapi_UnlockAccessMutex(MG_UINT32 mutexID);
/// Removes the set from the system.
MG_UINT32 mgapi_DestroyAccessMutex(MG_UINT32 mutexID);
/// Forgets every set that this process opened.
void mgapi_freeAccessMutexMemory();

// The same operations for callers that keep the identifier in a pointer-sized handle.
MG_UINT32 mgapi_cnaLockAccessMutex(uintptr_t mutex, MG_UINT32 timeoutVal);
MG_UINT32 mgapi_cnaUnlockAccessMutex(uintptr_t mutex);
MG_UINT32 mgapi_cnaDestroyAccessMutex(uintptr_t mutex);

/// Holds the library's lock for a scope. Where the system has no semaphore to give, the work goes on without it.
class AccessLock {
public:
    AccessLock() : id_(getMGAPIMutexID()), held_(mgapi_LockAccessMutex(id_, kWaitForever) == kLockDone) {}
    AccessLock(const AccessLock&) = delete;
    AccessLock& operator=(const AccessLock&) = delete;
    ~AccessLock() {
        if (held_) mgapi_UnlockAccessMutex(id_);
    }

private:
    MG_UINT32 id_;
    bool held_;
};

}  // namespace mgapi
