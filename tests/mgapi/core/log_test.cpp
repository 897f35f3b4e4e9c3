#include "mgapi/core/log.hpp"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include "mgapi/common/src/cli/option_state.hpp"
#include "mgapi/core/config.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/log_file.hpp"
#include "mgapi/core/memory.hpp"
#include "mgapi/core/profiler.hpp"
#include "mgapi/core/time.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/planted.hpp"
#include "tests/harness/system.hpp"

namespace mgapi {
namespace {

using harness::FileContent;
using harness::LibraryLog;
using testing::ElementsAre;
using testing::MatchesRegex;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

constexpr char kLog[] = "/var/tmp/mgapi.log";

TEST(LogFile, StartsEmptyAndKeepsThePreviousRun) {
    harness::PutFile(kLog, "last run\n");
    harness::PutFile("/var/tmp/mgapi_prev.log", "the run before\n");
    SetCoreEnableDebugMessage(1);
    TcliDebug("dropped: the file has no name yet");

    InitializeLogMessageFile();
    EXPECT_EQ(RenameLogFile(messagesfile, oldmessagesfile), 0);
    OpenCoreMessagesFile();
    TCLILogMessage(kLogWarning, "%d%%", 50);
    SetCoreEnableDebugMessage(0);
    TcliDebug("dropped: switched off");
    LogMessage(7, "other");

    EXPECT_EQ(FileContent(kLog), "Warning: 50%\nUnknown: other\n");
    EXPECT_EQ(FileContent("/var/tmp/mgapi_prev.log"), "last run\n");
    EXPECT_EQ(RenameLogFile("/var/tmp/absent", "/var/tmp/other"), 0);
}

// Whatever somebody planted at either name stays as it was, and so does the log beside it.
TEST(LogFile, MovesOnlyARegularFileOfItsOwnOntoNothingButOneOfItsOwn) {
    InitializeLogMessageFile();
    for (const std::string& planted : {messagesfile, oldmessagesfile}) {
        for (const harness::Plant plant :
             {harness::Plant::Link, harness::Plant::Folder, harness::Plant::OtherUsersFile}) {
            SCOPED_TRACE(planted + ": " + harness::NameOf(plant));
            for (const std::string& name : {messagesfile, oldmessagesfile}) harness::Unplant(name);
            harness::PutFile(kLog, "last run\n");
            harness::PutFile(oldmessagesfile, "the run before\n");
            if (!harness::PlantAt(planted, plant)) continue;  // the machine lends no file of another user
            const std::string current = harness::Describe(kLog);
            const std::string previous = harness::Describe(oldmessagesfile);

            EXPECT_EQ(RenameLogFile(messagesfile, oldmessagesfile), -1);
            EXPECT_EQ(harness::Describe(kLog), current);
            EXPECT_EQ(harness::Describe(oldmessagesfile), previous);
        }
    }
    // With no log to move, one planted at the previous name is still left alone.
    for (const std::string& name : {messagesfile, oldmessagesfile}) harness::Unplant(name);
    ASSERT_TRUE(harness::PlantAt(oldmessagesfile, harness::Plant::Link));
    EXPECT_EQ(RenameLogFile(messagesfile, oldmessagesfile), 0);
    EXPECT_EQ(harness::Describe(oldmessagesfile), "link to /etc/victim: precious\n");
}

TEST(LogFile, FollowsNoPlantedLink) {
    harness::PutFile("/etc/victim", "precious\n");
    ASSERT_EQ(symlink("/etc/victim", kLog), 0);
    harness::StartLibraryLog();
    TcliDebug("text");
    SetLogFileName(kLog);
    EXPECT_EQ(TCLIInitializeLogFile("a+"), 1);
    EXPECT_EQ(FileContent("/etc/victim"), "precious\n");
}

TEST(Log, LevelledCallsAreGatedAndPrefixed) {
    harness::StartLibraryLog();
    gTraceLevel = kTraceWarning;
    LogError("a.c", 1, "gated");
    LogInfo("a.c", 1, "gated");
    LogWarning("dir/100%s.c", 7, "%s", "%n");
    LogDebug(nullptr, 0, "always");
    EXPECT_THAT(LibraryLog(), MatchesRegex("Warning: ..:..:..\\.[0-9]{3}:100%s.c\\(0007\\):%n\n"
                                           "Debug: ..:..:..\\.[0-9]{3}:always\n"));
}

// A line holds 511 characters of text: a message of 400 is written whole, and only a longer one is cut.
TEST(Log, ALongMessageIsWrittenWholeUpToTheLineLimit) {
    harness::StartLibraryLog();
    LogDebug("src/a.c", 12, "%s", std::string(400, 'm').c_str());
    LogInfo(nullptr, 0, "%s", std::string(600, 'n').c_str());
    EXPECT_THAT(LibraryLog(), MatchesRegex("Debug: ..:..:..\\.[0-9]{3}:a.c\\(0012\\):m{400}\n"
                                           "Info: ..:..:..\\.[0-9]{3}:n{498}\n"));
}

// A levelled call's line with its prefix cannot be built: the line says so in place of the message. Every other
// line, and that replacement, is built on the stack, so each is written whole also when no memory is left.
TEST(Log, WithoutMemoryALevelledLineSaysSoAndTheOthersAreWrittenWhole) {
    harness::StartLibraryLog();
    const std::string longText(400, 'm');
    {
        const harness::AllocationFailures failures([](size_t) { return true; });
        EXPECT_NO_THROW(LogError("a.c", 1, "%s", longText.c_str()));
        EXPECT_NO_THROW(LogWarning("a.c", 1, "%s", longText.c_str()));
        EXPECT_NO_THROW(LogInfo("a.c", 1, "%s", longText.c_str()));
        EXPECT_NO_THROW(LogDebug(nullptr, 1, "%s", longText.c_str()));
        EXPECT_NO_THROW(LogMessage(kLogInfo, "%s", longText.c_str()));
        EXPECT_NO_THROW(OSSLogMessage2(kLogWarning, longText.c_str()));
        EXPECT_NO_THROW(TcliDebug("%s", longText.c_str()));
        EXPECT_NO_THROW(TCLILogMessage(kLogError, "%s", longText.c_str()));
        for (void (*log)(const char*, ...) : {CoreDebug, CoreInfo, CoreWarning, CoreError}) {
            EXPECT_NO_THROW(log("%s", longText.c_str()));
        }
    }
    const std::string shortText = longText.substr(0, 255);
    EXPECT_EQ(LibraryLog(),
              "Error: mgapiReFormat Failed\nWarning: mgapiReFormat Failed\nInfo: mgapiReFormat Failed\n"
              "Debug: mgapiReFormat Failed\nInfo: " +
                  longText + "\nWarning: " + longText + "\nDebug: " + shortText + "\nError: " + shortText + "\n");
}

TEST(Profiler, TimesCallsAndRecoversFromMissingExits) {
    harness::StartLibraryLog();
    ProfilerEnterFunction("A");
    ProfilerEnterFunction("B");
    cvmsleep(2000);
    ProfilerExitFunction2("A", -3);
    ProfilerExitFunction("B");
    EXPECT_THAT(LibraryLog(), MatchesRegex("Profile: PROFILER ENTER FUNCTION A\n"
                                           "Profile: PROFILER ENTER FUNCTION B\n"
                                           "Profile: PROFILER ERROR - A expected at top of stack, B found instead\n"
                                           "Profile: PROFILER EXIT FUNCTION A [2-9][0-9]{3} ms  status=-3\n"
                                           "Profile: PROFILER ERROR - B not found in stack\n"));
}

// An entry that cannot be kept is dropped; the call's exit finds nothing, and the calls after it are timed again.
TEST(Profiler, WithoutMemoryForAnEntryLosesOnlyThatCall) {
    harness::StartLibraryLog();
    {
        const harness::AllocationFailures failures([](size_t) { return true; });
        // A name too long to be kept without memory of its own, whatever room earlier calls left in the stack.
        EXPECT_NO_THROW(ProfilerEnterFunction("MGAPI_GetAdapterList"));
    }
    ProfilerExitFunction("MGAPI_GetAdapterList");
    ProfilerEnterFunction("B");
    ProfilerExitFunction("B");
    EXPECT_THAT(LibraryLog(), MatchesRegex("Profile: PROFILER ENTER FUNCTION MGAPI_GetAdapterList\n"
                                           "Profile: PROFILER ERROR - MGAPI_GetAdapterList not found in stack\n"
                                           "Profile: PROFILER ENTER FUNCTION B\n"
                                           "Profile: PROFILER EXIT FUNCTION B [0-9]+ ms\n"));
}

// A profiler line holds at most 255 characters; the name kept for the exit is cut at 127.
TEST(Profiler, CutsItsLinesAndNames) {
    harness::StartLibraryLog();
    const std::string name(300, 'n');
    ProfilerEnterFunction(name.c_str());
    ProfilerExitFunction(name.substr(0, 127).c_str());
    const std::string enter = "PROFILER ENTER FUNCTION " + name;
    EXPECT_THAT(LibraryLog(), MatchesRegex("Profile: " + enter.substr(0, 255) + "\n" +
                                           "Profile: PROFILER EXIT FUNCTION n{127} [0-9]+ ms\n"));
}

TEST(Time, CarriesAndBorrowsSeconds) {
    CV_REALTIME_T later{10, 800'000'000};
    CV_REALTIME_T earlier{10, 100'000'000};
    cvIncRTime(later, 1500);
    cvIncRTime(earlier, -900);
    EXPECT_EQ(cvCompRTime(later, {12, 300'000'000}), 0);
    EXPECT_EQ(cvCompRTime(earlier, {9, 200'000'000}), 0);
    EXPECT_LT(cvCompRTime(earlier, later), 0);
    EXPECT_EQ(cvMSDiffRTime(later, earlier), 3100U);
    EXPECT_THAT(CoreGetTimestamp(256 + 1), MatchesRegex("..:..:.."));
}

TEST(Memory, WarnsOfMisuseAndClearsAResizedBlock) {
    const harness::ConsoleCapture console;
    EXPECT_EQ(CoreZMalloc(0), nullptr);
    CoreFree(nullptr);
    EXPECT_THAT(console.coreMessages(),
                ElementsAre("Warning: CoreMalloc: Attempted to allocate ZERO bytes - returning NULL...",
                            "Warning: CoreFree: Attempted to free NULL pointer..."));

    void* block = CoreRMalloc(std::memset(CoreMalloc(4), 0xFF, 4), 8);
    EXPECT_EQ(*static_cast<uint64_t*>(block), 0U);
    CoreFree(block);
}

TEST(Console, TheLibrarysOwnSinksPrintOnlyCoreMessages) {
    const auto own = [](const char* name) { return dlsym(RTLD_NEXT, name); };
    CaptureStdout();
    CaptureStderr();
    reinterpret_cast<decltype(&tcfxPrint)>(own("tcfxPrint"))("line");
    reinterpret_cast<decltype(&tcfxPrint)>(own("tcfxDiagnosticsPrint"))("piece");
    reinterpret_cast<decltype(&CoreLogMessage)>(own("CoreLogMessage"))(7, "n=%d", 1);
    reinterpret_cast<decltype(&CoreLogMessage)>(own("CoreLogMessage"))(kLogError, "bad");
    EXPECT_EQ(GetCapturedStdout(), "Unknown: n=1\n");
    EXPECT_EQ(GetCapturedStderr(), "Error: bad\n");
}

TEST(Console, ModesDecideWhatIsPrinted) {
    SetLogFileName("/var/tmp/console");
    ASSERT_EQ(TCLIInitializeLogFile("w"), 0);
    const auto printAll = [] {
        for (const int type : {kLogPlain, kLogInfo, kLogError, kLogDebug}) TcliPrint(type, "%d;", type);
        debugPrint(3, "hidden");
    };
    printAll();
    bXmlOutPut = 1;
    printAll();
    SetDisplayMode(1);
    printAll();
    bSysLog = 1;
    printAll();
    EXPECT_EQ(FileContent("/var/tmp/console"), "0;Info: 1;Error: 3;0;Error: 3;0;Error: 3;");
}

// The console's calls are log calls too: without memory they print what they can and never throw.
TEST(Console, WithoutMemoryNothingThrows) {
    const std::string longText(300, 'c');
    CaptureStdout();
    {
        const harness::AllocationFailures failures([](size_t) { return true; });
        EXPECT_NO_THROW(CorePrint(kLogInfo, "%s", longText.c_str()));
        EXPECT_NO_THROW(TcliPrint(kLogInfo, "%s", longText.c_str()));
        EXPECT_NO_THROW(PrintMessage(kLogInfo, longText.c_str()));
        EXPECT_NO_THROW(TCLIMenuLogMessage(kLogInfo, "%s", longText.c_str()));
        EXPECT_NO_THROW(debugPrint(1, "%s", longText.c_str()));
        EXPECT_NO_THROW(EXPECT_EQ(CV_Unicode_StdPrint("%s", longText.c_str()), 300));
        EXPECT_EQ(CV_Unicode_StdPrint("%c", 0), 1);
    }
    // Only the core's dated line (its date is a short text) and the plain print reach the console: the others need
    // memory for their type name or time.
    EXPECT_THAT(GetCapturedStdout(), MatchesRegex("[0-9]{2}/[0-9]{2}/[0-9]{4}: c{600}"));
}

TEST(Console, HexDumps) {
    const uint8_t bytes[] = {'a', 0x1F, 0x7F, 0x80, ' '};
    const harness::ConsoleCapture console;
    HexDump(bytes);
    EXPECT_EQ(console.diagnostics(),
              "          00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F \n"
              "00000000  61 1F 7F 80 20             a.\x7F. \n"
              "000010  \n");

    CaptureStdout();
    CoreHexDump({});
    CoreSetQuietMode(1);
    CoreHexDump(bytes);
    EXPECT_THAT(GetCapturedStdout(), MatchesRegex("(../../....: +0[0-9A-F] ){16}\n../../....: 000000  \n"));
}

}  // namespace
}  // namespace mgapi
