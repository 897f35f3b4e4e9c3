#include "support/file_lock.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "tests/harness/system.hpp"

namespace support {
namespace {

using harness::FileContent;
using harness::PutFile;

/// Runs `work` in a child process; returns its exit status.
template <class Work>
pid_t Start(Work work) {
    const pid_t child = fork();
    if (child == 0) _exit(work());
    return child;
}

int Finish(pid_t child) {
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// Whether another process finds the lock of `path` taken.
bool TakenElsewhere(const std::string& path) {
    return Finish(Start([&] {
               const int file = open(FileLock::PathFor(path).c_str(), O_RDONLY);
               return file >= 0 && flock(file, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
           })) == 1;
}

TEST(FileLock, IsHeldUntilItsEndAndRewritingTheFileDoesNotLoseIt) {
    PutFile("counter", "0");
    {
        const FileLock lock("counter");
        ASSERT_TRUE(lock);
        EXPECT_TRUE(TakenElsewhere("counter"));
        // Rewriting gives the file a new inode; the lock stays where the others look for it.
        ASSERT_TRUE(ReplaceOwnFile("counter", "0"));
        EXPECT_TRUE(TakenElsewhere("counter"));
    }
    EXPECT_FALSE(TakenElsewhere("counter"));
    EXPECT_EQ(FileContent(FileLock::PathFor("counter")), "");
    struct stat status {};
    ASSERT_EQ(stat(FileLock::PathFor("counter").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, kPrivateFileMode);
}

TEST(FileLock, ProcessesThatReadChangeAndWriteOneFileLoseNoChange) {
    constexpr int kWriters = 4;
    constexpr int kChanges = 150;
    PutFile("counter", "0");
    const auto count = [] {
        for (int change = 0; change < kChanges; ++change) {
            const FileLock lock("counter");
            const auto content = ReadOwnTextFile("counter");
            if (!lock || !content || !ReplaceOwnFile("counter", std::to_string(std::stoi(*content) + 1))) return 1;
        }
        return 0;
    };
    pid_t writers[kWriters];
    for (pid_t& writer : writers) writer = Start(count);
    for (const pid_t writer : writers) EXPECT_EQ(Finish(writer), 0);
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
}

}  // namespace
}  // namespace support
