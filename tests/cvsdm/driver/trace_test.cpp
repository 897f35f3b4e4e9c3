#include "cvsdm/driver/trace.hpp"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/file.h>
#include <sys/sem.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "cvsdm/driver/semaphores.hpp"
#include "support/file.hpp"
#include "tests/harness/system.hpp"

namespace cvsdm {
namespace {

std::string Traced(const char* mask, const auto& action) {
    if (mask != nullptr) setenv("CV_FCAPI_DEBUG", mask, 1);
    cvfcapi_set_debug_level();
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}

void Work() {
    TraceScope trace("work", 3);
    trace.check(12, "): %s failed. status=");
    trace.event("): ", Hex{9}, " ", Hex{0x2433}, " ", -1);
}

TEST(DebugTrace, TheMaskChoosesTheLines) {
    EXPECT_EQ(Traced(nullptr, Work), "");
    EXPECT_EQ(Traced("6", Work), "work(3): entered.\nwork(3): %s failed. status=12\nwork(3): exiting, status=12\n");
    EXPECT_FALSE(harness::Exists("/var/tmp/libcvsdm.log"));

    EXPECT_EQ(Traced("0x9", Work), "work(3): 9 2433h -1\n");
    EXPECT_THAT(harness::FileContent("/var/tmp/libcvsdm.log"),
                testing::MatchesRegex("[A-Z][a-z]{2} [0-9]{2} [0-9:]{8}: work.3.: 9 2433h -1\n"));
}

TEST(DebugTrace, MovesItsLogToThePreviousCopyOncePastItsLimit) {
    const std::string past((std::size_t{1} << 20) + 1, 'x');
    harness::PutFile("/var/tmp/libcvsdm.log", past);
    Traced("0x9", Work);
    EXPECT_EQ(harness::FileContent("/var/tmp/libcvsdm_prev.log"), past);
    EXPECT_THAT(harness::FileContent("/var/tmp/libcvsdm.log"), testing::MatchesRegex("[A-Z][a-z]{2} [^x]*\n"));
}

// Anyone who may read the log may hold its lock: the trace of a process, whichever of its threads writes, waits for it
// once, then goes on where the log is.
TEST(DebugTrace, ALockThatAnotherHoldsOnItsLogDelaysTheTraceOnce) {
    constexpr int kThreads = 4;
    constexpr int kLinesEach = 5;
    const std::string past((std::size_t{1} << 20) + 1, 'x');
    const std::string log = harness::PutFile("/var/tmp/libcvsdm.log", past);
    const support::UniqueFd reader(open(log.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(flock(reader.get(), LOCK_EX), 0);
    const auto slept = harness::Slept();
    Traced("0x3", [] {
        std::vector<std::jthread> threads;
        for (int thread = 0; thread < kThreads; ++thread) {
            threads.emplace_back([] {
                for (int line = 0; line < kLinesEach; ++line) Trace("work").info(": done.");
            });
        }
    });
    EXPECT_LT(harness::Slept() - slept, std::chrono::seconds(2));  // a moment is a second
    const std::string content = harness::FileContent(log);
    ASSERT_TRUE(content.starts_with(past));
    EXPECT_EQ(std::ranges::count(content, '\n'), kThreads * kLinesEach);
    EXPECT_FALSE(harness::Exists("/var/tmp/libcvsdm_prev.log"));
}

TEST(DebugTrace, WritesANumberInItsBase) {
    constexpr std::uint64_t kLargest = ~std::uint64_t{0};
    struct Case {
        std::uint64_t number;
        unsigned base;
        std::string text;
    };
    const Case cases[] = {
        {10, 16, "Ah"},
        {9, 16, "9"},
        {0x2433, 16, "2433h"},
        {0, 16, "0"},
        {kLargest, 16, "FFFFFFFFFFFFFFFFh"},
        {255, 10, "255"},
        {0, 10, "0"},
        {kLargest, 10, "18446744073709551615"},
        {8, 8, "10"},
        {0755, 8, "755"},
        {5, 2, "101"},
        {kLargest, 2, std::string(64, '1')},
        {35, 15, "25"},
        // No digits for these.
        {35, 17, ""},
        {35, 1, ""},
        {35, 0, ""},
    };
    for (const auto& [number, base, text] : cases) {
        EXPECT_EQ(cvfcapi_dbg_output_number(number, base), text) << number << " in base " << base;
    }
}

TEST(DebugTrace, ALongLineGoesOutInPieces) {
    EXPECT_EQ(Traced("2", [] { cvfcapi_dbg_print("", std::string(300, 'x'), 0, 0, false); }), std::string(251, 'x'));
}

TEST(DebugTrace, DumpsInColumns) {
    const uint8_t bytes[] = {0x1F, 5, 0xA, 0, 1, 2, 3, 4, 0xFF};
    const std::string rule(42, '-');
    EXPECT_THAT(Traced("2", [&] { cvfcapi_dbg_dump("", std::span(bytes).first(3)); }),
                testing::HasSubstr("-\n1Fh   5    Ah  \n-"));
    EXPECT_EQ(
        Traced("2", [&] { cvfcapi_dbg_dump("words", bytes, 32); }),
        "words\n       0          4          8          Ch\n" + rule + "\n   A051Fh   4030201h  \n" + rule + "\n");
    EXPECT_EQ(Traced("2", [&] { cvfcapi_dbg_dump("odd", bytes, 12); }), "odd\n");
}

TEST(DebugTrace, SurvivesTheLossOfItsSemaphore) {
    const auto action = [] {
        semctl(api_dbg_sem_id, 0, IPC_RMID);
        Trace("work").info(": done.");
    };
    EXPECT_EQ(Traced("2", action),
              "cvfcapi_sem_wait: WARNING - semaphore wait operation failed. errno=22\nwork: done.\n");
}

}  // namespace
}  // namespace cvsdm
