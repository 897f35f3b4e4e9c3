#include "support/file.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <future>
#include <latch>
#include <thread>
#include <utility>
#include <vector>

#include "support/process.hpp"
#include "tests/harness/planted.hpp"
#include "tests/harness/system.hpp"

namespace support {
namespace {

using harness::FileContent;
using harness::PutFile;

mode_t ModeOf(const char* path) {
    struct stat status {};
    return stat(path, &status) == 0 ? status.st_mode & 0777 : 0;
}

// What a careless administrator or another user may have left at a name that a command is given.
void PlantEverything() {
    PutFile("victim", "precious");
    ASSERT_EQ(symlink("victim", "symlink"), 0);
    ASSERT_EQ(symlink("nowhere", "dangling"), 0);
    ASSERT_EQ(link("victim", "hardlink"), 0);
    ASSERT_EQ(mkfifo("fifo", 0666), 0);
    ASSERT_EQ(mkdir("folder", 0777), 0);
}

// A path, and the errno that opening it leaves; 0 when it opens.
struct PathAndReason {
    const char* path;
    int reason;
};

TEST(OwnFile, WhateverWasPlantedIsRefusedAndLeftAlone) {
    PlantEverything();

    for (const char* name : {"symlink", "dangling", "hardlink", "fifo", "folder"}) {
        EXPECT_FALSE(OpenOwnFile(name, O_WRONLY | O_CREAT | O_TRUNC)) << name;
        EXPECT_FALSE(ReadOwnTextFile(name)) << name;
        EXPECT_FALSE(AppendToOwnFile(name, "x")) << name;
        EXPECT_FALSE(ReplaceOwnFile(name, "x")) << name;
    }
    EXPECT_EQ(FileContent("victim"), "precious");
    EXPECT_FALSE(harness::Exists("nowhere"));
}

TEST(NamedFile, NothingButARegularFileIsOpenedAndAWriteNeverGoesThroughALink) {
    PlantEverything();
    struct Case {
        const char* path;
        bool readable;  // a named file may be read through a link; it is never written through one
    };
    const Case cases[] = {
        {"symlink", true}, {"dangling", false}, {"hardlink", true},   {"fifo", false},
        {"folder", false}, {"folder/", false},  {"/dev/zero", false}, {"/dev/null", false},
    };
    for (const auto& [path, readable] : cases) {
        EXPECT_EQ(static_cast<bool>(OpenFile(path, O_RDONLY)), readable) << path;
        EXPECT_EQ(static_cast<bool>(ReadTextFile(path)), readable) << path;
        EXPECT_FALSE(OpenFile(path, O_WRONLY | O_CREAT | O_TRUNC)) << path;
        EXPECT_FALSE(OpenFile(path, O_RDWR)) << path;
        EXPECT_FALSE(WriteFile(path, TextBytes("x"))) << path;
        EXPECT_FALSE(OpenStream(path, "a")) << path;
        EXPECT_FALSE(OpenStream(path, "w+")) << path;
    }
    EXPECT_EQ(FileContent("victim"), "precious");
    EXPECT_FALSE(harness::Exists("nowhere"));
}

TEST(NamedFile, AReadIsRefusedWithTheReasonOfWhatItReaches) {
    PlantEverything();
    ASSERT_EQ(symlink("loop", "loop"), 0);
    ASSERT_EQ(symlink("folder", "folderlink"), 0);
    const PathAndReason cases[] = {
        {"victim", 0},
        {"symlink", 0},
        {"./folder/../symlink", 0},
        {"absent", ENOENT},
        {"dangling", ENOENT},
        {"folder/absent", ENOENT},
        {"nowhere/victim", ENOENT},
        {"victim/absent", ENOTDIR},
        {"symlink/", ENOTDIR},
        {"folder", EISDIR},
        {"folder/", EISDIR},
        {"folderlink", EISDIR},
        {"/", EISDIR},
        {"fifo", EINVAL},
        {"/dev/null", EINVAL},
        {"loop", ELOOP},
        {"", ENOENT},
    };
    for (const auto& [path, reason] : cases) {
        errno = 0;
        const UniqueFd fd = OpenFile(path, O_RDONLY);
        EXPECT_EQ(errno, reason) << path;
        ASSERT_EQ(static_cast<bool>(fd), reason == 0) << path;
        if (fd) {
            EXPECT_EQ(fcntl(fd.get(), F_GETFL) & O_NONBLOCK, 0) << path;  // an ordinary descriptor
        }
    }
    EXPECT_EQ(ReadTextFile("symlink"), "precious");
    const auto bytes = ReadFile("hardlink");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(ByteView(*bytes).chars(), "precious");
}

TEST(NamedFile, WhatIsNotARegularFileIsJudgedWithoutBeingOpened) {
    ASSERT_EQ(mkfifo("fifo", 0666), 0);
    ASSERT_EQ(symlink("fifo", "fifolink"), 0);
    const UniqueFd watch(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    ASSERT_TRUE(watch);
    ASSERT_GE(inotify_add_watch(watch.get(), "fifo", IN_OPEN), 0);
    const auto opens = [&] {
        int count = 0;
        alignas(inotify_event) char events[4096];
        for (ssize_t size; (size = read(watch.get(), events, sizeof events)) > 0;) {
            for (ssize_t at = 0; at < size;
                 at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(events + at)->len)
                ++count;
        }
        return count;
    };

    for (const char* path : {"fifo", "fifolink"}) {
        EXPECT_FALSE(OpenFile(path, O_RDONLY)) << path;
        EXPECT_FALSE(ReadTextFile(path)) << path;
        EXPECT_FALSE(OpenFile(path, O_WRONLY | O_APPEND)) << path;
        EXPECT_FALSE(OpenOwnFile(path, O_RDONLY)) << path;
    }
    EXPECT_EQ(opens(), 0);
    EXPECT_TRUE(UniqueFd(open("fifo", O_RDONLY | O_NONBLOCK | O_CLOEXEC)));
    EXPECT_EQ(opens(), 1);  // the watch sees an open
}

TEST(NamedFile, AnOwnFileIsTruncatedOrAppendedToAndANewOneGetsItsMode) {
    ASSERT_TRUE(WriteFile("log", TextBytes("first\n")));
    UniqueFd appended = OpenFile("log", O_WRONLY | O_APPEND);
    ASSERT_TRUE(appended);
    EXPECT_EQ(fcntl(appended.get(), F_GETFL) & O_NONBLOCK, 0);  // the caller gets an ordinary descriptor
    ASSERT_TRUE(WriteAll(appended.get(), TextBytes("second\n")));
    appended.close();
    EXPECT_EQ(FileContent("log"), "first\nsecond\n");

    const UniqueStream stream = OpenStream("log", "a+");
    ASSERT_TRUE(stream);
    std::fputs("third\n", stream.get());
    std::fflush(stream.get());
    EXPECT_EQ(FileContent("log"), "first\nsecond\nthird\n");

    ASSERT_TRUE(WriteFile("log", TextBytes("new")));
    EXPECT_EQ(FileContent("log"), "new");
    EXPECT_TRUE(OpenStream("log", "w"));
    EXPECT_EQ(FileContent("log"), "");

    ASSERT_TRUE(OpenFile("writeonly", O_WRONLY | O_CREAT | O_TRUNC, S_IWUSR));
    EXPECT_EQ(ModeOf("writeonly"), static_cast<mode_t>(S_IWUSR));
    EXPECT_FALSE(OpenStream("log", "q"));
    EXPECT_FALSE(OpenStream("absent", "r"));
    // A missing name is missing to every reader, and made by a writer that creates.
    errno = 0;
    EXPECT_FALSE(OpenFile("absent", O_RDWR));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(OpenFile("absent", O_RDWR | O_CREAT));
}

TEST(NamedFile, TheDescriptorHasTheFlagsOfAPlainOpen) {
    PutFile("log", "first\n");
    for (const int flags : {O_RDONLY, O_WRONLY | O_APPEND, O_RDWR, O_RDWR | O_APPEND | O_CREAT, O_WRONLY | O_NOATIME}) {
        const UniqueFd ours = OpenFile("log", flags);
        const UniqueFd plain(open("log", flags | O_CLOEXEC));
        ASSERT_TRUE(ours && plain) << flags;
        // A write is opened without following its last component, which the descriptor's flags tell too.
        EXPECT_EQ(fcntl(ours.get(), F_GETFL) & ~O_NOFOLLOW, fcntl(plain.get(), F_GETFL)) << flags;
        EXPECT_EQ(fcntl(ours.get(), F_GETFD), FD_CLOEXEC) << flags;
    }
}

TEST(NamedFile, AWriteTakesNoLinkOnTheWayThatOthersCouldHavePlanted) {
    // The working folder is /tmp: everyone may write to it.
    ASSERT_EQ(mkdir("elsewhere", 0755), 0);
    PutFile("elsewhere/victim", "precious");
    ASSERT_EQ(symlink("elsewhere", "planted"), 0);
    ASSERT_EQ(mkdir("mine", 0755), 0);
    ASSERT_EQ(symlink("../elsewhere", "mine/link"), 0);
    // A link of our own is no way around one that others could have planted: where it leads is walked the same way.
    ASSERT_EQ(symlink("../planted", "mine/viaplanted"), 0);
    ASSERT_EQ(symlink("/tmp/planted", "mine/viaplantedabsolute"), 0);
    ASSERT_EQ(mkdir("open", 0755), 0);
    ASSERT_EQ(chmod("open", 0777), 0);
    ASSERT_EQ(symlink("../elsewhere", "open/link"), 0);

    struct Case {
        const char* path;
        bool writable;
    };
    const Case cases[] = {
        {"planted/victim", false},
        {"/tmp/planted/victim", false},
        {"./planted/victim", false},
        {"mine/../planted/victim", false},
        {"open/link/victim", false},
        {"mine/viaplanted/victim", false},
        {"mine/viaplantedabsolute/victim", false},
        {"mine/link/victim", true},
        {"/tmp/mine/link/victim", true},
    };
    for (const auto& [path, writable] : cases) {
        errno = 0;
        EXPECT_EQ(static_cast<bool>(OpenFile(path, O_WRONLY | O_APPEND)), writable) << path;
        EXPECT_EQ(errno, writable ? 0 : ELOOP) << path;
        EXPECT_EQ(static_cast<bool>(OpenOwnFile(path, O_RDONLY)), writable) << path;
        EXPECT_EQ(ReadTextFile(path), "precious") << path;  // a named file is read through any link
        EXPECT_EQ(WriteFile(std::string(path) + ".new", TextBytes("x")), writable) << path;
        EXPECT_EQ(harness::Exists("elsewhere/victim.new"), writable) << path;  // the writable cases come last
    }
}

TEST(NamedFile, AWriteIsRefusedWithTheReasonOfTheFolderOnItsWay) {
    PlantEverything();
    ASSERT_EQ(mkdir("mine", 0755), 0);
    ASSERT_EQ(symlink("../victim", "mine/filelink"), 0);
    ASSERT_EQ(symlink("../nowhere", "mine/dangling"), 0);
    ASSERT_EQ(symlink("../folder", "mine/folderlink"), 0);
    ASSERT_EQ(symlink("folderlink", "mine/chain"), 0);
    ASSERT_EQ(symlink("/tmp/folder", "mine/absolute"), 0);
    ASSERT_EQ(symlink("loop", "mine/loop"), 0);
    const PathAndReason cases[] = {
        {"nowhere/new", ENOENT},
        {"victim/new", ENOTDIR},
        {"fifo/new", ENOTDIR},
        {"mine/filelink/new", ENOTDIR},
        {"mine/dangling/new", ENOENT},
        {"symlink/new", ELOOP},
        {"folder/", EISDIR},
        {"mine/folderlink/new", 0},
        {"mine/../folder/./new", 0},
        {"mine/chain/new", 0},
        {"mine/absolute//new", 0},
        {"mine/loop/new", ELOOP},
        {"/", EISDIR},
        {"", ENOENT},
    };
    for (const auto& [path, reason] : cases) {
        errno = 0;
        const bool written = static_cast<bool>(OpenFile(path, O_WRONLY | O_CREAT));
        EXPECT_EQ(written ? 0 : errno, reason) << path;
    }
    EXPECT_TRUE(harness::Exists("folder/new"));
}

TEST(NamedFile, AnotherUsersFileInASharedFolderIsNotWrittenAndIsNeverOurOwn) {
    ASSERT_EQ(mkdir("private", 0755), 0);
    if (!harness::PutOtherUsersFile("theirs") || !harness::PutOtherUsersFile("private/theirs"))
        GTEST_SKIP() << "this machine lends no file of another user";

    // The working folder, /tmp, is shared: there the file is refused before it is opened.
    errno = 0;
    EXPECT_FALSE(OpenFile("theirs", O_WRONLY | O_APPEND));
    EXPECT_EQ(errno, EPERM);
    EXPECT_FALSE(OpenFile("private/theirs", O_WRONLY | O_APPEND));
    EXPECT_NE(errno, EPERM);  // in a folder of ours only the system's own rules apply
    // Reached through a link of our own, the shared folder is judged as what it is.
    ASSERT_EQ(symlink("..", "private/up"), 0);
    errno = 0;
    EXPECT_FALSE(OpenFile("private/up/theirs", O_WRONLY | O_APPEND));
    EXPECT_EQ(errno, EPERM);
    EXPECT_TRUE(OpenFile("theirs", O_RDONLY));
    for (const char* path : {"theirs", "private/theirs"}) {
        errno = 0;
        EXPECT_FALSE(OpenOwnFile(path, O_RDONLY)) << path;
        EXPECT_EQ(errno, EPERM) << path;
    }
}

TEST(OwnLog, ThePreviousCopyHasPrevBeforeTheExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"/var/tmp/mgapi.log", "/var/tmp/mgapi_prev.log"},
        {"/var/tmp/mgapi-output.log", "/var/tmp/mgapi-output_prev.log"},
        {"/tmp/APILog.txt", "/tmp/APILog_prev.txt"},
        {"/var/tmp/a.b/log", "/var/tmp/a.b/log_prev"},
        {".hidden", ".hidden_prev"},
    };
    for (const auto& [path, previous] : cases) EXPECT_EQ(PreviousLogPath(path), previous);
}

// Less than the first pause of a run that waits for a log's turn: a run that slept less did not wait.
constexpr auto kNoWait = std::chrono::milliseconds(10);

std::string Logged(const char* path, const char* text, off_t limit) {
    UniqueFd log = OpenOwnLog(path, O_WRONLY, kDefaultFileMode, limit);
    return log && WriteAll(log.get(), TextBytes(text)) && log.close() ? FileContent(path) : "refused";
}

TEST(OwnLog, IsAppendedToUntilPastItsLimitThenMovedToOneCopyAndStartedAnew) {
    PutFile("log_prev", "older");
    EXPECT_EQ(Logged("log", "new", 3), "new");
    EXPECT_EQ(Logged("log", "er", 3), "newer");  // 3 bytes are not past the limit
    EXPECT_EQ(FileContent("log_prev"), "older");
    EXPECT_EQ(Logged("log", "next", 3), "next");
    EXPECT_EQ(FileContent("log_prev"), "newer");
    EXPECT_EQ(ModeOf("log"), kDefaultFileMode);

    // The default limit, as a run finds it.
    ASSERT_EQ(truncate("log", kLargestLog), 0);
    EXPECT_TRUE(AppendToOwnLog("log", "x"));
    EXPECT_EQ(FileContent("log").size(), static_cast<size_t>(kLargestLog) + 1);
    EXPECT_TRUE(AppendToOwnLog("log", "y"));
    EXPECT_EQ(FileContent("log"), "y");
    EXPECT_EQ(FileContent("log_prev").size(), static_cast<size_t>(kLargestLog) + 1);
}

TEST(OwnLog, WhatIsPlantedAtEitherNameIsLeftAsItIs) {
    PlantEverything();
    const bool lent = harness::PutOtherUsersFile("theirs");
    std::vector<std::string> planted = {"symlink", "dangling", "hardlink", "fifo", "folder"};
    if (lent) planted.emplace_back("theirs");
    for (const std::string& name : planted) {
        SCOPED_TRACE(name);
        const auto type = std::filesystem::symlink_status(name).type();
        PutFile("own", "mine");
        PutFile(name + "_prev", "older");
        EXPECT_FALSE(RotateOwnLog(name, "own"));
        EXPECT_FALSE(OpenOwnLog(name, O_WRONLY, kDefaultFileMode, 0));
        EXPECT_FALSE(RotateOwnLog("own", name));
        EXPECT_EQ(FileContent("own"), "mine");
        EXPECT_EQ(FileContent(name + "_prev"), "older");
        EXPECT_EQ(std::filesystem::symlink_status(name).type(), type);
    }
    // A log past its limit keeps growing where it is rather than be moved onto what was planted.
    for (const harness::Plant plant : {harness::Plant::Link, harness::Plant::Folder, harness::Plant::OtherUsersFile}) {
        SCOPED_TRACE(harness::NameOf(plant));
        PutFile("big", "log");
        if (!harness::PlantAt("big_prev", plant)) continue;
        const std::string before = harness::Describe("big_prev");
        EXPECT_EQ(Logged("big", "+", 0), "log+");
        EXPECT_EQ(harness::Describe("big_prev"), before);
    }
    harness::Unplant("big_prev");
    ASSERT_EQ(link("victim", "big_prev"), 0);
    EXPECT_EQ(Logged("big", "+", 0), "log++");
    EXPECT_EQ(FileContent("victim"), "precious");
    EXPECT_FALSE(harness::Exists("nowhere"));
    EXPECT_TRUE(std::filesystem::is_empty("folder"));
    // With no log at all there is nothing to move, and nothing replaces the older copy.
    EXPECT_TRUE(RotateOwnLog("absent", "own"));
    EXPECT_EQ(FileContent("own"), "mine");
}

TEST(OwnLog, RunsThatFindItPastItsLimitAtOnceMoveItOnceAndLoseNoLine) {
    constexpr int kRuns = 8;
    const std::string past(100, 'x');
    PutFile("log", past);
    ASSERT_TRUE(harness::InProcessesAtOnce(kRuns, [](int run) {
        const UniqueFd log = OpenOwnLog("log", O_WRONLY, kDefaultFileMode, 99);
        return log && WriteAll(log.get(), TextBytes(std::to_string(run) + "\n"));
    }));
    EXPECT_EQ(FileContent("log_prev"), past);
    std::string lines = FileContent("log");
    std::ranges::sort(lines);
    EXPECT_EQ(lines, std::string(kRuns, '\n') + "01234567");
}

// Anyone who may read the log may also hold its lock: a run waits a moment for its turn on a log once, then logs where
// the log is while the lock is held, and moves the log at its next line once the lock is free again, without waiting.
TEST(OwnLog, ALockThatAnotherHoldsOnItDelaysARunOnceAndOnlyForAMoment) {
    constexpr auto kMoment = std::chrono::milliseconds(500);
    std::vector<UniqueFd> readers;
    for (const char* path : {"log", "other"}) {
        PutFile(path, "old");
        readers.emplace_back(open(path, O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(flock(readers.back().get(), LOCK_EX), 0);
    }
    struct Append {
        const char* path;
        const char* text;
        bool waits;
    };
    // A log is known by its file, whatever the name it is opened under.
    const Append appends[] = {{"log", "1", true},        {"log", "2", false},   {"other", "1", true},
                              {"log", "3", false},       {"other", "2", false}, {"./log", "4", false},
                              {"/tmp/other", "3", false}};
    std::future<void> logged = std::async(std::launch::async, [&] {
        for (const auto& [path, text, waits] : appends) {
            SCOPED_TRACE(std::string(path) + text);
            const auto slept = harness::Slept();
            const UniqueFd log = OpenOwnLog(path, O_WRONLY, kDefaultFileMode, 0);
            EXPECT_TRUE(log && WriteAll(log.get(), TextBytes(text)));
            EXPECT_EQ(harness::Slept() - slept >= kMoment, waits);
        }
    });
    const bool ended = logged.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    readers.clear();  // so that a run that waits for ever can still end
    ASSERT_TRUE(ended) << "the run waits for the lock of another";
    logged.get();
    EXPECT_FALSE(harness::Exists("log_prev"));
    EXPECT_FALSE(harness::Exists("other_prev"));
    const auto slept = harness::Slept();
    EXPECT_EQ(Logged("log", "5", 0), "5");
    EXPECT_EQ(FileContent("log_prev"), "old1234");
    EXPECT_EQ(Logged("/tmp/other", "4", 0), "4");
    EXPECT_EQ(FileContent("other_prev"), "old123");
    EXPECT_LT(harness::Slept() - slept, kNoWait);
}

// A thread that finds another thread of its process waiting for the log's turn appends where the log is at once. Once
// the lock is free, threads that find the log past its limit at once move it once, without waiting, and lose no line.
TEST(OwnLog, ThreadsThatFindItLockedAtOnceWaitForItOnce) {
    for (const int threads : {2, 4, 8}) {
        SCOPED_TRACE(threads);
        const std::string path = PutFile("log" + std::to_string(threads), "old");
        UniqueFd reader(open(path.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(flock(reader.get(), LOCK_EX), 0);
        const auto atOnce = [&](off_t limit, const char* text) {
            std::latch start(threads);
            std::vector<std::jthread> workers;
            for (int thread = 0; thread < threads; ++thread) {
                workers.emplace_back([&] {
                    start.arrive_and_wait();
                    const UniqueFd log = OpenOwnLog(path, O_WRONLY, kDefaultFileMode, limit);
                    EXPECT_TRUE(log && WriteAll(log.get(), TextBytes(text)));
                });
            }
        };
        auto slept = harness::Slept();
        atOnce(0, "+");
        EXPECT_LT(harness::Slept() - slept, std::chrono::milliseconds(1500));  // a moment is a second
        const std::string locked = "old" + std::string(threads, '+');
        EXPECT_EQ(FileContent(path), locked);

        // Past a limit that the lines of one round do not reach again.
        reader = UniqueFd();
        slept = harness::Slept();
        atOnce(static_cast<off_t>(locked.size()) - 1, "-");
        EXPECT_LT(harness::Slept() - slept, std::chrono::milliseconds(100));  // a wait lasts a second
        const std::string previous = FileContent(PreviousLogPath(path));
        const std::string current = FileContent(path);
        EXPECT_TRUE(previous.starts_with(locked)) << previous;
        EXPECT_EQ(std::ranges::count(previous + current, '-'), threads);
        EXPECT_EQ(std::ranges::count(current, '-'), static_cast<std::ptrdiff_t>(current.size()));
    }
}

// Runs once, when a lock is next found held by another: the place of whatever the other does meanwhile.
using Hook = void (*)();
constinit Hook whileLockIsHeld = nullptr;

}  // namespace
}  // namespace support

// Looked up as the program starts, so that no signal handler is the first to lock.
const auto nextFlock = reinterpret_cast<int (*)(int, int)>(dlsym(RTLD_NEXT, "flock"));

// Every lock of the program passes here, so that a test can act while a run finds a lock held.
extern "C" int flock(int fd, int operation) {
    const int result = nextFlock(fd, operation);
    if (result != 0 && errno == EWOULDBLOCK && support::whileLockIsHeld != nullptr) {
        std::exchange(support::whileLockIsHeld, nullptr)();
        errno = EWOULDBLOCK;
    }
    return result;
}

namespace support {
namespace {

// A run that asks for a log's turn stops asking once another run has moved the log aside, and writes to the new log,
// whether it waits for the turn or, refused it before, only tries; while the log stays at its name, the run waits its
// moment.
TEST(OwnLog, AskingForATurnEndsOnceAnotherRunHasMovedTheLogAside) {
    constexpr auto kMoment = std::chrono::milliseconds(500);
    const struct {
        const char* path;
        bool refusedBefore;
        bool movedAside;
        const char* logged;
        const char* previous;  ///< null where there is none
    } cases[] = {
        {"waits", false, true, "theirs1", "old"},
        {"tries", true, true, "theirs1", "old0"},
        {"kept", false, false, "old1", nullptr},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.path);
        PutFile(each.path, "old");
        UniqueFd reader(open(each.path, O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(flock(reader.get(), LOCK_EX), 0);
        if (each.refusedBefore) {
            ASSERT_EQ(Logged(each.path, "0", 0), "old0");
        }
        static std::string moving;
        moving = each.path;
        if (each.movedAside) {
            whileLockIsHeld = [] {
                ASSERT_EQ(rename(moving.c_str(), PreviousLogPath(moving).c_str()), 0);
                PutFile(moving, "theirs");
            };
        }
        const auto slept = harness::Slept();
        EXPECT_EQ(Logged(each.path, "1", 0), each.logged);
        const auto waited = harness::Slept() - slept;
        if (each.previous != nullptr) {
            EXPECT_EQ(FileContent(PreviousLogPath(each.path)), each.previous);
        } else {
            EXPECT_FALSE(harness::Exists(PreviousLogPath(each.path)));
        }
        if (each.movedAside) {
            EXPECT_LT(waited, kNoWait);
        } else {
            EXPECT_GE(waited, kMoment);
        }
        whileLockIsHeld = nullptr;
    }
}

// A run that was given its turn but could not move the log appends where it is, and waits for that log no more, as
// after a refused turn; once the move can be made, the next line that finds the log free makes it.
TEST(OwnLog, ALogThatCouldNotBeMovedIsNotWaitedForAgainAndIsMovedOnceItCanBe) {
    const auto slept = harness::Slept();
    PutFile("log", "old");
    ASSERT_EQ(mkdir("log_prev", 0755), 0);
    EXPECT_EQ(Logged("log", "1", 0), "old1");
    EXPECT_EQ(Logged("log", "2", 0), "old12");
    ASSERT_EQ(rmdir("log_prev"), 0);
    EXPECT_EQ(Logged("log", "3", 0), "3");
    EXPECT_EQ(FileContent("log_prev"), "old12");

    // Locked by another once the move can be made: the run does not wait for the lock, and moves the log once it is
    // free.
    PutFile("held", "old");
    ASSERT_EQ(mkdir("held_prev", 0755), 0);
    EXPECT_EQ(Logged("held", "1", 0), "old1");
    UniqueFd reader(open("held", O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(flock(reader.get(), LOCK_EX), 0);
    ASSERT_EQ(rmdir("held_prev"), 0);
    EXPECT_EQ(Logged("held", "2", 0), "old12");
    EXPECT_FALSE(harness::Exists("held_prev"));
    reader = UniqueFd();
    EXPECT_EQ(Logged("held", "3", 0), "3");
    EXPECT_EQ(FileContent("held_prev"), "old12");
    EXPECT_LT(harness::Slept() - slept, kNoWait);
}

// A process remembers a few logs that it must not wait for again. More logs than that are not waited for at all, and
// none of them, nor any other log, is kept from being moved when its turn is free.
TEST(OwnLog, MoreLogsThanTheProcessRemembersAreMovedWhenFree) {
    constexpr int kRemembered = 32;
    constexpr auto kMoment = std::chrono::milliseconds(500);
    std::vector<std::string> paths;
    std::vector<UniqueFd> readers;
    for (int log = 0; log <= kRemembered; ++log) {
        paths.push_back(PutFile("locked" + std::to_string(log), "old"));
        readers.emplace_back(open(paths.back().c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(flock(readers.back().get(), LOCK_EX), 0);
    }
    for (int log = 0; log <= kRemembered; ++log) {
        SCOPED_TRACE(paths[log]);
        const auto slept = harness::Slept();
        EXPECT_EQ(Logged(paths[log].c_str(), "1", 0), "old1");
        EXPECT_EQ(harness::Slept() - slept >= kMoment, log < kRemembered);
    }
    const auto slept = harness::Slept();
    for (const std::string& path : paths) EXPECT_EQ(Logged(path.c_str(), "2", 0), "old12") << path;
    PutFile("free", "old");
    EXPECT_EQ(Logged("free", "1", 0), "1");
    EXPECT_EQ(FileContent("free_prev"), "old");
    EXPECT_EQ(Logged("free", "2", 0), "2");
    EXPECT_EQ(FileContent("free_prev"), "1");

    // Logs that were refused, remembered or not, are moved once another no longer holds them.
    for (const int log : {kRemembered, 0}) {
        SCOPED_TRACE(paths[log]);
        readers[log] = UniqueFd();
        EXPECT_EQ(Logged(paths[log].c_str(), "3", 0), "3");
        EXPECT_EQ(FileContent(paths[log] + "_prev"), "old12");
    }
    EXPECT_EQ(Logged(paths[1].c_str(), "3", 0), "old123");
    EXPECT_LT(harness::Slept() - slept, kNoWait);
}

// When no new log can be started after the move, the line goes to the log that was moved rather than nowhere.
TEST(OwnLog, WithNoRoomForANewLogTheLineGoesToTheMovedOne) {
    harness::PutSmallFileSystem("full", 1);
    PutFile("full/log", "old");
    UniqueFd log = OpenOwnLog("full/log", O_WRONLY, kDefaultFileMode, 0);
    EXPECT_TRUE(log && WriteAll(log.get(), TextBytes("+")) && log.close());
    EXPECT_EQ(FileContent("full/log_prev"), "old+");
    EXPECT_FALSE(harness::Exists("full/log"));
}

// The handler of a signal may log, also while the thread that it interrupted is opening that log: it neither waits for
// that thread nor waits for a turn that the process was refused.
TEST(OwnLog, ASignalHandlerLogsWhateverTheThreadItInterruptedIsDoing) {
    constexpr int kLines = 3000;
    constexpr unsigned kWatchdogSeconds = 20;  // a handler that waits for its own thread never ends
    PutFile("log", "old");
    const UniqueFd reader(open("log", O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(flock(reader.get(), LOCK_EX), 0);
    static std::atomic<int> handled = 0;
    EXPECT_TRUE(harness::InProcessesAtOnce(1, [](int) {
        struct sigaction action {};
        action.sa_handler = [](int) {
            const int reason = errno;
            if (const UniqueFd log = OpenOwnLog("log", O_WRONLY, kDefaultFileMode, 0))
                WriteAll(log.get(), TextBytes("s"));
            ++handled;
            errno = reason;
        };
        sigaction(SIGUSR1, &action, nullptr);
        alarm(kWatchdogSeconds);
        const auto slept = harness::Slept();
        std::atomic<bool> done = false;
        {
            // Each signal lands somewhere else in the thread's work: the next is sent once the last was handled.
            const std::jthread sender([&, thread = pthread_self()] {
                while (!done) {
                    const int before = handled;
                    pthread_kill(thread, SIGUSR1);
                    while (handled == before && !done) std::this_thread::yield();
                }
            });
            for (int line = 0; line < kLines; ++line) {
                const UniqueFd log = OpenOwnLog("log", O_WRONLY, kDefaultFileMode, 0);
                if (!log || !WriteAll(log.get(), TextBytes("+"))) return false;
            }
            done = true;
        }
        const std::string content = FileContent("log");
        return harness::Slept() - slept < std::chrono::milliseconds(1500) && content.starts_with("old") &&
               std::ranges::count(content, '+') == kLines && std::ranges::count(content, 's') == handled;
    }));
}

TEST(ReplaceFile, KeepsTheModeAndTheLinkOrChangesNothing) {
    // The folder is listed at the end, so it is one of the test's own: the working folder may show the checkout.
    ASSERT_EQ(mkdir("replaced", 0700), 0);
    ASSERT_EQ(chdir("replaced"), 0);
    chmod(PutFile("settings", "old").c_str(), 0640);
    ASSERT_EQ(symlink("settings", "alias"), 0);
    ASSERT_TRUE(ReplaceFile("alias", "new"));
    EXPECT_EQ(FileContent("settings"), "new");
    EXPECT_EQ(ModeOf("settings"), 0640U);

    ASSERT_TRUE(ReplaceOwnFile("settings", "private"));
    EXPECT_EQ(ModeOf("settings"), 0600U);

    // The copy's name is not predictable, so what was planted at the old fixed name is no obstacle.
    ASSERT_EQ(symlink(PutFile("victim", "precious").c_str(), "settings_tmp"), 0);
    ASSERT_TRUE(ReplaceFile("settings", "newer"));
    EXPECT_EQ(FileContent("victim"), "precious");
    {
        const harness::FileSizeLimit fullDisk(0);
        EXPECT_FALSE(ReplaceFile("settings", "newest", 0600));
        auto failed = ReplaceStep::Rename;
        EXPECT_FALSE(ReplaceOwnFile("settings", "newest", 0600, &failed));
        EXPECT_EQ(failed, ReplaceStep::Copy);
        EXPECT_FALSE(ReplaceSystemFile("settings", "newest", std::nullopt));
    }
    EXPECT_EQ(FileContent("settings"), "newer");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename());
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string>{"alias", "settings", "settings_tmp", "victim"}));
}

TEST(WholeFile, EndlessInputAndAFullDiskAreFailures) {
    EXPECT_FALSE(ReadFile("/dev/zero", 100'000));
    EXPECT_FALSE(WriteFile("/dev/full", TextBytes("x")));
    EXPECT_FALSE(ReadFile(PutFile("large", "four"), 3));
}

TEST(Program, GetsItsArgumentsVerbatimAndReportsItsEnd) {
    EXPECT_EQ(harness::Run({"echo", "$(id); *"}).output, "$(id); *\n");
    EXPECT_EQ(RunProgram({"sh", "-c", "exit 3"}), 3);
    EXPECT_EQ(RunProgram({"sh", "-c", "kill -9 $$"}), 137);
    EXPECT_FALSE(RunProgram({"no-such-program"}));
}

}  // namespace
}  // namespace support
