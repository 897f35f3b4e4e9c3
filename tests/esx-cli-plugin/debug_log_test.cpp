/*
 * Makes log calls and compares what they leave in the log file, in the trace files under /tmp and
 * on the console. The mask dwDbgLevel decides which debug lines are written, while CV_setDebugMode
 * governs the core messages. Both are global and stay as a test sets them, and several tests match
 * or measure the log from its first line. Each test therefore counts on starting with no log, a
 * zero mask and quiet core messages.
 */
#include "esx-cli-plugin/common/debug_log.hpp"

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include "esx-cli-plugin/common/core_messages.hpp"
#include "esx-cli-plugin/common/stopwatch.hpp"
#include "esx-cli-plugin/common/thread.hpp"
#include "support/clock.hpp"
#include "tests/esx-cli-plugin/printed.hpp"
#include "tests/harness/system.hpp"

namespace fcplugin {
namespace {

using testing::ContainsRegex;
using testing::MatchesRegex;

std::string Log() { return harness::FileContent("/var/tmp/plugin_tests.log"); }

// A message is kept if its level shares a bit with the mask, here 12, but its name comes from the
// lowest bit of its own level. Level 5 passes through its bit 4 and is named INFORMATION after its
// bit 1, which the mask lacks.
TEST(DebugLog, FiltersByMaskAndNamesTheLowestBit) {
    NrxDebug::Print("off");
    EXPECT_FALSE(harness::Exists("/var/tmp/plugin_tests.log"));

    dwDbgLevel = 4 | 8;
    NrxDebug::Print(1, "masked");
    NrxDebug::Print(4, "%d%%", 5);
    NrxDebug::Print(5, L"wide %d", 1);
    CV_Print(8, "nameless");
    LinenoLog("/src/a.cpp", 7).Print("tagged");
    const std::string stamp = "[0-9]+/[0-9]+/[0-9]{4} [0-9:]{8}\\.[0-9]{3} CIM Provider ";
    // MatchesRegex must match the whole log, so a line from the masked call would fail it. "DEBUG"
    // and seven spaces are as wide as "INFORMATION" and one.
    EXPECT_THAT(Log(), MatchesRegex(stamp + "DEBUG {7}[0-9]+: 5%\r\n" + stamp + "INFORMATION [0-9]+: wide 1\r\n" +
                                    stamp + " [0-9]+: nameless\r\n" + stamp + "[0-9]+ a.cpp \\(7\\) {15}: tagged\r\n"));
}

// The length counts from "CIM", because the day and month before it vary in width.
TEST(DebugLog, CutsALongLine) {
    dwDbgLevel = 1;
    NrxDebug::Print("%3000s", "x");
    EXPECT_EQ(Log().size() - Log().find("CIM"), 1024U);
}

TEST(DebugLog, TracesTheDurationOfASlowFunction) {
    dwDbgLevel = 1;
    {
        // The trace logs once when built and once when destroyed, so the block must close before
        // the log is read.
        const FunctionTrace trace("slow()");
        support::Sleep(std::chrono::seconds(61));
    }
    // The pattern stops before the last digit of the seconds, which leaves room for a sleep that
    // runs a little long.
    EXPECT_THAT(Log(), ContainsRegex("STARTING slow\\(\\)\r\n.*RETURNING slow\\(\\) \\.\\.\\. elapsed 00:01:0"));
    // 90,061,001 ms is 86,400,000 + 3,600,000 + 60,000 + 1,000 + 1: one day, hour, minute, second
    // and millisecond.
    EXPECT_EQ(DurationText(90'061'001), "1 days 01:01:01.001");
    EXPECT_EQ(DurationText(61'001), "00:01:01.001");
}

std::uint64_t Milliseconds(const timeval& time) {
    constexpr std::uint64_t kPerSecond = 1000;
    constexpr std::uint64_t kMicrosecondsEach = 1000;
    return static_cast<std::uint64_t>(time.tv_sec) * kPerSecond +
           static_cast<std::uint64_t>(time.tv_usec) / kMicrosecondsEach;
}

// The last line that a traced function which waits `wait` logs. The trace counts whole milliseconds of the time of
// day, so a wait of 299 ms counts as 300 when it ends past one more of them: a run counts only when the times around it
// give it exactly the milliseconds that it waited.
std::string ReturnedAfter(std::chrono::milliseconds wait) {
    constexpr int kRuns = 50;
    for (int run = 0; run < kRuns; ++run) {
        const std::uint64_t before = Milliseconds(TimeOfDay());
        {
            const FunctionTrace trace("timed()");
            support::Sleep(wait);
        }
        // The outer times enclose the trace's own, so a trace cannot have counted more than they
        // did.
        if (Milliseconds(TimeOfDay()) - before != static_cast<std::uint64_t>(wait.count())) continue;
        const std::string log = Log();
        // Rejected runs have logged too, so the last match is the one wanted.
        return log.substr(log.rfind("RETURNING"));
    }
    return "no run took exactly as long as it waited";
}

// The limit is inclusive: 299 ms adds nothing to the line and 300 ms adds the duration.
TEST(DebugLog, TracesTheDurationFrom300Milliseconds) {
    dwDbgLevel = 1;
    EXPECT_EQ(ReturnedAfter(std::chrono::milliseconds(299)), "RETURNING timed()\r\n");
    EXPECT_EQ(ReturnedAfter(std::chrono::milliseconds(300)), "RETURNING timed() ... elapsed 00:00:00.300\r\n");
}

// Mode 0 is what turns the messages on. The "%d" inside the argument must come out as it is, which
// shows that the finished text is not formatted again.
TEST(CoreMessages, ArePrintedOnlyWhenNotQuiet) {
    const auto log = [] { CoreLogMessage(100, "x %s", "5%d"); };
    EXPECT_EQ(Printed(log), "");
    CV_setDebugMode(0);
    EXPECT_EQ(Printed(log), "Debug: x 5%d\r\n");
    CVDM_DebugPrint("a", "b");
    EXPECT_EQ(harness::FileContent("/tmp/APILog.txt"), "Debug:\"CVDM_DebugPrint: a : b\n\" \n");
}

TEST(CoreMessages, NameTheirTypeAndAreCutTo255Characters) {
    CV_setDebugMode(0);
    const std::pair<unsigned, std::string> types[] = {{100, "Debug"}, {1, "Info"},    {2, "Warning"},  {3, "Error"},
                                                      {0, "Unknown"}, {4, "Unknown"}, {200, "Unknown"}};
    for (const auto& [type, name] : types) {
        const unsigned messageType = type;
        EXPECT_EQ(Printed([messageType] { CoreLogMessage(messageType, "x %d", 5); }), name + ": x 5\r\n") << type;
    }
    // "Debug: " and 248 characters of the message: the line, CR and LF included, is cut to 255 characters.
    EXPECT_EQ(Printed([] { CoreLogMessage(100, "%s", std::string(300, 'a').c_str()); }),
              "Debug: " + std::string(248, 'a'));
}

TEST(DebugLog, DumpsAnObjectAndEachOfItsFields) {
    dwDbgLevel = 1;
    NrxCounter(7).PrintMemory("pre");
    EXPECT_THAT(Log(), ContainsRegex("pre::NrxCounter at address\\[0x[0-9a-f]+ - 0x10\\]\r\n"));
    EXPECT_THAT(Log(), ContainsRegex("pre::NrxCounter\\.m_uValue\\(7\\) at address\\[0x[0-9a-f]+ - 0x4\\]\\.\r\n"));
}

// Two failures at once: the log cannot be opened, and the working directory no longer exists, so
// getcwd fails as well.
TEST(CoreMessages, TellWhereATraceFileCouldNotBeOpened) {
    ASSERT_EQ(symlink("/nowhere", "/tmp/HashLog.txt"), 0);
    ASSERT_EQ(mkdir("/tmp/gone", 0700), 0);
    ASSERT_EQ(chdir("/tmp/gone"), 0);
    ASSERT_EQ(rmdir("/tmp/gone"), 0);
    testing::internal::CaptureStderr();
    const std::string printed = Printed([] { HashLog("x"); });
    EXPECT_THAT(printed, MatchesRegex("Cannot open HashLog.txt from HashLog errno:  0x[0-9a-f]+, [0-9]+, .+\n"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "getcwd() error: No such file or directory\n");
    // Anything that runs later needs a working directory that exists.
    ASSERT_EQ(chdir("/"), 0);
    unlink("/tmp/HashLog.txt");
}

}  // namespace
}  // namespace fcplugin
