/*
 * Controls the sandbox's files, mounts, limits, standard input and child programs through Linux
 * calls. Require turns a failed step into a std::system_error with the reason taken from errno.
 * FileSizeLimit, FullFolder and StandardInput change state that outlives a single call and put it
 * back in their destructors, so nested ones must end in reverse order. The helpers that mount
 * something first enter a mount namespace of the process's own, which they share.
 */
#include "tests/harness/system.hpp"

#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "support/file.hpp"
#include "support/process.hpp"

namespace harness {
namespace {

namespace fs = std::filesystem;

void Require(bool done, const std::string& what) {
    if (!done) throw std::system_error(errno, std::generic_category(), what);
}

support::UniqueFd MemoryFile(std::string_view content = "") {
    support::UniqueFd fd(memfd_create("stream", MFD_CLOEXEC));
    Require(fd && support::WriteAll(fd.get(), support::TextBytes(content)), "memory file");
    // Writing left the offset at the end, where a program reading this descriptor would find no
    // input.
    lseek(fd.get(), 0, SEEK_SET);
    return fd;
}

// Opening the file anew through /proc starts at offset 0, wherever the writing left the
// descriptor's own offset.
std::string ContentOf(const support::UniqueFd& fd) { return FileContent("/proc/self/fd/" + std::to_string(fd.get())); }

// A file that everyone may read and that a user outside the sandbox owns: it shows as owned by the overflow user.
std::optional<std::string> FindOtherUsersFile() {
    constexpr int kMostEntries = 50'000;
    int entries = 0;
    for (const char* root : {"/var", "/opt", "/usr"}) {
        std::error_code error;
        for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
             !error && it != end && ++entries < kMostEntries; it.increment(error)) {
            struct stat status {};
            // lstat judges the entry itself, so a link to a suitable file is not taken.
            if (lstat(it->path().c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid != geteuid() &&
                (status.st_mode & S_IROTH) != 0)
                return it->path();
        }
    }
    return std::nullopt;
}

/// The flags of a mount that a remount in the sandbox's namespace must repeat, since they are locked there.
unsigned long MountFlags(const struct statvfs& status) {
    // statvfs reports ST_ flags while mount takes MS_ flags, hence the pairs.
    constexpr struct {
        unsigned long shown, given;
    } kLockedFlags[] = {{ST_NOSUID, MS_NOSUID},     {ST_NODEV, MS_NODEV},     {ST_NOEXEC, MS_NOEXEC},
                        {ST_RELATIME, MS_RELATIME}, {ST_NOATIME, MS_NOATIME}, {ST_RDONLY, MS_RDONLY}};
    unsigned long flags = 0;
    for (const auto& flag : kLockedFlags) {
        if ((status.f_flag & flag.shown) != 0) flags |= flag.given;
    }
    return flags;
}

void ResizeTmpfs(const std::string& folder, unsigned long flags, unsigned long kilobytes) {
    const std::string size = "size=" + std::to_string(kilobytes) + "k";
    Require(mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | flags, size.c_str()) == 0, "resize " + folder);
}

}  // namespace

// Past the limit a write fails with EFBIG, once the signal that would end the process is ignored.
FileSizeLimit::FileSizeLimit(std::size_t bytes) : previousHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
    Require(getrlimit(RLIMIT_FSIZE, &previous_) == 0, "file size limit");
    // Only the soft limit is lowered; a lowered hard limit could not be raised again without
    // privilege.
    const rlimit limit{.rlim_cur = bytes, .rlim_max = previous_.rlim_max};
    Require(setrlimit(RLIMIT_FSIZE, &limit) == 0, "file size limit");
}

FileSizeLimit::~FileSizeLimit() {
    // The limit is lifted before the handler returns, so that no write in between can raise the
    // signal with its default action.
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
}

// A tmpfs may be made as small as what it holds, and no smaller.
FullFolder::FullFolder(std::string folder) : folder_(std::move(folder)) {
    struct statvfs status {};
    Require(statvfs(folder_.c_str(), &status) == 0, "look at " + folder_);
    constexpr unsigned long kKilobyte = 1024;
    flags_ = MountFlags(status);
    kilobytes_ = status.f_blocks * status.f_frsize / kKilobyte;
    // With blocks of 4096 bytes, 16384 in all and 16380 free, 4 are in use and the new size is
    // 16k; kilobytes_ keeps 65536.
    ResizeTmpfs(folder_, flags_, (status.f_blocks - status.f_bfree) * status.f_frsize / kKilobyte);
}

FullFolder::~FullFolder() {
    try {
        ResizeTmpfs(folder_, flags_, kilobytes_);
    } catch (const std::system_error&) {
        // The sandbox of the case goes away with it.
    }
}

// The boot-time clock is one that the sandbox leaves alone, and it runs with the monotonic one on a machine that is
// not suspended in between.
std::chrono::nanoseconds Slept() {
    const auto read = [](clockid_t clock) {
        timespec now{};
        clock_gettime(clock, &now);
        return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    };
    // A skipped sleep of 3 seconds moves only the monotonic clock, so the difference grows by 3
    // seconds.
    return read(CLOCK_MONOTONIC) - read(CLOCK_BOOTTIME);
}

bool InProcessesAtOnce(int count, const std::function<bool(int index)>& work) {
    std::vector<pid_t> children;
    for (int index = 0; index < count; ++index) {
        const pid_t child = fork();
        Require(child >= 0, "fork");
        if (child == 0) {
            bool done = false;
            try {
                done = work(index);
            } catch (...) {
            }
            // _exit keeps the child from running the exit handlers and flushing the output buffers
            // copied from the parent. An exception in the work counts as false.
            _exit(done ? EXIT_SUCCESS : EXIT_FAILURE);
        }
        children.push_back(child);
    }
    bool allDone = true;
    for (const pid_t child : children) {
        int status = 0;
        // allDone stands last so that waitpid still runs for every child after one has failed.
        allDone =
            waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS && allDone;
    }
    return allDone;
}

std::string PutFile(const std::string& path, std::string_view content) {
    // A bare name such as "a.txt" has an empty parent path; made absolute, it has the current
    // folder.
    fs::create_directories(fs::absolute(path).parent_path());
    Require(support::WriteFile(path, support::TextBytes(content)), "write " + path);
    return path;
}

namespace {

void UseOwnMounts() {
    // Done once per process; forked children inherit both the namespace and the remembered result.
    static const bool ownMounts = unshare(CLONE_NEWNS) == 0;
    Require(ownMounts, "a mount namespace of this process's own");
}

}  // namespace

bool PutOtherUsersFile(const std::string& path) {
    // The search runs once, and finding nothing is remembered too.
    static const std::optional<std::string> borrowed = FindOtherUsersFile();
    if (!borrowed) return false;
    UseOwnMounts();
    // A bind mount of a file needs an existing file to cover.
    PutFile(path, "");
    Require(mount(borrowed->c_str(), path.c_str(), nullptr, MS_BIND, nullptr) == 0, "bind " + *borrowed);
    return true;
}

void PutSmallFileSystem(const std::string& path, int files) {
    UseOwnMounts();
    fs::create_directories(path);
    // The folder at its top takes one of the file system's inodes.
    const std::string options = "mode=0755,nr_inodes=" + std::to_string(files + 1);
    // For 3 files the option is nr_inodes=4.
    Require(mount("small", path.c_str(), "tmpfs", 0, options.c_str()) == 0, "mount at " + path);
}

std::string FileContent(const std::string& path) {
    const auto content = support::ReadTextFile(path);
    Require(content.has_value(), "read " + path);
    return *content;
}

// symlink_status does not follow links, so a dangling link counts as existing.
bool Exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

Outcome Run(const std::vector<std::string>& arguments, std::string_view input) {
    // Files, unlike pipes, need no reader while the program runs, so long output cannot block it.
    const auto in = MemoryFile(input);
    const auto out = MemoryFile();
    const auto err = MemoryFile();
    const auto status = support::RunProgram(arguments, {in.get(), out.get(), err.get()});
    Require(status.has_value(), "run " + arguments.at(0));
    return {*status, ContentOf(out), ContentOf(err)};
}

void StandInProgram(const std::string& name, std::string_view body) {
    const std::string folder = "/tmp/stand-ins";
    fs::permissions(PutFile(folder + "/" + name, "#!/bin/sh\n" + std::string(body) + "\n"), fs::perms::owner_all);
    // The folder goes in front, so the script is found before a real program of that name.
    setenv("PATH", (folder + ":" + std::getenv("PATH")).c_str(), 1);
}

void UseLinuxIdentity() {
    setenv("CVFC_SANDBOX_IDENTITY", "linux", 1);
    PutFile("/etc/os-release", "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n");
}

// A descriptor of 0 was opened while standard input was closed, which it is again afterwards.
StandardInput::StandardInput(int descriptor)
    : saved_(descriptor == STDIN_FILENO ? -1 : fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)) {
    // EBADF means that standard input was closed, a state the destructor can restore; any other
    // error is a failure.
    if (saved_ < 0 && descriptor != STDIN_FILENO && errno != EBADF) {
        throw std::system_error(errno, std::generic_category(), "standard input");
    }
    if (descriptor >= 0 && dup2(descriptor, STDIN_FILENO) >= 0) {
        // The duplicate makes the original superfluous, but descriptor 0 is standard input itself
        // and must stay open.
        if (descriptor != STDIN_FILENO) close(descriptor);
        return;
    }
    // Kept now because close may change errno. The saved copy is closed here since no destructor
    // runs after a constructor throws.
    const int error = errno;
    if (saved_ >= 0) close(saved_);
    throw std::system_error(error, std::generic_category(), "standard input");
}

StandardInput::~StandardInput() {
    if (saved_ < 0) {
        close(STDIN_FILENO);
        return;
    }
    // dup2 does not pass on the close-on-exec flag of the saved copy, so later programs inherit
    // standard input again.
    dup2(saved_, STDIN_FILENO);
    close(saved_);
}

}  // namespace harness
