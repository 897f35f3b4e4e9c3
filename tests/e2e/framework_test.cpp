// Start-up, the built-in commands, the prompt, the logs and the signals of the real program.
#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <regex>

#include "support/file.hpp"
#include "support/text.hpp"
#include "tests/harness/host.hpp"
#include "tests/harness/paths.hpp"
#include "tests/harness/planted.hpp"
#include "tests/harness/plugin.hpp"
#include "tests/harness/system.hpp"

namespace {

using namespace harness;
using testing::HasSubstr;
using testing::StartsWith;

const std::string kUnknown = "Unknown command or invalid target identifier!\r\n";
const std::string kVersion = "Corvan PortDeck FC ESXCLI Plugin v1.0.45\r\n";
const std::string kListing =
    "\r\nFollowing is the list of available commands.\r\n"
    "For detailed information of each command, please type 'command ?'\r\n"
    "All commands are case insensitive.\r\n\r\n"
    "q           : quit the program\r\n"
    "log         : log all command input and output to a file\r\n"
    "version     : display version of this program\r\n"
    "help        : list of available commands\r\n"
    "adapter     : use this command to get/set/list Corvan adapters\r\n"
    "port        : use this command to get/set/list Corvan Ports\r\n"
    "target      : use this command to get/list targets detected by Corvan adapters\r\n"
    "lun         : use this command to get/list LUNs detected by Corvan adapters\r\n";

TEST(OneShot, AnswersEachCommandLineWithStatusZero) {
    // A single command line adds this pointer to the listing; the prompt shows the listing alone.
    const std::string help =
        kListing + "\nFor a complete help. Please refer to VFC_ESXCLI_Readme.txt in the same folder.\r\n";
    // A trailing q gives nothing. A trailing help gives the usage after listcli but nothing after
    // list, and VERSION prints nothing here although the prompt answers it.
    const std::pair<Words, std::string> cases[] = {
        {{"help"}, help},
        {{"-debug", "/?", "?"}, help},
        {{"port"}, kUnknown},
        {{"x", "-t", "port", "-s", "info", "get"}, kUnknown},
        {{"VERSION"}, ""},
        {{"-t", "port", "-s", "info", "get", "q"}, ""},
        {{"-t", "adapter", "list", "help"}, ""},
        {{"-t", "target", "listcli", "help"}, "Usage: list\r\n"},
        {{"log", "/no/such/file"}, "Failed to create file /no/such/file\n"},
    };
    for (const auto& [words, output] : cases) EXPECT_EQ(PluginText(words), output) << testing::PrintToString(words);
}

TEST(OneShot, AnswersWithoutAnOutputLogThatIsNotARegularFileOfItsOwn) {
    CreateHost();
    const Words commands[] = {{"-t", "adapter", "list"}, {"-t", "port", "listcli"}};
    std::vector<std::string> answers;
    // Kept from before the log path is spoiled, to compare with later; the check below makes sure
    // that the first is a real document.
    for (const Words& words : commands) answers.push_back(PluginText(words));
    ASSERT_FALSE(ParseDocument(answers[0]).items.empty());
    std::filesystem::remove("/var/tmp/mgapi-output.log");

    const std::string log = "/var/tmp/mgapi-output.log";
    const std::string victim = PutFile("/etc/victim", "precious");
    // Each plant returns whether it worked; create_symlink returns nothing, hence the comma and
    // true.
    const std::pair<const char*, std::function<bool()>> plants[] = {
        {"folder", [&] { return std::filesystem::create_directory(log); }},
        {"FIFO", [&] { return mkfifo(log.c_str(), 0666) == 0; }},
        {"link", [&] { return std::filesystem::create_symlink(victim, log), true; }},
        {"file of another user", [&] { return PutOtherUsersFile(log); }},
    };
    setenv("CVFC_DEBUG_LEVEL", "4", 1);
    for (const auto& [kind, plant] : plants) {
        SCOPED_TRACE(kind);
        umount2(log.c_str(), MNT_DETACH);  // what the file of another user left
        // Comes after the unmount, because a mount point cannot be removed.
        std::filesystem::remove_all(log);
        if (!plant()) continue;  // the machine lends no file of another user
        // symlink_status looks at the link itself; status would report the file behind it.
        const auto planted = std::filesystem::symlink_status(log).type();
        // Reading a FIFO that nobody writes to would block, so only a regular file is read.
        const std::string lent = std::filesystem::is_regular_file(log) ? FileContent(log) : "";
        for (size_t i = 0; i < std::size(commands); ++i) EXPECT_EQ(PluginText(commands[i]), answers[i]);
        EXPECT_EQ(std::filesystem::symlink_status(log).type(), planted);
        if (planted == std::filesystem::file_type::directory) {
            EXPECT_TRUE(std::filesystem::is_empty(log));
        }
        if (planted == std::filesystem::file_type::regular) {
            EXPECT_EQ(FileContent(log), lent);
        }
        // Output written through the planted link would end up here.
        EXPECT_EQ(FileContent(victim), "precious");
    }
    EXPECT_THAT(FileContent("/var/tmp/fcplugin.log"),
                HasSubstr("Failed to open /var/tmp/mgapi-output.log file, output dropped"));
}

// The logs that every run appends to, and the previous copy that each keeps.
constexpr std::size_t kLogLimit = std::size_t{1} << 20;
const std::pair<std::string, std::string> kLogs[] = {
    {"/var/tmp/mgapi-output.log", "/var/tmp/mgapi-output_prev.log"},
    {"/var/tmp/fcplugin.log", "/var/tmp/fcplugin_prev.log"},
};

TEST(OneShot, MovesEachLogToItsPreviousCopyOncePastItsLimit) {
    CreateHost();
    setenv("CVFC_DEBUG_LEVEL", "4", 1);
    const Words command = {"-t", "adapter", "list"};
    const std::string answer = PluginText(command);
    ASSERT_FALSE(ParseDocument(answer).items.empty());

    // Both files are far below the limit, so the run appends to the log and leaves the previous
    // copy as it was.
    for (const auto& [log, previous] : kLogs) {
        PutFile(log, "this run\n");
        PutFile(previous, "the run before\n");
    }
    EXPECT_EQ(PluginText(command), answer);
    for (const auto& [log, previous] : kLogs) {
        SCOPED_TRACE(log);
        EXPECT_THAT(FileContent(log), StartsWith("this run\n"));
        // std::size counts the closing null, so this is 10 for 9 characters and the log must have
        // grown by at least two.
        EXPECT_GT(FileContent(log).size(), std::size("this run\n"));
        EXPECT_EQ(FileContent(previous), "the run before\n");
    }

    // One byte over the limit of 1048576. The run must move the whole old log over the previous
    // copy and start a short new one.
    const std::string past(kLogLimit + 1, 'x');
    for (const auto& [log, previous] : kLogs) PutFile(log, past);
    EXPECT_EQ(PluginText(command), answer);
    for (const auto& [log, previous] : kLogs) {
        SCOPED_TRACE(log);
        EXPECT_EQ(FileContent(previous), past);
        const std::string fresh = FileContent(log);
        EXPECT_THAT(fresh, testing::Not(StartsWith("x")));
        EXPECT_LT(fresh.size(), kLogLimit);
    }
    EXPECT_THAT(FileContent("/var/tmp/mgapi-output.log"), HasSubstr("MGAPI Debug level = 0\n"));
    EXPECT_THAT(FileContent("/var/tmp/fcplugin.log"), HasSubstr("STARTING "));

    // Whatever lies at the previous copy's name that is not a regular file of our own keeps the log where it is.
    for (const Plant plant : {Plant::Link, Plant::Folder, Plant::OtherUsersFile}) {
        for (const auto& [log, previous] : kLogs) {
            SCOPED_TRACE(log + ", " + NameOf(plant));
            PutFile(log, past);
            if (!PlantAt(previous, plant)) continue;  // the machine lends no file of another user
            const std::string planted = Describe(previous);
            EXPECT_EQ(PluginText(command), answer);
            EXPECT_EQ(Describe(previous), planted);
            // The log has outgrown its limit but may not move, so new lines go after the old ones.
            EXPECT_THAT(FileContent(log), StartsWith(past));
            EXPECT_GT(FileContent(log).size(), past.size());
            Unplant(previous);
        }
    }
}

// The seconds that the time stamps of a log's lines span, by the clock of the run that wrote them, which the sandbox
// moves on by each of its sleeps.
int StampedSeconds(const std::string& lines, const std::regex& stamp) {
    // Groups 1 to 3 of the pattern must be hours, minutes and seconds, and the lines must be in
    // time order. Fewer than two stamps give 0.
    std::vector<int> seconds;
    for (auto match = std::sregex_iterator(lines.begin(), lines.end(), stamp); match != std::sregex_iterator();
         ++match) {
        seconds.push_back((std::stoi((*match)[1]) * 60 + std::stoi((*match)[2])) * 60 + std::stoi((*match)[3]));
    }
    constexpr int kDay = 24 * 60 * 60;
    // Adding a day covers a run past midnight: from 23:59:58 (86398) to 00:00:03 (3) is (3 - 86398
    // + 86400) % 86400 = 5 seconds.
    return seconds.size() < 2 ? 0 : (seconds.back() - seconds.front() + kDay) % kDay;
}

// Anyone who may read a log may hold its lock: a traced run waits for each log's turn once, not at every line, and
// writes its lines where the log is.
TEST(OneShot, ALockThatAnotherHoldsOnALogDelaysARunOnceForEachLog) {
    CreateHost();
    setenv("CVFC_DEBUG_LEVEL", "65535", 1);
    setenv("CV_FCAPI_DEBUG", "3", 1);
    const Words command = {"-t", "adapter", "list"};
    struct Log {
        std::string path;
        std::regex stamp;  // at the start of a line
        int freeSeconds = 0;
    };
    Log logs[] = {
        {"/var/tmp/fcplugin.log", std::regex(R"((?:^|\n)\d+/\d+/\d{4} (\d\d):(\d\d):(\d\d)\.\d{3} CIM Provider)")},
        {"/var/tmp/libcvsdm.log", std::regex(R"((?:^|\n)[A-Z][a-z]{2} \d\d (\d\d):(\d\d):(\d\d): )")},
    };
    const std::string answer = PluginText(command);
    ASSERT_FALSE(ParseDocument(answer).items.empty());
    // Measures the same command with no lock held, as the base for the time limit below.
    for (Log& log : logs) log.freeSeconds = StampedSeconds(FileContent(log.path), log.stamp);

    const std::string past(kLogLimit + 1, 'x');
    std::vector<support::UniqueFd> readers;
    for (const std::string& path :
         {logs[0].path, logs[1].path, std::string("/var/tmp/mgapi-output.log"), std::string("/var/tmp/mgapi.log")}) {
        PutFile(path, past);
        // A flock belongs to the open file, so the descriptors stay in readers until the test
        // ends. A read-only descriptor is enough for LOCK_EX, and O_CLOEXEC keeps the plugin from
        // inheriting it.
        readers.emplace_back(open(path.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(flock(readers.back().get(), LOCK_EX), 0) << path;
    }
    EXPECT_EQ(PluginText(command), answer);
    for (const Log& log : logs) {
        SCOPED_TRACE(log.path);
        const std::string content = FileContent(log.path);
        ASSERT_THAT(content, StartsWith(past));
        // The log must not have been moved, so the new lines are what follows the filler.
        const std::string lines = content.substr(past.size());
        // Without lines the span would be 0 and the time check would pass for nothing.
        EXPECT_GT(std::ranges::count(lines, '\n'), 10);
        // Each log's turn, and those of the other two logs, cost a moment each; a wait at each line costs minutes.
        EXPECT_LE(StampedSeconds(lines, log.stamp), log.freeSeconds + 10);
        EXPECT_FALSE(Exists(support::PreviousLogPath(log.path)));
    }
    EXPECT_THAT(FileContent("/var/tmp/mgapi-output.log"), StartsWith(past + "FC ESXCLI Debug level = 65535\n"));
    // This log does not keep the filler with new lines after it: it starts afresh in spite of the
    // lock.
    EXPECT_THAT(FileContent("/var/tmp/mgapi.log"), testing::Not(StartsWith("x")));
}

TEST(OneShot, OnlyTheFullMaskTracesTheLibrary) {
    PluginText({"help"});
    EXPECT_FALSE(Exists("/var/tmp/fcplugin.log"));
    // 65534 is the full mask 65535 without its lowest bit, and that alone leaves the library's
    // level at 0 instead of 31.
    setenv("CVFC_DEBUG_LEVEL", "65534", 1);
    PluginText({"help"});
    setenv("CVFC_DEBUG_LEVEL", "65535", 1);
    EXPECT_EQ(PluginResult({"-t", "port", "-s", "info", "get"}).message(), "Failed, Invalid parameter");
    // Both runs append to one log, so their lines stand there in order.
    EXPECT_THAT(FileContent("/var/tmp/mgapi-output.log"),
                testing::ContainsRegex("level = 65534\nMGAPI Debug level = 0\n.*"
                                       "FC ESXCLI Debug level = 65535\nMGAPI Debug level = 31\n"));
    for (const char* line :
         {"STARTING AdapterCmdsProcessor::~AdapterCmdsProcessor()", "PhysicalPortInfoCmdsProcessor::CmdGet: Entered",
          "PhysicalPortInfoCmdsProcessor::CmdGetCommon: Get phy port failed err=6"}) {
        EXPECT_THAT(FileContent("/var/tmp/fcplugin.log"), HasSubstr(line));
    }
}

TEST(Prompt, GoesOnAfterEveryResultButQuit) {
    const std::string quitUsage = "Usage: q\r\n    return to the parent prompt.\r\n";
    // Each row is a typed line and its answer. A carriage return is dropped, and a blank line
    // gives just a new prompt. The long line shows that input is cut after 2047 characters: the
    // x's are one unknown command, and the rest, "version", is read as the next, hence the second
    // prompt in its answer.
    const std::pair<std::string, std::string> exchanges[] = {
        {"version\r", kVersion},
        {"  ", ""},
        {"help", kListing},
        {"q ?", quitUsage},
        {"q now", "Command parameter Error!\r\n" + quitUsage},
        {"say \"a", "Error parsing command input string!\n"},
        {"-t lun listcli", TextDocument("")},
        {std::string(2047, 'x') + "version", kUnknown + "$>" + kVersion},
        {"Q", ""},
    };
    std::string input;
    std::string output;
    for (const auto& [typed, answer] : exchanges) {
        input += typed + "\n";
        output += "$>" + answer;
    }
    // The help typed after Q has no answer in the expected output, so the session must end at Q.
    EXPECT_EQ(PluginSession(input + "help\n", {"-ENG"}), output);
    EXPECT_EQ(PluginSession(""), "$>Unknown input problem!\r\nQuit...\r\n");
}

TEST(Prompt, LogCopiesInputAndOutput) {
    PluginSession("log /tmp/session\nversion\nlog\nhelp\nq\n");
    // The log starts after the command that opens it and ends with the one that closes it, so help
    // is not there.
    EXPECT_EQ(FileContent("/tmp/session"), "$>version\n" + kVersion + "$>log\n");
    EXPECT_EQ(std::filesystem::status("/tmp/session").permissions(), std::filesystem::perms::owner_write);
}

TEST(Prompt, SurvivesQuitAndEndsByInterrupt) {
    // The signal is sent once the prompt is there; "version" is typed after it.
    const auto signalled = [](const char* signal) {
        // The shell replaces itself by the plugin, which keeps its process id, so $$ in the
        // background part names the plugin. That part holds the input FIFO open, waits until the
        // prompt makes "out" non-empty, sends the signal and only then types "version". When it
        // ends, the FIFO closes and a surviving plugin gets the end of its input.
        const std::string script = support::Format(
            "rm -f in out; mkfifo in; : >out; (exec 3>in; until [ -s out ]; do :; done; kill -%s $$; echo version >&3) "
            "&"
            "exec \"$0\" <in >out",
            signal);
        return harness::Run({"sh", "-c", script, BuiltPath("bin/fcplugin")}).status;
    };
    // QUIT is survived: the plugin still answers "version" and ends by itself with 0.
    EXPECT_EQ(signalled("QUIT"), 0);
    EXPECT_THAT(FileContent("out"), HasSubstr(kVersion));
    // All three end with 128 + 2 = 130, the status of INT, and not with their own, such as 143 for
    // TERM.
    for (const char* signal : {"INT", "TERM", "ABRT"}) EXPECT_EQ(signalled(signal), 128 + SIGINT) << signal;
}

}  // namespace
