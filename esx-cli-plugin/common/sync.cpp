#include "esx-cli-plugin/common/sync.hpp"

#include <cerrno>
#include <chrono>
#include <optional>
#include <span>
#include <vector>

#include "esx-cli-plugin/common/debug_log.hpp"
#include "support/clock.hpp"
#include "support/scope_exit.hpp"

namespace fcplugin {
namespace {

constexpr std::chrono::milliseconds kPollPause{1};

std::thread::id Self() { return std::this_thread::get_id(); }

std::optional<unsigned> AcquireAny(std::span<void* const> handles) {
    for (unsigned index = 0; index < handles.size(); ++index) {
        if (WaitForSingleObject(handles[index], 0) == kWaitAcquired) return index;
    }
    return std::nullopt;
}

std::optional<unsigned> AcquireAll(std::span<void* const> handles) {
    std::vector<CSyncObject*> acquired;
    for (void* handle : handles) {
        if (WaitForSingleObject(handle, 0) == kWaitAcquired) acquired.push_back(static_cast<CSyncObject*>(handle));
    }
    if (acquired.size() == handles.size()) return kWaitAcquired;
    for (CSyncObject* object : acquired) object->Unlock();
    return std::nullopt;
}

}  // namespace

bool CSyncObject::IsLocked() {
    if (!Lock(0)) return true;
    Unlock();
    return false;
}

void CSyncObject::PrintMemory(const char* prefix) const { const MemoryDump dump(prefix, "CSyncObject", *this); }

// Re-entry is counted here, so the mutex underneath need not be recursive.
CMutex::CMutex(const char* /*name*/) : named_(true) {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    if (pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED) == 0) {
        pthread_mutex_init(&m_mutex, &attributes);
    }
    pthread_mutexattr_destroy(&attributes);
}

CMutex::~CMutex() { pthread_mutex_destroy(&m_mutex); }

bool CMutex::reenter() {
    const std::lock_guard access(m_accessMutex);
    if (owner_ != Self()) return false;
    ++m_uLockCount;
    return true;
}

bool CMutex::tryInTurn(unsigned timeout) {
    std::unique_lock access(m_accessMutex);
    const auto place = m_trylockQueue.insert(m_trylockQueue.end(), Self());
    const support::ScopeExit leaveQueue([&] { m_trylockQueue.erase(place); });
    for (unsigned pauses = 0;; ++pauses) {
        const int status = place == m_trylockQueue.begin() ? pthread_mutex_trylock(&m_mutex) : EBUSY;
        if (status != EBUSY || pauses == timeout) return status == 0;
        access.unlock();
        support::Sleep(kPollPause);
        access.lock();
    }
}

bool CMutex::Lock(unsigned timeout) {
    const bool unlimited = timeout == kInfinite;
    if ((unlimited || named_) && reenter()) return true;
    if (!(unlimited ? pthread_mutex_lock(&m_mutex) == 0 : tryInTurn(timeout))) return false;
    const std::lock_guard access(m_accessMutex);
    owner_ = Self();
    m_uLockCount = 1;
    return true;
}

bool CMutex::Unlock() {
    const std::lock_guard access(m_accessMutex);
    if (owner_ != Self() || --m_uLockCount > 0) return false;
    owner_ = {};
    pthread_mutex_unlock(&m_mutex);
    return true;
}

bool CMutex::IsLocked() {
    const std::lock_guard access(m_accessMutex);
    return owner_ != std::thread::id();
}

void CMutex::PrintMemory(const char* prefix) const {
    const MemoryDump dump(prefix, "CMutex", *this);
    dump.scalar("m_uLockCount", m_uLockCount);
    dump.field("m_trylockQueue", m_trylockQueue);
    dump.field("m_accessMutex", m_accessMutex);
    dump.field("m_mutex", m_mutex);
}

bool CEvent::Lock(unsigned timeout) {
    std::unique_lock lock(m_mutex);
    if (m_bSignalled) {
        m_bSignalled = m_bManualReset;
    } else {
        // Each waiter waits for its own release, so that a wake-up that no signal made lets nobody through.
        bool released = false;
        waiters_.push_back(&released);
        const auto isReleased = [&] { return released; };
        if (timeout == kInfinite) {
            m_cond.wait(lock, isReleased);
        } else if (!m_cond.wait_for(lock, std::chrono::milliseconds(timeout), isReleased)) {
            waiters_.remove(&released);
            return false;
        }
    }
    m_ownerThread = Self();
    return true;
}

// An auto-reset event that releases a waiter is used up by it.
void CEvent::signal() {
    m_bSignalled = true;
    while (m_bSignalled && !waiters_.empty()) {
        *waiters_.front() = true;
        waiters_.pop_front();
        m_bSignalled = m_bManualReset;
    }
    m_cond.notify_all();
}

bool CEvent::Unlock() {
    const std::lock_guard lock(m_mutex);
    if (m_bManualReset || m_ownerThread != Self()) return false;
    m_ownerThread = {};
    signal();
    return true;
}

bool CEvent::IsLocked() {
    const std::lock_guard lock(m_mutex);
    return m_ownerThread != std::thread::id();
}

bool CEvent::SetEvent() {
    const std::lock_guard lock(m_mutex);
    signal();
    return true;
}

bool CEvent::ResetEvent() {
    const std::lock_guard lock(m_mutex);
    if (m_bManualReset) m_bSignalled = false;
    return m_bManualReset;
}

bool CEvent::PulseEvent() {
    const std::lock_guard lock(m_mutex);
    signal();
    m_bSignalled = false;
    return true;
}

void CEvent::PrintMemory(const char* prefix) const {
    const MemoryDump dump(prefix, "CEvent", *this);
    dump.field("m_mutex", m_mutex);
    dump.field("m_cond", m_cond);
    dump.field("m_ownerThread", m_ownerThread);
    dump.scalar("m_bSignalled", m_bSignalled);
    dump.scalar("m_bManualReset", m_bManualReset);
}

CSingleLock::CSingleLock(CSyncObject* object, bool initialLock) : m_pObject(object) {
    if (initialLock) Lock(0);
}

bool CSingleLock::Lock(unsigned timeout) {
    if (m_bLockedObj) return false;
    m_bLockedObj = m_pObject->Lock(timeout);
    return m_bLockedObj;
}

bool CSingleLock::Unlock() {
    if (m_bLockedObj) m_bLockedObj = !m_pObject->Unlock();
    return !m_bLockedObj;
}

void CSingleLock::PrintMemory(const char* prefix) const {
    const MemoryDump dump(prefix, "CSingleLock", *this);
    dump.field("m_pObject", m_pObject);
    dump.scalar("m_bLockedObj", m_bLockedObj);
}

unsigned WaitForSingleObject(void* handle, unsigned timeout) {
    // A null handle is a failed wait, not a call through nothing.
    if (handle == nullptr) return kWaitFailed;
    try {
        return static_cast<CSyncObject*>(handle)->Lock(timeout) ? kWaitAcquired : kWaitTimeout;
    } catch (...) {
        return kWaitFailed;
    }
}

unsigned WaitForMultipleObjects(unsigned count, void* const* handles, bool waitAll, unsigned timeout) {
    const std::span objects(handles, count);
    for (unsigned passes = 1;; ++passes) {
        if (const auto result = waitAll ? AcquireAll(objects) : AcquireAny(objects)) return *result;
        if (timeout != kInfinite && passes >= timeout) return kWaitTimeout;
        support::Sleep(kPollPause);
    }
}

cmutex* new_cmutex() { return new CMutex; }

cmutex* new_named_cmutex(const char* name) { return new CMutex(name); }

void delete_cmutex(cmutex* mutex) { delete static_cast<CMutex*>(mutex); }

bool cmutex_lock(cmutex* mutex, unsigned timeout) {
    return mutex != nullptr && static_cast<CMutex*>(mutex)->Lock(timeout);
}

bool cmutex_unlock(cmutex* mutex) { return mutex != nullptr && static_cast<CMutex*>(mutex)->Unlock(); }

}  // namespace fcplugin
