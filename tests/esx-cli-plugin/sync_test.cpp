#include "esx-cli-plugin/common/sync.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "esx-cli-plugin/common/file_semaphore.hpp"
#include "esx-cli-plugin/common/thread.hpp"
#include "tests/harness/system.hpp"

namespace fcplugin {
namespace {

bool FreeForOthers(CMutex& mutex) {
    return std::async(std::launch::async, [&] { return mutex.Lock(0) && mutex.Unlock(); }).get();
}

TEST(Mutex, IsFreeAfterAsManyUnlocksAsLocks) {
    CMutex unnamed;
    CMutex named("name");
    for (const auto& [mutex, timeout] : {std::pair{&unnamed, kInfinite}, {&named, kInfinite}, {&named, 5U}}) {
        EXPECT_TRUE(mutex->Lock(timeout) && mutex->Lock(timeout));
        EXPECT_FALSE(mutex->Unlock());
        EXPECT_FALSE(FreeForOthers(*mutex));
        EXPECT_TRUE(mutex->Unlock());
        EXPECT_TRUE(FreeForOthers(*mutex));
    }
    const CSingleLock held(&unnamed, true);
    EXPECT_FALSE(unnamed.Lock(5));
}

TEST(Wait, ForAllHoldsAllOrNone) {
    CMutex mutex;
    CEvent event(false, true);
    void* const handles[] = {event, mutex};
    EXPECT_EQ(WaitForMultipleObjects(2, handles, true, 5), 258U);
    EXPECT_FALSE(mutex.IsLocked());
    EXPECT_EQ(WaitForMultipleObjects(2, handles, false, 0), 1U);
    mutex.Unlock();
    event.SetEvent();
    EXPECT_EQ(WaitForMultipleObjects(2, handles, true, 5), 0U);
    EXPECT_TRUE(mutex.Unlock());
}

TEST(Event, AutoResetLetsOneThroughAndManualResetAll) {
    CEvent automatic(true, false);
    EXPECT_FALSE(automatic.ResetEvent());
    EXPECT_TRUE(automatic.Lock(0));
    EXPECT_FALSE(automatic.Lock(100));
    EXPECT_TRUE(automatic.Unlock() && automatic.Lock(0));

    CEvent manual(false, true);
    auto waiter = std::async(std::launch::async, [&] { return manual.Lock(kInfinite); });
    manual.SetEvent();
    EXPECT_TRUE(waiter.get() && manual.Lock(0));
    manual.PulseEvent();
    EXPECT_FALSE(manual.Lock(0));
}

TEST(LoopThread, RepeatsUntilDestroyed) {
    NrxCounter runs(0);
    {
        const auto count = [](void* counter) -> void* {
            static_cast<NrxCounter*>(counter)->Increment();
            return nullptr;
        };
        NrxLoopThread loop(count, &runs, 100);
        EXPECT_FALSE(loop.Detach());
        while (runs.GetCount() < 3) std::this_thread::yield();
    }
    EXPECT_EQ(NrxCounter(0).Decrement(), 4294967295U);
}

void* CountRun(void* counter) {
    static_cast<NrxCounter*>(counter)->Increment();
    return nullptr;
}

TEST(LoopThread, StoppedBeforeItsFirstRunNeverRunsItAndEndsAtOnce) {
    NrxCounter runs(0);
    const auto started = std::chrono::steady_clock::now();
    { const NrxLoopThread loop(CountRun, &runs, 100); }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(900));
    EXPECT_EQ(runs.GetCount(), 0U);
}

struct Gate {
    std::promise<void*> seen;
    std::promise<void> release;
};
Gate* gate = nullptr;

void* WaitAtGate(void* self) {
    std::future<void> released = gate->release.get_future();
    gate->seen.set_value(self);
    released.wait();
    return nullptr;
}

TEST(Thread, RunsWithItselfForANullParameterAndIsDetachedOnlyOnce) {
    Gate local;
    gate = &local;
    std::future<void*> seen = local.seen.get_future();
    auto* thread = new NrxThread(WaitAtGate, nullptr);
    EXPECT_EQ(seen.get(), static_cast<void*>(thread));
    EXPECT_TRUE(thread->Detach());
    EXPECT_FALSE(thread->Detach());
    delete thread;  // returns while the thread still waits: a detached thread is not joined
    local.release.set_value();
}

TEST(FileSemaphore, IsSharedThroughItsFile) {
    FileSemaphore* created = semaphore_create("/tmp/semaphore");
    FileSemaphore* opened = semaphore_open("/tmp/semaphore");
    ASSERT_TRUE(created && opened);
    EXPECT_EQ(semaphore_wait(created), 0);
    EXPECT_EQ(opened->count, 0U);
    auto waiter = std::async(std::launch::async, semaphore_wait, opened);
    EXPECT_EQ(semaphore_post(created), 0);
    EXPECT_EQ(waiter.get(), 0);
    EXPECT_EQ(semaphore_close(created, "/tmp/semaphore"), 0);
    EXPECT_EQ(semaphore_open("/tmp/semaphore"), nullptr);
    EXPECT_EQ(semaphore_open(harness::PutFile("/tmp/short", "").c_str()), nullptr);
}

}  // namespace
}  // namespace fcplugin
