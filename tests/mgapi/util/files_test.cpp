#include "mgapi/common/src/util/files.hpp"

#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <functional>

#include "mgapi/common/src/util/app_paths.hpp"
#include "mgapi/common/src/util/menu_config.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/core/agent_properties.hpp"
#include "mgapi/core/config.hpp"
#include "mgapi/core/console.hpp"
#include "support/file_lock.hpp"
#include "support/text.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/mgapi/devices.hpp"
#include "tests/harness/system.hpp"

namespace mgapi {
namespace {

using harness::Exists;
using harness::FileContent;
using harness::PutFile;
using harness::UseConfiguration;

support::UniqueStream StreamOf(const std::string& content, const char* mode = "r") {
    return support::UniqueStream(std::fopen(PutFile("/tmp/stream", content).c_str(), mode));
}

TEST(Files, FailuresAreReported) {
    const uint8_t data[] = {1, 2, 3};
    int32_t size = -5;
    EXPECT_EQ(getFileSize("/tmp/f", size), 1);
    EXPECT_EQ(WriteBufferToFile("/tmp/f", "wb", {}), 3);
    EXPECT_EQ(WriteBufferToFile("/tmp/f", "ab", data), 0);
    EXPECT_EQ(getFileSize("/tmp/f", size), 0);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(WriteBufferToFile("/dev/full", "wb", data), 1);
    {
        const harness::FileSizeLimit fullDisk(0);
        EXPECT_EQ(WriteBufferToFile("/tmp/f", "wb", data), 3);
        EXPECT_EQ(saveBufferToFile(data, "/tmp/f"), 1);
    }
    EXPECT_EQ(CreateNewDir("/tmp/d"), 1);
    EXPECT_EQ(CreateNewDir("/tmp/d"), 0);
    EXPECT_EQ(CreateNewDir("/tmp/f/d"), -1);
}

TEST(Files, AFolderCanBeOpenedForReadingAndAFifoIsNotAsked) {
    ASSERT_EQ(mkfifo("/tmp/fifo", 0600), 0);
    PutFile("/tmp/plain", "x");
    const struct {
        const char* path;
        bool readable, regular;
    } kCases[] = {
        {"/tmp/plain", true, true}, {"/tmp", true, false}, {"/tmp/fifo", false, false}, {"/tmp/missing", false, false}};
    for (const auto& [path, readable, regular] : kCases) {
        EXPECT_EQ(isFileExists(path), readable) << path;
        EXPECT_EQ(IsFileExist(path), regular) << path;
    }
}

TEST(Files, LineEnds) {
    const auto converted = [](decltype(&ConvertDosFileToUnixFile) convert, const char* text, bool force) {
        const support::UniqueStream out(std::fopen("/tmp/out", "w"));
        EXPECT_EQ(convert(StreamOf(text).get(), out.get(), force), 0);
        return FileContent("/tmp/out");
    };
    EXPECT_EQ(converted(ConvertDosFileToUnixFile, "a\r\r\nb\rc\r", false), "a\r\nb\rc");
    EXPECT_EQ(converted(ConvertDosFileToUnixFile, "a\r\r\nb\rc\r", true), "a\nbc");
    EXPECT_EQ(converted(ConvertUnixFileToDosFile, "a\r\nb\n", false), "a\r\nb\r\n");
    EXPECT_EQ(converted(ConvertUnixFileToDosFile, "a\r\n", true), "a\r\r\n");
    const support::UniqueStream full(std::fopen("/dev/full", "w"));
    EXPECT_EQ(ConvertDosFileToUnixFile(StreamOf("a").get(), full.get(), false), 15);

    EXPECT_EQ(CheckFile(StreamOf("a\n").get(), "", false), 0);
    EXPECT_EQ(CheckFile(StreamOf("aB").get(), "", true), 1 + 97 + (98 << 7));
}

TEST(Preferences, AnyTokenOfALineIsAKey) {
    const auto file = StreamOf("a=b=c\n#d=1\ne =2\nf=3\r\ng=\ng=4\n");
    const std::pair<const char*, const char*> cases[] = {{"a", "b"},    {"b", "c"},   {"d", "none"},
                                                         {"e", "none"}, {"f", "3\r"}, {"g", "none"}};
    for (const auto& [key, value] : cases) EXPECT_EQ(PrefGetProperty(file.get(), key).value_or("none"), value) << key;
}

TEST(Preferences, RewritingLosesNothing) {
    const auto file = StreamOf("a=a long value\nb=2", "r+");
    EXPECT_EQ(PrefSetProperty(file.get(), "c", "3"), 0);
    EXPECT_EQ(PrefSetProperty(file.get(), "a", "1"), 0);
    EXPECT_EQ(FileContent("/tmp/stream"), "a=1\nb=2\nc=3\n");

    EXPECT_EQ(PrefSetProperty(StreamOf("a=1\n", "a").get(), "b", "2"), -1) << "the stream cannot be read";
    EXPECT_EQ(FileContent("/tmp/stream"), "a=1\n");
}

TEST(Properties, AreReplacedInOneStep) {
    EXPECT_EQ(TCLIPrefSetProperty("/etc/p", "a", "1=x", true), 0);
    chmod("/etc/p", 0640);
    EXPECT_EQ(TCLIPrefSetProperty("/etc/p", "a", "2", false), 0);
    EXPECT_EQ(FileContent("/etc/p"), "a=1\n");
    struct stat status {};
    stat("/etc/p", &status);
    EXPECT_EQ(status.st_mode & ALLPERMS, 0640U);

    {
        const harness::FileSizeLimit fullDisk(0);
        EXPECT_EQ(TCLIPrefSetProperty("/etc/p", "a", "3", true), 3);
    }
    EXPECT_EQ(FileContent("/etc/p"), "a=1\n");
    EXPECT_EQ(TCLIPrefSetProperty("/absent/p", "a", "3", true), 1);
}

// A name so long that its lock still fits beside it but the new copy does not: the file opens for reading, and only
// the rewrite finds nowhere to go.
TEST(Properties, ARewriteThatCannotBeOpenedLeavesTheFileAsItWas) {
    harness::StartLibraryLog();
    const std::string name = "/etc/" + std::string(NAME_MAX - std::string_view(".lock").size(), 'p');
    PutFile(name, "a=1\n");
    EXPECT_EQ(TCLIPrefSetProperty(name, "a", "2", true), 1);
    EXPECT_EQ(FileContent(name), "a=1\n");
    // The log line cuts so long a name; the failure comes after the file was read.
    EXPECT_THAT(harness::LibraryLog(), testing::HasSubstr("Now open the pref file for writing - mode...\nDebug: "
                                                          "Unable to open preference file (/etc/ppp"));
    EXPECT_THAT(harness::LibraryLog(), testing::Not(testing::HasSubstr("Failed to write to preference file!")));

    // No folder for it: refused before the copy, as the file itself cannot be opened.
    EXPECT_EQ(TCLIPrefSetProperty("/absent/p", "a", "3", true), 1);
    EXPECT_THAT(harness::LibraryLog(), testing::HasSubstr("Unable to open preference file (/absent/p)!\n"));
    EXPECT_THAT(harness::LibraryLog(), testing::EndsWith("Now open the pref file for writing - mode...\n"));
}

TEST(Properties, WritersAtOnceLoseNoProperty) {
    constexpr int kWriters = 3;
    constexpr int kKeys = 40;
    EXPECT_TRUE(harness::InProcessesAtOnce(kWriters, [](int writer) {
        for (int key = 0; key < kKeys; ++key) {
            const std::string name = support::Format("w%d.k%d", writer, key);
            if (TCLIPrefSetProperty("/etc/p", name, "1", true) != 0) return false;
        }
        return true;
    }));
    const std::string content = FileContent("/etc/p");
    for (int writer = 0; writer < kWriters; ++writer) {
        for (int key = 0; key < kKeys; ++key) {
            EXPECT_THAT(content, testing::HasSubstr(support::Format("w%d.k%d=1\n", writer, key)));
        }
    }
}

TEST(Properties, ComeFromTheConfigurationFile) {
    EXPECT_EQ(GetAsciiAbortConfigKey(), 10);
    UseConfiguration("node.app.diag.ascii.abortkey=cr\nnode.app.messages.trace.file=a.b.txt\n");
    EXPECT_EQ(GetAsciiAbortConfigKey(), 10);
    EXPECT_EQ(SetAppTraceFileName(), 0);
    EXPECT_THAT(g_TraceFileName, testing::MatchesRegex("a\\.b\\.[0-9]{14}\\.txt"));
    UseConfiguration("node.app.messages.trace.file=/tmp/trace\n");
    EXPECT_EQ(SetAppTraceFileName(), 0);
    EXPECT_THAT(g_TraceFileName, testing::MatchesRegex("/tmp/trace\\.[0-9]{14}\\.log"));

    UseConfiguration("node.app.diag.ascii.abortkey=quit\nnode.cna.config.capmask.enable=12x\n");
    std::string text;
    EXPECT_EQ(GetAsciiAbortConfigKey(&text), 113);
    EXPECT_EQ(text, "quit");
    EXPECT_EQ(Get_Capability_Mask_Config_Option(), 12);
    EXPECT_EQ(SetAppTraceFileName(), -1);
    EXPECT_FALSE(bEnableTraceFile);
}

TEST(Properties, AWriterThatCannotOpenItsFileLeavesNoLockBehind) {
    // These write through the agent's opener, which opens no file: each fails, and takes no lock for nothing.
    UseConfiguration("a=1\n");
    const std::string agentFile = "/etc/agent.properties";
    PutFile(agentFile, "b=2\n");
    const std::pair<const char*, std::function<int()>> writers[] = {
        {"TCLIPreferenceSetKeyValue", [] { return TCLIPreferenceSetKeyValue("n4", 1); }},
        {"SetAppPathInPropertyFile", [] { return SetAppPathInPropertyFile("/x"); }},
        {"CoreSetStringIntoPropertiesFile", [] { return CoreSetStringIntoPropertiesFile("c=3", ""); }},
        {"CoreSetTargetBeaconState", [] { return CoreSetTargetBeaconState("node.agent.target.beacon.1.ab", 1); }},
    };
    for (const auto& [name, write] : writers) {
        SCOPED_TRACE(name);
        EXPECT_EQ(write(), -1);
        EXPECT_FALSE(Exists(support::FileLock::PathFor(TCLIGetConfigFileName())));
        EXPECT_FALSE(Exists(support::FileLock::PathFor(agentFile)));
    }
    EXPECT_EQ(FileContent(TCLIGetConfigFileName()), "a=1\n");
    EXPECT_EQ(FileContent(agentFile), "b=2\n");
}

TEST(AppPaths, FollowTheAdapterPropertiesFile) {
    PutFile("/tmp/here/menu.properties", "First=1\nSecond=1\n");
    ASSERT_EQ(chdir("/tmp/here"), 0);
    EXPECT_EQ(CheckApplicationPath(), 270);
    EXPECT_EQ(TCLIGetInstallationDir(), "/opt/Corvan_Corporation/PortDeckCLI");

    PutFile("/tmp/here/adapters_adapter_provider.properties", "");
    SetAppPath("/elsewhere");
    EXPECT_EQ(TCLIGetExitCodesFileName(), "/tmp/here/fctcli-exitcodes.txt");
    EXPECT_EQ(TCLIGetGlobalAliasFileName(), "/etc/agent.properties");
    EXPECT_EQ(GetCommandLineOptionStatus("second"), 1);
}

TEST(MenuConfig, TheOptionTableSkipsItsFirstRowAndHoldsSixty) {
    std::string content = "# comment\n\n  ; comment\n";
    for (int i = 0; i < 70; ++i) content += "Option" + std::to_string(i) + "=0=" + std::to_string(i) + "\r\n";
    EXPECT_EQ(BuildAndParseMenuConfigFile(PutFile("/tmp/menu", content)), 60);
    EXPECT_EQ(GetCommandLineOptionStatus("Option0", 60), -1);
    EXPECT_EQ(GetCommandLineOptionStatus("Option59", 1000), 59);
    EXPECT_EQ(GetCommandLineOptionStatus("Option59", 59), -1);
}

TEST(MenuConfig, SwitchesMenus) {
    EXPECT_EQ(MC_ParseConfigFile(PutFile("/tmp/menu",
                                         "#Enable_Adapter_Updates=0\nEnable_FCOE=1\n ENABLE_HELP = 0\nEnable_Exit=\n"
                                         "Enable_Refresh=0\nEnable_Refresh=7\nEnable_Adapter_Diagnostics\t=0\n")),
              0);
    std::string loaded;
    for (const MENU_CONTROL_ITEM& menu : MenuControlList) loaded += menu.MenuLoaded ? '1' : '0';
    EXPECT_EQ(loaded, "1111110100") << "a tab is part of a name";
}

// The line before gives the value 7, which restores a menu's default, so a line that names Exit without a value of
// its own switches it back on.
TEST(MenuConfig, ANameEndsAtTheEqualsSignABlankOrTheLineEnd) {
    const struct {
        std::string_view line;
        bool named;
    } cases[] = {
        {"Enable_Exit\n", true},      {"Enable_Exit\r\n", true},      {"Enable_Exit", true},
        {"Enable_Exit=\n", true},     {"Enable_Exit =\r\n", true},    {"Enable_Exit 1\n", true},
        {"Enable_Exit=1\r\n", true},  {"\n\r\n \nEnable_Exit", true}, {"Enable_Exit\t\n", false},
        {"Enable_Exit\t=1\n", false},
    };
    const auto menu = [](std::string_view name) -> MENU_CONTROL_ITEM& {
        return *std::ranges::find(MenuControlList, name, &MENU_CONTROL_ITEM::MenuNameString);
    };
    for (const auto& [line, named] : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(line)));
        menu("Enable_Exit").MenuLoaded = false;
        ASSERT_EQ(MC_ParseConfigFile(PutFile("/tmp/menu", "Enable_Refresh=7\n" + std::string(line))), 0);
        EXPECT_EQ(menu("Enable_Exit").MenuLoaded, named);
    }
}

// The line before gives 0 this time, so a line that names Exit without a value of its own switches it off, while one
// that names no menu leaves it on.
TEST(MenuConfig, ALineWithANameAndNoValueTakesTheLastValueRead) {
    const struct {
        std::string_view file;
        bool loaded;
    } cases[] = {
        {"Enable_Help=0\nEnable_Exit\n", false},
        {"Enable_Help=0\nEnable_Exit\r\n", false},
        {"Enable_Help=0\nEnable_Exit=\r\n", false},
        {"Enable_Help=0\nEnable_Exit\r", false},
        {"Enable_Help=0\n = = \nEnable_Exit\n", false},
        {"Enable_Help=0\n# Enable_Help=1\nEnable_Exit\n", false},
        {"Enable_Exit\n", false},  // nothing was read before: 0
        {"Enable_Help=5\nEnable_Exit\n", true},
        {"Enable_Help=0\nEnable_Exit\t\n", true},
        {"Enable_Help=0\nENABLE_EXIT = 7\n", true},
    };
    MENU_CONTROL_ITEM& exit =
        *std::ranges::find(MenuControlList, std::string_view("Enable_Exit"), &MENU_CONTROL_ITEM::MenuNameString);
    for (const auto& [file, loaded] : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(file)));
        exit.MenuLoaded = true;
        exit.DefaultMenuLoaded = true;
        ASSERT_EQ(MC_ParseConfigFile(PutFile("/tmp/menu", std::string(file))), 0);
        EXPECT_EQ(exit.MenuLoaded, loaded);
    }
}

}  // namespace
}  // namespace mgapi
