// The files, programs and identity of the sandbox in which a test runs. A helper that cannot do its job throws.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

/// Writes a file, and the folders that lead to it. Returns its path.
std::string PutFile(const std::string& path, std::string_view content);

std::string FileContent(const std::string& path);

bool Exists(const std::string& path);

struct Outcome {
    int status = 0;  ///< the exit status, or 128 plus the signal
    std::string output;
    std::string errors;
};

/// While it lives, a write of this process that would make a file longer than `bytes` fails, as on a full disk. The
/// product takes no device for a file, so this is how a test makes the write fail rather than the open.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::size_t bytes);
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit();

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

/// While it lives, the folder's file system, which must be a tmpfs such as the sandbox's /tmp, has no room for another
/// byte: a file can still be created there, but nothing written into it. A file of this folder that a program keeps
/// must therefore be there, and written, beforehand. Unlike `FileSizeLimit` it leaves the logs in other folders alone.
class FullFolder {
public:
    explicit FullFolder(std::string folder);
    FullFolder(const FullFolder&) = delete;
    FullFolder& operator=(const FullFolder&) = delete;
    ~FullFolder();

private:
    std::string folder_;
    unsigned long flags_ = 0;      ///< those of the mount, which a remount must keep
    unsigned long kilobytes_ = 0;  ///< its size before
};

/// While it lives, `descriptor`, which it takes over, is standard input; then the earlier standard input is back, or
/// closed when it was, so that what the test does afterwards does not read what it typed.
class StandardInput {
public:
    explicit StandardInput(int descriptor);
    StandardInput(const StandardInput&) = delete;
    StandardInput& operator=(const StandardInput&) = delete;
    ~StandardInput();

private:
    int saved_;  ///< a copy of the earlier standard input, or -1 when it was closed
};

/// Runs `work(0)` to `work(count - 1)` at the same time, each in a process of its own that starts as a copy of this
/// one. Returns whether every one returned true.
bool InProcessesAtOnce(int count, const std::function<bool(int index)>& work);

/// The time that this process has slept so far, by the sandbox's count: a sleep is skipped and moves the process's
/// clocks on by as much. Only the difference of two readings tells anything.
std::chrono::nanoseconds Slept();

/// Runs a program to its end with `input` as its standard input.
Outcome Run(const std::vector<std::string>& arguments, std::string_view input = "");

/// Puts a shell script with this body on the search path, in place of the program of that name.
void StandInProgram(const std::string& name, std::string_view body);

/// Puts at `path` a file that another user owns, for this process and its children. The sandbox maps no other user,
/// so the file is borrowed from the machine, read-only, by a bind mount; false when the machine lends none.
bool PutOtherUsersFile(const std::string& path);

/// Makes `path` a folder of a file system of its own that holds no more than `files` files, for this process and its
/// children: creating one more fails as on a full disk.
void PutSmallFileSystem(const std::string& path, int files);

/// Makes the host a Linux machine, for this process and its children.
void UseLinuxIdentity();

}  // namespace harness
