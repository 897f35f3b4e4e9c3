#include "support/file.hpp"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <tuple>

namespace support {
namespace {

constexpr mode_t kPermissionBits = 07777;

// A second name would be a hard link that somebody made to one of our other files.
bool IsOwnRegularFile(const struct stat& status) {
    return S_ISREG(status.st_mode) && status.st_uid == geteuid() && status.st_nlink <= 1;
}

// A folder where anyone may create a file but only its owner may remove it: /tmp, /var/tmp.
bool IsSharedFolder(const struct stat& folder) {
    return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

bool OpensForWriting(int flags) {
    return (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC | O_APPEND)) != 0;
}

enum class Trust {
    Named,        // a path that somebody named: only a regular file, and a write never goes through a link
    Predictable,  // a fixed name in a folder that others can write to: only our own file, whatever the access
};

/// Why `file` must not be opened, as an errno; 0 when it may. `sharedFolder` tells whether its folder is one that
/// everyone may write to and that has the sticky bit.
int Refusal(const struct stat& file, bool sharedFolder, bool writing, Trust trust) {
    if (S_ISDIR(file.st_mode)) return EISDIR;
    if (!S_ISREG(file.st_mode)) return EINVAL;
    if (trust == Trust::Predictable) return IsOwnRegularFile(file) ? 0 : EPERM;
    if (!writing) return 0;
    if (file.st_nlink > 1) return EPERM;
    if (sharedFolder && file.st_uid != geteuid()) return EPERM;
    return 0;
}

/// Whether users other than us can add a name to this folder, or change one.
bool OthersMayWrite(const struct stat& folder) {
    return (folder.st_mode & S_IWOTH) != 0 || (folder.st_uid != geteuid() && folder.st_uid != 0);
}

/// As many links as the system follows in one path; past that the walk fails as the system's would.
constexpr int kMostLinks = 40;

/// What the link `name` in `folder` says, when nobody else could have planted the link there. Fails with ENOTDIR for a
/// name that is neither a link nor a folder.
std::optional<std::string> ReadOwnLink(const UniqueFd& folder, const std::string& name) {
    std::string target(PATH_MAX, '\0');
    const ssize_t size = readlinkat(folder.get(), name.c_str(), target.data(), target.size());
    if (size < 0) {
        if (errno == EINVAL) errno = ENOTDIR;
        return std::nullopt;
    }
    if (static_cast<size_t>(size) >= target.size()) {
        errno = ENAMETOOLONG;
        return std::nullopt;
    }
    struct stat here {};
    if (fstat(folder.get(), &here) != 0) return std::nullopt;
    if (OthersMayWrite(here)) {
        errno = ELOOP;
        return std::nullopt;
    }
    target.resize(static_cast<size_t>(size));
    return target;
}

/// The folder that a walk of `path` starts from: the root for an absolute path, the working folder for another.
UniqueFd OpenRoot(const std::string& path) {
    return UniqueFd(open(path.starts_with('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
}

/// Opens the folder `path` one component at a time, so that no symbolic link is followed that lies in a folder where
/// others can write: they could have planted it to lead a write into any folder of the system. A link that nobody
/// else could have planted is followed by walking what it says in its place, so that the links on its way are judged
/// too.
UniqueFd OpenFolderGuarded(const std::string& path) {
    UniqueFd folder = OpenRoot(path);
    std::string rest = path;  // what is left to walk, from `start`
    int links = 0;
    for (size_t start = 0; folder && start < rest.size();) {
        const size_t end = std::min(rest.find('/', start), rest.size());
        const std::string name = rest.substr(start, end - start);
        start = end + 1;
        if (name.empty() || name == ".") continue;

        // A component that opens so is a folder itself, not a link to one.
        const int reason = errno;
        UniqueFd next(openat(folder.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next) {
            folder = std::move(next);
            continue;
        }
        if (errno != ENOTDIR) return {};
        errno = reason;  // not yet a failure: it may be a link that is followed
        const std::optional<std::string> target = ReadOwnLink(folder, name);
        if (!target) return {};
        if (++links > kMostLinks) {
            errno = ELOOP;
            return {};
        }
        // Nobody else can change this link, so where it leads is where its owner meant; a relative one from here.
        rest = *target + (start < rest.size() ? "/" + rest.substr(start) : "");
        start = 0;
        if (rest.starts_with('/')) folder = OpenRoot(rest);
    }
    return folder;
}

/// The folder and the last component of `path`.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    std::string name = path.substr(slash + 1);
    return {slash == 0 ? "/" : path.substr(0, slash), name.empty() ? "." : name};
}

/// The one way in which a file is opened by its path. For a write, or for a predictable name, the folder is reached
/// through no link that others could have planted and held open, so that the name is looked up in the folder that was
/// judged. A read of a named file may follow any link and judges only the file, so its path is looked up whole. What
/// the name leads to is judged before the open, so that no device is opened by mistake, and again after it, on the
/// descriptor, in case the name was changed in between. The open never blocks, so a FIFO cannot stall the command, and
/// O_TRUNC waits until the file has passed. `opened` gets the status of the file as it was judged.
UniqueFd OpenChecked(const std::string& path, int flags, mode_t mode, Trust trust, struct stat* opened = nullptr) {
    const bool writing = OpensForWriting(flags);
    const bool follow = !writing && trust == Trust::Named;
    UniqueFd folder;
    std::string name;
    if (!follow) {
        std::string folderPath;
        std::tie(folderPath, name) = SplitPath(path);
        folder = OpenFolderGuarded(folderPath);
        if (!folder) return {};
    }
    const int at = follow ? AT_FDCWD : folder.get();
    const char* const lookedUp = follow ? path.c_str() : name.c_str();

    struct stat before {};
    const bool existed = fstatat(at, lookedUp, &before, follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
    // A name that is not there cannot be opened without being created: the open would fail as the look did.
    if (!existed && errno == ENOENT && (flags & O_CREAT) == 0) return {};
    // Only a write of a named file is judged by its folder.
    struct stat folderStatus {};
    if (writing && trust == Trust::Named && fstat(folder.get(), &folderStatus) != 0) return {};
    const bool shared = IsSharedFolder(folderStatus);
    if (existed && !S_ISLNK(before.st_mode)) {
        if (const int reason = Refusal(before, shared, writing, trust); reason != 0) {
            errno = reason;
            return {};
        }
    }

    const int openFlags = (flags & ~O_TRUNC) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW);
    UniqueFd fd(openat(at, lookedUp, openFlags, mode));
    struct stat after {};
    if (!fd || fstat(fd.get(), &after) != 0) return {};
    int reason = Refusal(after, shared, writing, trust);
    if (reason == 0 && existed && (before.st_dev != after.st_dev || before.st_ino != after.st_ino)) reason = EAGAIN;
    if (reason != 0) {
        errno = reason;
        return {};
    }
    // F_SETFL changes only the status flags and leaves the rest, so the flags of the open serve as they are.
    if (fcntl(fd.get(), F_SETFL, openFlags & ~O_NONBLOCK) != 0) return {};
    if ((flags & O_TRUNC) != 0 && ftruncate(fd.get(), 0) != 0) return {};
    if (opened != nullptr) *opened = after;
    return fd;
}

/// The open flags of a stdio mode: "r", "w" or "a", then any of "+", "b", "e" and "x".
std::optional<int> StreamFlags(std::string_view mode) {
    if (mode.empty()) return std::nullopt;
    const bool update = mode.find('+') != std::string_view::npos;
    int flags = 0;
    switch (mode.front()) {
        case 'r': flags = update ? O_RDWR : O_RDONLY; break;
        case 'w': flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
        case 'a': flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
        default: return std::nullopt;
    }
    for (const char modifier : mode.substr(1)) {
        if (modifier == 'x')
            flags |= O_EXCL;
        else if (modifier != '+' && modifier != 'b' && modifier != 'e')
            return std::nullopt;
    }
    return flags;
}

UniqueStream OpenCheckedStream(const std::string& path, const char* mode, Trust trust) {
    const std::optional<int> flags = mode != nullptr ? StreamFlags(mode) : std::nullopt;
    if (!flags) {
        errno = EINVAL;
        return nullptr;
    }
    return ToStream(OpenChecked(path, *flags, kDefaultFileMode, trust), mode);
}

/// `ReadAll` of a file that gave `size` as its size (0 for none). That size is read straight into place; what lies
/// beyond it, or everything when it gives no size, comes a piece at a time.
std::optional<Bytes> ReadAllOfSize(int fd, off_t size, size_t limit) {
    Bytes bytes;
    if (static_cast<size_t>(size) <= limit) bytes.resize(size);
    size_t used = 0;
    while (used < bytes.size()) {
        const ssize_t count = TEMP_FAILURE_RETRY(read(fd, bytes.data() + used, bytes.size() - used));
        if (count < 0) return std::nullopt;
        if (count == 0) {
            bytes.resize(used);
            return bytes;
        }
        used += static_cast<size_t>(count);
    }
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

/// A whole file, read with the size that its open judged.
std::optional<Bytes> ReadChecked(const std::string& path, Trust trust, size_t limit) {
    struct stat status {};
    const UniqueFd fd = OpenChecked(path, O_RDONLY, kDefaultFileMode, trust, &status);
    return fd ? ReadAllOfSize(fd.get(), status.st_size, limit) : std::nullopt;
}

std::optional<std::string> ReadText(const std::string& path, Trust trust) {
    const auto bytes = ReadChecked(path, trust, kLargestFile);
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

/// A name, looked up in its folder as `OpenChecked` looks it up: the folder is reached through no link that others
/// could have planted and held open, and the name itself is never followed.
struct FolderEntry {
    UniqueFd folder;
    std::string name;

    /// The status of what lies at the name; false, with errno, when nothing does or it cannot be looked at.
    bool look(struct stat& status) const {
        return fstatat(folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    }
};

std::optional<FolderEntry> EntryOf(const std::string& path) {
    auto [folderPath, name] = SplitPath(path);
    UniqueFd folder = OpenFolderGuarded(folderPath);
    if (!folder) return std::nullopt;
    return FolderEntry{std::move(folder), std::move(name)};
}

bool SameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

/// Gives the file at `from` the name `to`, which must be free: whatever was planted there in the meantime is neither
/// replaced nor followed.
bool MoveToFreeName(const FolderEntry& from, const FolderEntry& to) {
    if (renameat2(from.folder.get(), from.name.c_str(), to.folder.get(), to.name.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A system that cannot rename without replacing can still make a second name exclusively, then drop the first.
    if (linkat(from.folder.get(), from.name.c_str(), to.folder.get(), to.name.c_str(), 0) != 0) return false;
    if (unlinkat(from.folder.get(), from.name.c_str(), 0) == 0) return true;
    const int reason = errno;
    unlinkat(to.folder.get(), to.name.c_str(), 0);
    errno = reason;
    return false;
}

enum class Rotation {
    Done,       // moved, or there was nothing to move
    Elsewhere,  // the log that was measured has been moved aside by another run already
    Refused,    // errno tells why
};

/// `RotateOwnLog`; with `measured`, only that file is moved, so that a log that another run has moved aside already is
/// not moved again, nor is that run's new one.
Rotation Rotate(const std::string& path, const std::string& previous, const struct stat* measured) {
    const std::optional<FolderEntry> log = EntryOf(path);
    const std::optional<FolderEntry> older = EntryOf(previous);
    if (!log || !older) return Rotation::Refused;

    struct stat current {};
    const bool present = log->look(current);
    if (!present && errno != ENOENT) return Rotation::Refused;
    if (present && !IsOwnRegularFile(current)) {
        errno = EPERM;
        return Rotation::Refused;
    }
    if (measured != nullptr && (!present || !SameFile(current, *measured))) return Rotation::Elsewhere;
    if (!present) return Rotation::Done;  // only a log that is moved onto it replaces the older copy
    struct stat old {};
    const bool hasOlder = older->look(old);
    if (!hasOlder && errno != ENOENT) return Rotation::Refused;
    if (hasOlder && !IsOwnRegularFile(old)) {
        errno = EPERM;
        return Rotation::Refused;
    }
    bool done = false;
    if (hasOlder) {
        // Only we may remove or rename our own files in a folder with the sticky bit, so the older copy that was
        // judged is still the one that is replaced.
        done = renameat(log->folder.get(), log->name.c_str(), older->folder.get(), older->name.c_str()) == 0;
    } else {
        done = MoveToFreeName(*log, *older);
    }
    return done ? Rotation::Done : Rotation::Refused;
}

/// `OpenChecked` of a log, which another run may move aside while it is opened: the name then changes between the look
/// and the open, and the new log is opened in its place.
UniqueFd OpenLogFile(const std::string& path, int flags, mode_t mode, struct stat* opened = nullptr) {
    constexpr int kAttempts = 3;
    UniqueFd log;
    for (int attempt = 0; attempt < kAttempts && !log; ++attempt) {
        log = OpenChecked(path, flags, mode, Trust::Predictable, opened);
        if (!log && errno != EAGAIN) break;
    }
    return log;
}

/// A log as `OpenOwnLog` knows it: by its file, whatever the name it was opened under.
struct LogFile {
    uint64_t device = 0;
    uint64_t inode = 0;

    bool operator==(const LogFile&) const = default;
};

/// What `OpenOwnLog` keeps of the logs' turns, so as to wait for each at most once. A signal handler logs too, also
/// while the thread that it interrupted is in here, so this is a fixed table of atomics: nothing in it waits for
/// another thread, locks or allocates.
class LogTurns {
public:
    /// How a run that finds a log past its limit may ask for the log's turn.
    enum class Patience {
        Wait,  // for a moment: this is the run's one wait for that log
        Try,   // once, without waiting: the run was refused this log before, or can remember no more logs
        None,  // not at all: another thread waits for the turn, and the log is appended to where it is
    };
    struct Turn {
        Patience patience = Patience::None;
        size_t slot = kNoSlot;  // the slot that holds the log for this run, or for the refusal that it tries past
        uint64_t tag = 0;       // that slot's tag when it was found
    };

    /// The turn that the caller may ask for on `log`. With `Patience::Wait` the caller holds a slot for the log, which
    /// it gives up with `moved` or keeps with `refused`.
    Turn claim(const LogFile& log) {
        if (const std::optional<Turn> held = find(log, kNoSlot)) return *held;
        for (size_t slot = 0; slot < slots_.size(); ++slot) {
            Slot& entry = slots_[slot];
            uint64_t tag = entry.tag.load();
            if (StateOf(tag) != State::Free) continue;
            const uint64_t generation = GenerationOf(tag) + 1;
            if (!entry.tag.compare_exchange_strong(tag, Tag(generation, State::Claimed))) continue;
            entry.device.store(log.device);
            entry.inode.store(log.inode);
            entry.tag.store(Tag(generation, State::Waiting));
            // Threads that claimed a slot for the same log at the same time each see the other's, or one of them does:
            // whoever sees another gives way, so that no two wait.
            if (const std::optional<Turn> held = find(log, slot)) {
                mark(slot, State::Free);
                return *held;
            }
            return {Patience::Wait, slot, Tag(generation, State::Waiting)};
        }
        return {Patience::Try};
    }

    /// The log was moved aside, so nobody will find it past its limit at its name again: its slot is given up, also
    /// one that kept a refusal, unless that slot has changed hands since.
    void moved(const Turn& turn) {
        if (turn.slot == kNoSlot) return;
        uint64_t tag = turn.tag;
        slots_[turn.slot].tag.compare_exchange_strong(tag, Tag(GenerationOf(tag), State::Free));
    }

    /// The turn or the move was refused: a slot that was waited with is kept until the log is moved, so that the run
    /// waits for that log no more and only tries its later turns.
    void refused(const Turn& turn) {
        if (turn.patience == Patience::Wait) mark(turn.slot, State::Refused);
    }

private:
    enum class State : uint64_t { Free, Claimed, Waiting, Refused };
    static constexpr unsigned kStateBits = 2;
    static constexpr uint64_t kStateMask = (uint64_t{1} << kStateBits) - 1;
    static constexpr size_t kNoSlot = ~size_t{0};
    // A log that was refused stays until this process moves it or finds it moved (one that another process moves while
    // this one does not look stays for the rest of the run), and there are few logs: while the table is full, a log
    // that it lacks is not waited for, but its turns are still tried.
    static constexpr size_t kSlots = 32;

    // A slot changes hands under the same state, so its state comes with a count of its claims: a reader that finds
    // the same tag before and after reading the log knows that it read one log whole.
    struct Slot {
        std::atomic<uint64_t> tag = 0;
        std::atomic<uint64_t> device = 0;
        std::atomic<uint64_t> inode = 0;
    };

    static uint64_t Tag(uint64_t generation, State state) {
        return generation << kStateBits | static_cast<uint64_t>(state);
    }
    static uint64_t GenerationOf(uint64_t tag) { return tag >> kStateBits; }
    static State StateOf(uint64_t tag) { return static_cast<State>(tag & kStateMask); }

    void mark(size_t slot, State state) {
        Slot& entry = slots_[slot];
        entry.tag.store(Tag(GenerationOf(entry.tag.load()), state));
    }

    /// The turn left to the caller by a slot other than `own` that holds `log`, for a thread that waits or for a
    /// refusal; none when no slot holds it. A slot whose tag changes while it is read is read again; only a thread
    /// that runs changes a tag, so a signal handler never waits here for the thread that it interrupted.
    std::optional<Turn> find(const LogFile& log, size_t own) const {
        for (size_t slot = 0; slot < slots_.size(); ++slot) {
            if (slot == own) continue;
            const Slot& entry = slots_[slot];
            while (true) {
                const uint64_t tag = entry.tag.load();
                const State state = StateOf(tag);
                if (state != State::Waiting && state != State::Refused) break;
                const LogFile held{entry.device.load(), entry.inode.load()};
                if (entry.tag.load() != tag) continue;
                if (held != log) break;
                if (state == State::Waiting) return Turn{Patience::None};
                return Turn{Patience::Try, slot, tag};
            }
        }
        return std::nullopt;
    }

    std::array<Slot, kSlots> slots_{};
};

constinit LogTurns logTurns;

enum class TurnOutcome {
    Given,
    Refused,     // errno tells why
    MovedAside,  // while this run waited, another moved the log aside: its name leads elsewhere now
};

/// Whether `path` has been seen to lead elsewhere than to the file that was opened as `opened`, or nowhere. A name that
/// cannot be looked at for another reason may still hold the log.
bool LeftItsName(const std::string& path, const struct stat& opened) {
    struct stat current {};
    if (lstat(path.c_str(), &current) == 0) return !SameFile(current, opened);
    return errno == ENOENT || errno == ENOTDIR;
}

/// This run's turn on the log that `log` opened at `path`, asked for with `patience`. Asking ends as soon as the log
/// has left its name: whoever moved it had the turn, and this run has no more to move, so it writes to the new log.
TurnOutcome TakeTurnOn(const std::string& path, const UniqueFd& log, const struct stat& opened,
                       LogTurns::Patience patience) {
    if (patience == LogTurns::Patience::None) return TurnOutcome::Refused;
    constexpr int kAttempts = 100;
    constexpr std::chrono::milliseconds kPause{10};
    const int attempts = patience == LogTurns::Patience::Wait ? kAttempts : 1;
    for (int attempt = 1;; ++attempt) {
        if (flock(log.get(), LOCK_EX | LOCK_NB) == 0) return TurnOutcome::Given;
        if (errno != EWOULDBLOCK && errno != EINTR) return TurnOutcome::Refused;
        if (LeftItsName(path, opened)) return TurnOutcome::MovedAside;
        if (attempt == attempts) break;
        std::this_thread::sleep_for(kPause);
    }
    errno = EWOULDBLOCK;
    return TurnOutcome::Refused;
}

/// Moves the log that `log` opened, whose status was `opened`, aside to its previous copy in this run's turn, which
/// `logTurns` tells whether to wait for; a turn or a move that is refused is noted there. True when the log was moved,
/// by this run or by another one: its name now leads to a new log, or to none yet.
bool MoveAsideInTurn(const std::string& path, const UniqueFd& log, const struct stat& opened) {
    const LogTurns::Turn turn = logTurns.claim({opened.st_dev, opened.st_ino});
    const TurnOutcome outcome = TakeTurnOn(path, log, opened, turn.patience);
    const bool given = outcome == TurnOutcome::Given;
    const bool moved = outcome == TurnOutcome::MovedAside ||
                       (given && Rotate(path, PreviousLogPath(path), &opened) != Rotation::Refused);
    if (given) flock(log.get(), LOCK_UN);  // the log may stay in use, and others must not wait for it
    if (moved) {
        logTurns.moved(turn);
    } else {
        logTurns.refused(turn);
    }
    return moved;
}

}  // namespace

std::string PreviousLogPath(const std::string& path) {
    // A name that starts with its only dot has no extension.
    const size_t slash = path.rfind('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    const bool extension = dot != std::string::npos && dot > start;
    std::string previous = path;
    return previous.insert(extension ? dot : path.size(), "_prev");
}

bool RotateOwnLog(const std::string& path, const std::string& previous) {
    return Rotate(path, previous, nullptr) == Rotation::Done;
}

UniqueFd OpenOwnLog(const std::string& path, int flags, mode_t mode, off_t limit) {
    const int logFlags = flags | O_CREAT | O_APPEND;
    struct stat opened {};
    UniqueFd log = OpenLogFile(path, logFlags, mode, &opened);
    if (!log || opened.st_size <= limit) return log;

    // Runs that find the log past its limit at once take turns on it, and each of the later ones then finds that the
    // name leads elsewhere: the log is moved once, and nobody replaces the copy of another with a new log.
    const int reason = errno;
    if (MoveAsideInTurn(path, log, opened)) {
        // The line is better in the log that was moved than nowhere.
        if (UniqueFd next = OpenLogFile(path, logFlags, mode)) return next;
    }
    errno = reason;
    return log;
}

bool AppendToOwnLog(const std::string& path, std::string_view text, mode_t mode) {
    UniqueFd fd = OpenOwnLog(path, O_WRONLY, mode);
    return fd && WriteAll(fd.get(), TextBytes(text)) && fd.close();
}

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
    return OpenChecked(path, flags, mode, Trust::Named);
}

UniqueFd OpenOwnFile(const std::string& path, int flags, mode_t mode) {
    return OpenChecked(path, flags, mode, Trust::Predictable);
}

UniqueStream OpenStream(const std::string& path, const char* mode) {
    return OpenCheckedStream(path, mode, Trust::Named);
}

UniqueStream OpenOwnStream(const std::string& path, const char* mode) {
    return OpenCheckedStream(path, mode, Trust::Predictable);
}

UniqueFd OpenNullDevice() {
    UniqueFd fd(open("/dev/null", O_WRONLY | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (!fd || fstat(fd.get(), &status) != 0) return {};
    if (!S_ISCHR(status.st_mode)) {
        errno = ENODEV;
        return {};
    }
    return fd;
}

UniqueStream ToStream(UniqueFd fd, const char* mode) {
    UniqueStream stream(fd ? fdopen(fd.get(), mode) : nullptr);
    if (stream) fd.release();
    return stream;
}

std::optional<Bytes> ReadAll(int fd, size_t limit) {
    struct stat status {};
    return ReadAllOfSize(fd, fstat(fd, &status) == 0 ? status.st_size : 0, limit);
}

bool WriteAll(int fd, ByteView bytes) {
    while (!bytes.empty()) {
        const ssize_t count = TEMP_FAILURE_RETRY(write(fd, bytes.data(), bytes.size()));
        if (count <= 0) return false;
        bytes = bytes.clamp(count);
    }
    return true;
}

std::optional<Bytes> ReadFile(const std::string& path, size_t limit) { return ReadChecked(path, Trust::Named, limit); }

std::optional<std::string> ReadTextFile(const std::string& path) { return ReadText(path, Trust::Named); }

bool WriteFile(const std::string& path, ByteView bytes, mode_t mode) {
    UniqueFd fd = OpenFile(path, O_WRONLY | O_CREAT | O_TRUNC, mode);
    return fd && WriteAll(fd.get(), bytes) && fd.close();
}

std::optional<std::string> ReadOwnTextFile(const std::string& path) { return ReadText(path, Trust::Predictable); }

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
