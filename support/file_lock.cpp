#include "support/file_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <set>
#include <utility>

namespace support {
namespace {

/// The lock files whose lock this thread holds.
std::set<std::string>& HeldByThisThread() {
    thread_local std::set<std::string> held;
    return held;
}

}  // namespace

FileLock::FileLock(const std::string& path) {
    // Without a name there is nothing to guard, and ".lock" would land in whatever folder is current.
    if (path.empty()) {
        errno = ENOENT;
        return;
    }
    std::string lockPath = PathFor(path);
    if (HeldByThisThread().contains(lockPath)) {
        held_ = true;
        return;
    }
    UniqueFd file = OpenOwnFile(lockPath, O_RDWR | O_CREAT, kPrivateFileMode);
    if (!file || TEMP_FAILURE_RETRY(flock(file.get(), LOCK_EX)) != 0) return;
    HeldByThisThread().insert(lockPath);
    lockPath_ = std::move(lockPath);
    file_ = std::move(file);
    held_ = true;
}

FileLock::FileLock(FileLock&& other) noexcept
    : lockPath_(std::move(other.lockPath_)), file_(std::move(other.file_)), held_(std::exchange(other.held_, false)) {
    other.lockPath_.clear();
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        lockPath_ = std::exchange(other.lockPath_, {});
        file_ = std::move(other.file_);
        held_ = std::exchange(other.held_, false);
    }
    return *this;
}

FileLock::~FileLock() { release(); }

void FileLock::release() {
    if (!lockPath_.empty()) HeldByThisThread().erase(lockPath_);
    lockPath_.clear();
    file_ = UniqueFd();
    held_ = false;
}

FileLock FileLock::IfPresent(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 ? FileLock(path) : FileLock();
}

std::string FileLock::PathFor(const std::string& path) { return path + ".lock"; }

}  // namespace support
