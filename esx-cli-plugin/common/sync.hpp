// Locks and events in the manner of Win32. Time-outs are in milliseconds.
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <thread>

namespace fcplugin {

/// The time-out that waits without limit.
inline constexpr unsigned kInfinite = 0xFFFFFFFF;

// Results of the wait functions.
inline constexpr unsigned kWaitAcquired = 0;
inline constexpr unsigned kWaitFailed = 255;
inline constexpr unsigned kWaitTimeout = 258;

class CSyncObject {
public:
    CSyncObject() = default;
    CSyncObject(const CSyncObject&) = delete;
    CSyncObject& operator=(const CSyncObject&) = delete;
    virtual ~CSyncObject() = default;

    virtual bool Lock(unsigned timeout) = 0;
    virtual bool Unlock() = 0;
    /// Finds out by trying the lock.
    virtual bool IsLocked();
    virtual void PrintMemory(const char* prefix) const;

    /// The object's handle for the wait functions.
    operator void*() { return this; }
};

/// The handle of a CMutex in the free functions below.
class cmutex {};

/// A mutex that its owner may lock again without limit. Timed waiters get it in the order in which they asked.
class CMutex : public CSyncObject, public cmutex {
public:
    CMutex() = default;
    /// A process-shared mutex that also lets a timed Lock of its owner through. The name itself is not used.
    explicit CMutex(const char* name);
    ~CMutex() override;

    bool Lock(unsigned timeout) override;
    /// True only when this call left the mutex free.
    bool Unlock() override;
    bool IsLocked() override;
    void PrintMemory(const char* prefix) const override;

private:
    bool reenter();
    bool tryInTurn(unsigned timeout);

    unsigned m_uLockCount = 0;
    std::thread::id owner_;
    std::list<std::thread::id> m_trylockQueue;
    std::mutex m_accessMutex;  ///< guards the three fields above
    pthread_mutex_t m_mutex = PTHREAD_MUTEX_INITIALIZER;
    bool named_ = false;
};

class CCriticalSection : public CMutex {
public:
    /// Always waits without limit.
    bool Lock(unsigned) override { return CMutex::Lock(kInfinite); }
};

class CEvent : public CSyncObject {
public:
    CEvent(bool initiallySignalled, bool manualReset) : m_bSignalled(initiallySignalled), m_bManualReset(manualReset) {}

    /// Waits for the event. Passing resets it, unless it is a manual-reset event.
    bool Lock(unsigned timeout) override;
    /// Lets the thread that last passed an auto-reset event signal it again; false for anyone else.
    bool Unlock() override;
    /// Whether a thread has passed and not unlocked.
    bool IsLocked() override;
    void PrintMemory(const char* prefix) const override;

    /// Releases every waiter of a manual-reset event, otherwise one.
    bool SetEvent();
    /// False, and no change, for an auto-reset event.
    bool ResetEvent();
    /// Releases waiters as SetEvent does and leaves the event unsignalled.
    bool PulseEvent();

private:
    void signal();

    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::thread::id m_ownerThread;
    bool m_bSignalled;
    const bool m_bManualReset;
    std::list<bool*> waiters_;  ///< the "released" flag of each thread that still waits, so that no pulse is lost
};

inline bool SetEvent(CEvent& event) { return event.SetEvent(); }
inline bool ResetEvent(CEvent& event) { return event.ResetEvent(); }

/// Holds a lock at most once, and until the end of its scope at the latest.
class CSingleLock {
public:
    /// With `initialLock`, makes one attempt without waiting.
    CSingleLock(CSyncObject* object, bool initialLock);
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;
    virtual ~CSingleLock() { Unlock(); }

    /// False without trying when it holds the lock already.
    bool Lock(unsigned timeout);
    /// True when it no longer holds the lock.
    bool Unlock();
    /// Whether it, or anyone else, holds the lock.
    bool IsLocked() { return m_bLockedObj || m_pObject->IsLocked(); }
    virtual void PrintMemory(const char* prefix) const;

private:
    CSyncObject* m_pObject;
    bool m_bLockedObj = false;
};

/// Locks the object: kWaitAcquired, kWaitTimeout, or kWaitFailed when its Lock threw.
unsigned WaitForSingleObject(void* handle, unsigned timeout);

/// Tries the objects once a millisecond. Returns the index of the first one acquired or, with `waitAll`,
/// 0 once all were acquired in one pass; kWaitTimeout, holding none, when the time is up.
unsigned WaitForMultipleObjects(unsigned count, void* const* handles, bool waitAll, unsigned timeout);

// A null mutex is ignored, or gives false.
cmutex* new_cmutex();
cmutex* new_named_cmutex(const char* name);
void delete_cmutex(cmutex* mutex);
bool cmutex_lock(cmutex* mutex, unsigned timeout);
bool cmutex_unlock(cmutex* mutex);

inline bool ReleaseMutex(CMutex& mutex) { return mutex.Unlock(); }

}  // namespace fcplugin
