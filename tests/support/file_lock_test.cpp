#include "support/file_lock.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "tests/harness/system.hpp"

namespace support {
namespace {

using harness::FileContent;
using harness::InProcessesAtOnce;
using harness::PutFile;

/// Whether another process finds the lock of `path` taken.
bool TakenElsewhere(const std::string& path) {
    return InProcessesAtOnce(1, [&](int) {
        const UniqueFd file(open(FileLock::PathFor(path).c_str(), O_RDONLY));
        return file && flock(file.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    });
}

TEST(FileLock, IsHeldUntilItsEndAndRewritingTheFileDoesNotLoseIt) {
    alarm(20);  // a thread that waits on its own lock fails the case rather than hang it
    PutFile("counter", "0");
    {
        const FileLock lock("counter");
        ASSERT_TRUE(lock);
        EXPECT_TRUE(TakenElsewhere("counter"));
        // Rewriting gives the file a new inode; the lock stays where the others look for it.
        ASSERT_TRUE(ReplaceOwnFile("counter", "0"));
        EXPECT_TRUE(TakenElsewhere("counter"));
        // A routine that takes the lock again under its caller, by whatever spelling, does not wait for itself, nor
        // end the caller's hold.
        for (const char* name : {"counter", "./counter"}) EXPECT_TRUE(FileLock(name)) << name;
        EXPECT_TRUE(TakenElsewhere("counter"));
    }
    EXPECT_FALSE(TakenElsewhere("counter"));
    struct stat status {};
    ASSERT_EQ(stat(FileLock::PathFor("counter").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, kPrivateFileMode);
    EXPECT_EQ(status.st_size, 0);
    alarm(0);
}

TEST(FileLock, ProcessesThatReadChangeAndWriteOneFileLoseNoChange) {
    constexpr int kWriters = 4;
    constexpr int kChanges = 150;
    PutFile("counter", "0");
    EXPECT_TRUE(InProcessesAtOnce(kWriters, [](int) {
        for (int change = 0; change < kChanges; ++change) {
            const FileLock lock("counter");
            const auto content = ReadOwnTextFile("counter");
            if (!lock || !content || !ReplaceOwnFile("counter", std::to_string(std::stoi(*content) + 1))) return false;
        }
        return true;
    }));
    EXPECT_EQ(FileContent("counter"), std::to_string(kWriters * kChanges));
}

TEST(FileLock, WhateverWasPlantedAtItsNameIsRefusedAndLeftAlone) {
    PutFile("victim", "precious");
    const std::string lock = FileLock::PathFor("settings");
    const auto plants = {+[](const char* name) { return symlink("victim", name); },
                         +[](const char* name) { return link("victim", name); },
                         +[](const char* name) { return mkfifo(name, 0666); },
                         +[](const char* name) { return mkdir(name, 0777); }};
    for (const auto plant : plants) {
        ASSERT_EQ(plant(lock.c_str()), 0);
        EXPECT_FALSE(FileLock("settings"));
        ASSERT_EQ(remove(lock.c_str()), 0);
    }
    EXPECT_EQ(FileContent("victim"), "precious");
    EXPECT_FALSE(FileLock(""));
}

TEST(FileLock, OfAFileThatOnlyAnInstallationCreatesLeavesNothingBehindWhenItIsMissing) {
    EXPECT_FALSE(FileLock::IfPresent("absent"));
    EXPECT_FALSE(harness::Exists(FileLock::PathFor("absent")));
    PutFile("present", "");
    EXPECT_TRUE(FileLock::IfPresent("present"));
    EXPECT_TRUE(harness::Exists(FileLock::PathFor("present")));
}

}  // namespace
}  // namespace support
