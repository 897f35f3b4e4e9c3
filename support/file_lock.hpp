// Exclusion between processes that read, change and rewrite the same file.
//
// The lock is a `flock` on a file of its own beside the one it guards, "<path>.lock":
// - not the guarded file itself, because rewriting gives that a new inode (write beside, rename), so a process that
//   waited on the old one would hold a lock that nobody else sees; and a file that is absent has nothing to lock
//   until it is created, which would make it look present to the commands that test for it;
// - `flock` rather than `fcntl`, because an `fcntl` lock belongs to the process and goes away when any of its
//   descriptors of the file is closed, while a `flock` belongs to the open file, so two threads exclude each other
//   too, and the kernel drops it when its holder dies;
// - the lock file is opened with `OpenOwnFile` and created with mode 0600: a link or a file that somebody planted
//   at its name is refused, and nobody else can open it to hold the lock against us;
// - it is never removed: a process that waits on a lock file that another one removes would then hold a lock on a
//   file that the next process, creating a new one, does not see.
// A thread that already holds the lock of a path, however it is spelt, gets it again at once, a hold that must end
// before the first one: a routine that changes a file can then take its lock whether or not its caller, which reads
// and changes more around it, already holds it.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>

#include "support/file.hpp"

namespace support {

class FileLock {
public:
    /// Holds nothing.
    FileLock() = default;
    /// Waits until no other holder of the lock on `path` is left. Check with `operator bool`; on failure nothing is
    /// locked and errno tells why (EPERM when something other than our own lock file has its name).
    explicit FileLock(const std::string& path);
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    ~FileLock();

    /// The lock of a file that is there. When nothing has that name it holds nothing and leaves no lock file behind:
    /// for files that only an installation creates, whose absence fails the command anyway.
    static FileLock IfPresent(const std::string& path);

    explicit operator bool() const { return held_; }

    /// The name of the lock file that guards `path`.
    static std::string PathFor(const std::string& path);

private:
    void release();

    std::pair<dev_t, ino_t> id_{};  // of the lock file, while `file_` is open
    UniqueFd file_;                 // closing it releases the lock; not open when this thread held the lock already
    bool held_ = false;
};

}  // namespace support
