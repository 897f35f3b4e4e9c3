// File access for a program that runs as root. Every routine leaves the reason for a failure in errno.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "support/bytes.hpp"

namespace support {

inline constexpr mode_t kDefaultFileMode = 0644;
inline constexpr mode_t kPrivateFileMode = 0600;

/// Owns a file descriptor.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    ~UniqueFd();

    explicit operator bool() const { return fd_ >= 0; }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    /// Closes now, for callers that must know whether their data was written.
    bool close();

private:
    int fd_ = -1;
};

struct StreamCloser {
    void operator()(FILE* stream) const { std::fclose(stream); }
};
using UniqueStream = std::unique_ptr<FILE, StreamCloser>;

/// Opens a file by its path; nothing else in the product does. `flags` are those of the open system call, to which
/// this adds O_CLOEXEC. Only a regular file is opened, and without blocking, so a FIFO or a device is refused at once.
/// Opened for writing, the last component is never followed, nor a link on the way that lies in a folder where others
/// can write (one that everyone may write to, or that another user owns); an existing file must have one name and, in a
/// folder that everyone may write to and that has the sticky bit, belong to the effective user. O_TRUNC waits for those
/// checks, so a refused file is left as it was.
UniqueFd OpenFile(const std::string& path, int flags, mode_t mode = kDefaultFileMode);

/// Opens a file with a predictable name in a folder that others can write to (/tmp, /var/tmp). It follows no
/// symbolic link that others could have planted and accepts only a regular file of the effective user with one name,
/// also for reading.
UniqueFd OpenOwnFile(const std::string& path, int flags, mode_t mode = kDefaultFileMode);

/// `OpenFile` as a stdio stream. `mode` is "r", "w" or "a", then any of "+", "b", "e" and "x", as stdio takes them.
UniqueStream OpenStream(const std::string& path, const char* mode);
/// `OpenOwnFile` as a stdio stream.
UniqueStream OpenOwnStream(const std::string& path, const char* mode);

/// The null device, for the output of a child that nobody reads.
UniqueFd OpenNullDevice();

/// Hands the descriptor to stdio. `mode` is one of stdio's. Null for a closed descriptor.
UniqueStream ToStream(UniqueFd fd, const char* mode);

/// Everything from the descriptor's position to the end; empty on failure, or with more than `limit` bytes (EFBIG).
inline constexpr size_t kLargestFile = size_t{1} << 30;
std::optional<Bytes> ReadAll(int fd, size_t limit = kLargestFile);
bool WriteAll(int fd, ByteView bytes);

/// Whole files that the user named.
std::optional<Bytes> ReadFile(const std::string& path, size_t limit = kLargestFile);
std::optional<std::string> ReadTextFile(const std::string& path);
bool WriteFile(const std::string& path, ByteView bytes, mode_t mode = kDefaultFileMode);

/// Whole files with predictable names; see `OpenOwnFile`.
std::optional<std::string> ReadOwnTextFile(const std::string& path);
bool AppendToOwnFile(const std::string& path, std::string_view text, mode_t mode = kDefaultFileMode);

/// Logs that every run appends to, under fixed names in /tmp and /var/tmp (which may be small memory-backed storage),
/// are each kept to about this size and one previous copy.
inline constexpr off_t kLargestLog = off_t{1} << 20;

/// The name of the previous copy of the log `path`: "_prev" before its extension, so /var/tmp/mgapi.log keeps its
/// previous copy at /var/tmp/mgapi_prev.log.
std::string PreviousLogPath(const std::string& path);

/// Moves the log `path` to `previous`, in place of an older copy there. Only a regular file of the effective user with
/// one name is moved or replaced, and no link is followed: when either name holds anything else, both are left as they
/// are (EPERM), and so they are when something is planted at `previous` while the log is moved (EEXIST). With no log
/// there is nothing to move, which is no failure, and the older copy stays: only a log moved onto it replaces it.
bool RotateOwnLog(const std::string& path, const std::string& previous);

/// `OpenOwnFile` of a log that every run appends to: `flags` are those of a write, to which this adds O_CREAT and
/// O_APPEND. When the log is past `limit` bytes as it is opened, it is first moved to `PreviousLogPath(path)` by
/// `RotateOwnLog` and a new one is started, in turns with the other runs that find it so; when no new one can be
/// opened, the moved log is returned.
/// A process waits for a log's turn at most once, however often it opens the log (the traces open theirs for each
/// line): when the log's lock is held elsewhere for more than a moment, or the move is refused, it appends to that log
/// where it is, and each later open that finds the log past its limit asks for the turn without waiting and, given it,
/// moves the log. While one of its threads waits for the turn, the others, and a signal handler that interrupts it,
/// append to the log where it is without waiting. A log is known by its file, not by the name it is opened under; a
/// process remembers a few dozen logs so, and never waits for one that it cannot remember, but still moves it in a
/// turn that is free.
UniqueFd OpenOwnLog(const std::string& path, int flags, mode_t mode = kDefaultFileMode, off_t limit = kLargestLog);

/// `AppendToOwnFile` through `OpenOwnLog`.
bool AppendToOwnLog(const std::string& path, std::string_view text, mode_t mode = kDefaultFileMode);

/// Gives `path` new content in one step: writes a copy beside it, under a name of its own, and renames it. An existing
/// file keeps its mode and owner, a new one gets `mode`. On failure the file is unchanged.
bool ReplaceFile(const std::string& path, std::string_view content, mode_t mode = kDefaultFileMode);

/// `ReplaceFile` for a file of the system that other programs rewrite too. With `mode` the result has that mode
/// whatever the old file had.
bool ReplaceSystemFile(const std::string& path, std::string_view content, std::optional<mode_t> mode = std::nullopt);

/// The step at which a replace failed: making the copy (creating, filling or closing it), or renaming it over the file.
enum class ReplaceStep { Copy, Rename };

/// `ReplaceFile` for a predictable name: the result always has `mode`, and whatever `OpenOwnFile` would refuse is
/// left alone (a failure of the copy step). On failure, `failed` tells which step it was.
bool ReplaceOwnFile(const std::string& path, std::string_view content, mode_t mode = kPrivateFileMode,
                    ReplaceStep* failed = nullptr);

}  // namespace support
