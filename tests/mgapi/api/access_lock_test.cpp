/*
 * Checks the lock against the kernel's own view of the two System V semaphores behind it. A free
 * lock reads (1, 1000); its holder takes the first down to 0, and each hold takes one off the
 * second, so two nested holds read (0, 998). The tests look the set up by its fixed key, and cover
 * nesting, other threads, permissions, the death of a holder, contention and a destroyed set.
 */
#include "mgapi/access_lock.hpp"

#include <gtest/gtest.h>
#include <sys/sem.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <thread>

namespace mgapi {
namespace {

constexpr uint32_t kKey = 0x43733F61;  // zlib's CRC-32 of "MGAPIMutexKey"

// Flags of 0 make semget look the set up without creating it, so it must exist by now; without a
// set both values read -1.
std::pair<int, int> Semaphores() {
    const int set = semget(static_cast<key_t>(kKey), 2, 0);
    return {semctl(set, 0, GETVAL), semctl(set, 1, GETVAL)};
}

TEST(AccessLock, NestsForItsHolderAndShutsOutOtherThreads) {
    const MG_UINT32 id = getMGAPIMutexID();
    {
        const AccessLock outer;
        {
            const AccessLock inner;
            EXPECT_EQ(Semaphores(), std::pair(0, 998));
        }
        // std::launch::async puts each call on another thread, where the wait runs out and the
        // unlock is refused. Run deferred, both would act as the holder itself.
        EXPECT_EQ(std::async(std::launch::async, mgapi_LockAccessMutex, id, 30).get(), 1U);
        EXPECT_EQ(std::async(std::launch::async, mgapi_UnlockAccessMutex, id).get(), 1U);
        EXPECT_EQ(Semaphores(), std::pair(0, 999));
    }
    EXPECT_EQ(Semaphores(), std::pair(1, 1000));
    EXPECT_EQ(mgapi_UnlockAccessMutex(id), 1U);
    EXPECT_EQ(Semaphores(), std::pair(1, 1000));
}

// Only root may take the lock: nobody else may alter the set, and a set that others may alter is not used. (The
// sandbox maps no other user, so a set that another user owns cannot be planted here.)
TEST(AccessLock, IsASetOfItsOwnThatNobodyElseMayAlter) {
    getMGAPIMutexID();
    semid_ds status{};
    ASSERT_EQ(semctl(semget(static_cast<key_t>(kKey), 2, 0), 0, IPC_STAT, &status), 0);
    EXPECT_EQ(status.sem_perm.mode & 0777, 0644U);

    const auto planted = [](key_t key, uid_t owner, unsigned short mode) {
        const int set = semget(key, 2, IPC_CREAT | IPC_EXCL | 0600);
        semid_ds changed{};
        semctl(set, 0, IPC_STAT, &changed);
        changed.sem_perm.uid = owner;
        changed.sem_perm.mode = mode;
        EXPECT_EQ(semctl(set, 0, IPC_SET, &changed), 0);
        return set;
    };
    planted(0x5EED0002, geteuid(), 0666);
    EXPECT_EQ(mgapi_CreateAccessMutex2(0x5EED0002), -1) << "a set that anybody may alter";
    const int own = planted(0x5EED0003, geteuid(), 0644);
    EXPECT_EQ(mgapi_CreateAccessMutex2(0x5EED0003), own);
}

TEST(AccessLock, IsFreedByTheEndOfItsHolder) {
    int taken[2];
    ASSERT_EQ(pipe(taken), 0);
    const pid_t child = fork();
    if (child == 0) {
        const AccessLock lock;
        // The byte goes out only after the lock is taken, so the parent's read means that it is
        // held. SIGKILL runs no destructor, so the child cannot release the lock itself.
        if (write(taken[1], "", 1) == 1) pause();
        _exit(1);
    }
    char byte = 0;
    ASSERT_EQ(read(taken[0], &byte, 1), 1);
    EXPECT_EQ(mgapi_LockAccessMutex(getMGAPIMutexID(), 20), 1U);
    kill(child, SIGKILL);
    EXPECT_EQ(mgapi_LockAccessMutex(getMGAPIMutexID(), kWaitForever), 0U);
    waitpid(child, nullptr, 0);
}

TEST(AccessLock, LetsOneThreadInAtATime) {
    getMGAPIMutexID();
    int total = 0;
    std::vector<std::jthread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            for (int round = 0; round < 50; ++round) {
                const AccessLock lock;
                // Reading, yielding and then writing back leaves room for a lost update, which
                // would keep 4 threads of 50 rounds from reaching 200.
                const int seen = total;
                std::this_thread::yield();
                total = seen + 1;
            }
        });
    }
    threads.clear();
    EXPECT_EQ(total, 200);
    EXPECT_EQ(Semaphores(), std::pair(1, 1000));
}

TEST(AccessLock, DoesNotWaitForASetThatIsGone) {
    const MG_UINT32 id = getMGAPIMutexID();
    ASSERT_EQ(mgapi_DestroyAccessMutex(id), 0U);
    EXPECT_EQ(mgapi_LockAccessMutex(id, kWaitForever), 1U);
}

}  // namespace
}  // namespace mgapi
