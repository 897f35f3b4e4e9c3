#include "support/file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "support/process.hpp"
#include "tests/harness/system.hpp"

namespace support {
namespace {

using harness::FileContent;
using harness::PutFile;

mode_t ModeOf(const char* path) {
    struct stat status {};
    return stat(path, &status) == 0 ? status.st_mode & 0777 : 0;
}

TEST(OwnFile, WhateverWasPlantedIsRefusedAndLeftAlone) {
    PutFile("victim", "precious");
    ASSERT_EQ(symlink("victim", "symlink"), 0);
    ASSERT_EQ(symlink("nowhere", "dangling"), 0);
    ASSERT_EQ(link("victim", "hardlink"), 0);
    ASSERT_EQ(mkfifo("fifo", 0666), 0);
    ASSERT_EQ(mkdir("folder", 0777), 0);

    for (const char* name : {"symlink", "dangling", "hardlink", "fifo", "folder"}) {
        EXPECT_FALSE(OpenOwnFile(name, O_WRONLY | O_CREAT | O_TRUNC)) << name;
        EXPECT_FALSE(ReadOwnTextFile(name)) << name;
        EXPECT_FALSE(AppendToOwnFile(name, "x")) << name;
        EXPECT_FALSE(ReplaceOwnFile(name, "x")) << name;
    }
    EXPECT_EQ(FileContent("victim"), "precious");
    EXPECT_FALSE(harness::Exists("nowhere"));
}

TEST(ReplaceFile, KeepsTheModeAndTheLinkOrChangesNothing) {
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
}

TEST(Program, GetsItsArgumentsVerbatimAndReportsItsEnd) {
    EXPECT_EQ(harness::Run({"echo", "$(id); *"}).output, "$(id); *\n");
    EXPECT_EQ(RunProgram({"sh", "-c", "exit 3"}), 3);
    EXPECT_EQ(RunProgram({"sh", "-c", "kill -9 $$"}), 137);
    EXPECT_FALSE(RunProgram({"no-such-program"}));
}

}  // namespace
}  // namespace support
