#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <thread>

#include "support/clock.hpp"
#include "tests/harness/system.hpp"

namespace {

using namespace std::chrono_literals;
using support::Clock;

TEST(Sandbox, IsRootOnEsxiUnlessAskedForLinux) {
    EXPECT_EQ(geteuid(), 0U);
    EXPECT_EQ(harness::Run({"uname", "-sr"}).output, "VMkernel 8.0.2\n");
    EXPECT_FALSE(harness::Exists("/etc/os-release"));
    harness::UseLinuxIdentity();
    EXPECT_EQ(harness::Run({"uname", "-s"}).output, "Linux\n");
}

// Any of these waits would outlast the test's time limit if it took its real time.
TEST(Sandbox, TimePassesWithoutBeingSpent) {
    const auto start = Clock::now();
    const time_t startOfDay = time(nullptr);
    support::Sleep(1h);
    EXPECT_GE(Clock::now() - start, 1h);
    EXPECT_GE(time(nullptr) - startOfDay, 3600);

    EXPECT_FALSE(support::StopSignal().waitFor(5s));
    EXPECT_GE(Clock::now() - start, 1h + 5s);

    std::mutex mutex;
    std::unique_lock lock(mutex);
    EXPECT_FALSE(std::condition_variable().wait_for(lock, 1ms, [] { return false; }));
}

/// The first character that standard input holds, or an empty text when it holds none or is closed.
std::string FirstKey() {
    char key = 0;
    return read(STDIN_FILENO, &key, 1) == 1 ? std::string(1, key) : std::string();
}

// What standard input was before, a file or nothing at all, is what it is again afterwards.
TEST(StandardInput, IsPutBackAsItWas) {
    for (const bool wasOpen : {true, false}) {
        SCOPED_TRACE(wasOpen);
        close(STDIN_FILENO);
        if (wasOpen) {
            ASSERT_EQ(open(harness::PutFile("/tmp/before", "b").c_str(), O_RDONLY), STDIN_FILENO);
        }
        {
            const harness::StandardInput input(open(harness::PutFile("/tmp/typed", "t").c_str(), O_RDONLY));
            EXPECT_EQ(FirstKey(), "t");
        }
        EXPECT_EQ(FirstKey(), wasOpen ? "b" : "");
        EXPECT_EQ(fcntl(STDIN_FILENO, F_GETFD) >= 0, wasOpen);
    }
}

TEST(StopSignal, WakesEveryWaiterAndCanBeUsedAgain) {
    support::StopSignal stop;
    for (int round = 0; round < 2; ++round) {
        std::jthread first([&] { EXPECT_TRUE(stop.waitFor(100h)); });
        std::jthread second([&] { EXPECT_TRUE(stop.waitFor(100h)); });
        EXPECT_FALSE(stop.waitFor(500ms));
        stop.requestStop();
        first.join();
        second.join();
        stop.reset();
    }
}

}  // namespace
