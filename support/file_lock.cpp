#include "support/file_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <set>
#include <utility>

namespace support {
namespace {

/// The lock files whose lock this thread holds, by device and inode: two spellings of one path ("/etc//x", a
/// linked folder) are one lock, which a second `flock` of this thread would wait on for ever.
using LockFileId = std::pair<dev_t, ino_t>;

std::set<LockFileId>& HeldByThisThread() {
    thread_local std::set<LockFileId> held;
    return held;
}

}  // namespace

FileLock::FileLock(const std::string& path) {
    // Without a name there is nothing to guard, and ".lock" would land in whatever folder is current.
    if (path.empty()) {
        errno = ENOENT;
        return;
    }
    UniqueFd file = OpenOwnFile(PathFor(path), O_RDWR | O_CREAT, kPrivateFileMode);
    struct stat status {};
    if (!file || fstat(file.get(), &status) != 0) return;
    const LockFileId id{status.st_dev, status.st_ino};
    if (HeldByThisThread().contains(id)) {
        held_ = true;
        return;
    }
    if (TEMP_FAILURE_RETRY(flock(file.get(), LOCK_EX)) != 0) return;
    HeldByThisThread().insert(id);
    id_ = id;
    file_ = std::move(file);
    held_ = true;
}

FileLock::FileLock(FileLock&& other) noexcept
    : id_(other.id_), file_(std::move(other.file_)), held_(std::exchange(other.held_, false)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        id_ = other.id_;
        file_ = std::move(other.file_);
        held_ = std::exchange(other.held_, false);
    }
    return *this;
}

FileLock::~FileLock() { release(); }

void FileLock::release() {
    if (file_) HeldByThisThread().erase(id_);
    file_ = UniqueFd();
    held_ = false;
}

FileLock FileLock::IfPresent(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 ? FileLock(path) : FileLock();
}

std::string FileLock::PathFor(const std::string& path) { return path + ".lock"; }

}  // namespace support
