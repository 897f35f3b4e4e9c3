#include "support/file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace support {
namespace {

constexpr mode_t kPermissionBits = 07777;

// A second name would be a hard link that somebody made to one of our other files.
bool IsOwnRegularFile(const struct stat& status) {
    return S_ISREG(status.st_mode) && status.st_uid == geteuid() && status.st_nlink <= 1;
}

std::optional<std::string> ReadText(const UniqueFd& fd) {
    const auto bytes = fd ? ReadAll(fd.get()) : std::nullopt;
    if (!bytes) return std::nullopt;
    return std::string(ByteView(*bytes).chars());
}

/// The file that `path` leads to, so that replacing a linked file keeps the link.
std::string Resolved(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), std::free);
    return resolved ? resolved.get() : path;
}

struct Ownership {
    uid_t user = static_cast<uid_t>(-1);  // -1 leaves it to the creator
    gid_t group = static_cast<gid_t>(-1);
};

// The copy has a name of its own, created exclusively: two writers of one file never share or clobber a copy, and
// nothing planted at a predictable name is followed.
bool WriteBesideAndRename(const std::string& path, std::string_view content, mode_t mode, Ownership owner,
                          ReplaceStep* failed = nullptr) {
    std::string copyPath = path + ".XXXXXX";
    UniqueFd copy(mkostemp(copyPath.data(), O_CLOEXEC));
    const bool created = static_cast<bool>(copy);
    const bool copied = created && fchown(copy.get(), owner.user, owner.group) == 0 && fchmod(copy.get(), mode) == 0 &&
                        WriteAll(copy.get(), TextBytes(content)) && fsync(copy.get()) == 0 && copy.close();
    if (copied && rename(copyPath.c_str(), path.c_str()) == 0) return true;

    const int reason = errno;
    if (failed != nullptr) *failed = copied ? ReplaceStep::Rename : ReplaceStep::Copy;
    if (created) unlink(copyPath.c_str());
    errno = reason;
    return false;
}

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    const UniqueFd previous(std::exchange(fd_, other.release()));
    return *this;
}

UniqueFd::~UniqueFd() {
    const int reason = errno;
    close();
    errno = reason;
}

bool UniqueFd::close() { return fd_ < 0 || ::close(release()) == 0; }

UniqueFd OpenFile(const std::string& path, int flags, mode_t mode) {
    return UniqueFd(open(path.c_str(), flags | O_CLOEXEC, mode));
}

UniqueFd OpenOwnFile(const std::string& path, int flags, mode_t mode) {
    // O_NONBLOCK keeps a planted FIFO from stalling the open. It means nothing to a regular file.
    UniqueFd fd = OpenFile(path, (flags & ~O_TRUNC) | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, mode);
    struct stat status {};
    if (!fd || fstat(fd.get(), &status) != 0) return {};
    if (!IsOwnRegularFile(status)) {
        errno = EPERM;
        return {};
    }
    if ((flags & O_TRUNC) != 0 && ftruncate(fd.get(), 0) != 0) return {};
    return fd;
}

UniqueStream ToStream(UniqueFd fd, const char* mode) {
    UniqueStream stream(fd ? fdopen(fd.get(), mode) : nullptr);
    if (stream) fd.release();
    return stream;
}

std::optional<Bytes> ReadAll(int fd, size_t limit) {
    Bytes bytes;
    struct stat status {};
    if (fstat(fd, &status) == 0 && static_cast<size_t>(status.st_size) <= limit) bytes.reserve(status.st_size);

    uint8_t chunk[32 * 1024];
    while (true) {
        const ssize_t count = TEMP_FAILURE_RETRY(read(fd, chunk, sizeof(chunk)));
        if (count < 0) return std::nullopt;
        if (count == 0) return bytes;
        if (static_cast<size_t>(count) > limit - bytes.size()) {
            errno = EFBIG;
            return std::nullopt;
        }
        bytes.insert(bytes.end(), chunk, chunk + count);
    }
}

bool WriteAll(int fd, ByteView bytes) {
    while (!bytes.empty()) {
        const ssize_t count = TEMP_FAILURE_RETRY(write(fd, bytes.data(), bytes.size()));
        if (count <= 0) return false;
        bytes = bytes.clamp(count);
    }
    return true;
}

std::optional<Bytes> ReadFile(const std::string& path, size_t limit) {
    const UniqueFd fd = OpenFile(path, O_RDONLY);
    return fd ? ReadAll(fd.get(), limit) : std::nullopt;
}

std::optional<std::string> ReadTextFile(const std::string& path) { return ReadText(OpenFile(path, O_RDONLY)); }

bool WriteFile(const std::string& path, ByteView bytes, mode_t mode) {
    UniqueFd fd = OpenFile(path, O_WRONLY | O_CREAT | O_TRUNC, mode);
    return fd && WriteAll(fd.get(), bytes) && fd.close();
}

std::optional<std::string> ReadOwnTextFile(const std::string& path) { return ReadText(OpenOwnFile(path, O_RDONLY)); }

bool AppendToOwnFile(const std::string& path, std::string_view text, mode_t mode) {
    UniqueFd fd = OpenOwnFile(path, O_WRONLY | O_CREAT | O_APPEND, mode);
    return fd && WriteAll(fd.get(), TextBytes(text)) && fd.close();
}

bool ReplaceFile(const std::string& path, std::string_view content, mode_t mode) {
    struct stat old {};
    if (stat(path.c_str(), &old) != 0) return WriteBesideAndRename(path, content, mode, {});
    return WriteBesideAndRename(Resolved(path), content, old.st_mode & kPermissionBits, {old.st_uid, old.st_gid});
}

bool ReplaceSystemFile(const std::string& path, std::string_view content, std::optional<mode_t> mode) {
    struct stat old {};
    const bool exists = stat(path.c_str(), &old) == 0;
    return WriteBesideAndRename(Resolved(path), content,
                                mode.value_or(exists ? old.st_mode & kPermissionBits : kDefaultFileMode),
                                exists ? Ownership{old.st_uid, old.st_gid} : Ownership{});
}

bool ReplaceOwnFile(const std::string& path, std::string_view content, mode_t mode, ReplaceStep* failed) {
    struct stat old {};
    if (lstat(path.c_str(), &old) == 0 && !IsOwnRegularFile(old)) {
        if (failed != nullptr) *failed = ReplaceStep::Copy;
        errno = EPERM;
        return false;
    }
    return WriteBesideAndRename(path, content, mode, {}, failed);
}

}  // namespace support
