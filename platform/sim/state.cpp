#include "platform/sim/state.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <system_error>

#include "support/scope_exit.hpp"

namespace cvsim {
namespace {

constexpr size_t kPageSize = 4096;

void Check(bool succeeded, const std::string& what) {
    if (!succeeded) throw std::system_error(errno, std::generic_category(), what);
}

void InitializeSharedMutex(pthread_mutex_t& mutex) {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(&mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

}  // namespace

void PortState::raiseEvent(uint32_t code, uint32_t address) {
    if (eventCount == events.size()) {
        std::shift_left(events.begin(), events.end(), 1);
        --eventCount;
    }
    const auto byte = [&](int shift) { return static_cast<uint8_t>(address >> shift); };
    events[eventCount++] = {.AsyncEventCode = code, .RSCNInfo = {byte(16), byte(8), byte(0)}, .AddrFormat = byte(24)};
}

struct StateFile::Layout {
    pthread_mutex_t mutex;
    uint64_t size;  ///< tells a new file, and one from a build with another layout
    uint64_t revision;
    alignas(kPageSize) HostState state;
};

StateFile::StateFile(const std::string& path) : file_(support::OpenFile(path, O_RDWR | O_CREAT)) {
    Check(static_cast<bool>(file_), path);
    // A file keeps its layout once made, so only a process that finds it new, or made by a build with another layout,
    // takes the file's lock, and looks again under it before it makes the file anew.
    if (hasOwnLayout()) {
        map(path);
        // The size read again through the mapping, in the load that pairs with the store that made the file, so that
        // the mutex is seen made: reading the file gives no such order. (Under the lock, the lock gives it.)
        if (std::atomic_ref(mapped_->size).load(std::memory_order_acquire) == sizeof(Layout)) return;
    }
    Check(flock(file_.get(), LOCK_EX) == 0, path);
    const support::ScopeExit unlockFile([&] { flock(file_.get(), LOCK_UN); });
    const bool usable = hasOwnLayout();
    if (!usable) Check(ftruncate(file_.get(), 0) == 0 && ftruncate(file_.get(), sizeof(Layout)) == 0, path);
    if (mapped_ == nullptr) map(path);
    if (!usable) {
        InitializeSharedMutex(mapped_->mutex);
        // Written last, so that whoever reads this size without the file's lock finds the mutex made.
        std::atomic_ref(mapped_->size).store(sizeof(Layout), std::memory_order_release);
    }
}

bool StateFile::hasOwnLayout() const {
    uint64_t size = 0;
    return pread(file_.get(), &size, sizeof size, offsetof(Layout, size)) == sizeof size && size == sizeof(Layout);
}

void StateFile::map(const std::string& path) {
    void* address = mmap(nullptr, sizeof(Layout), PROT_READ | PROT_WRITE, MAP_SHARED, file_.get(), 0);
    Check(address != MAP_FAILED, path);
    // Reading ahead would fill the file's holes with pages that nobody wants.
    madvise(address, sizeof(Layout), MADV_RANDOM);
    mapped_ = static_cast<Layout*>(address);
    state_ = &mapped_->state;
}

StateFile::~StateFile() { munmap(mapped_, sizeof(Layout)); }

void StateFile::lock() {
    if (pthread_mutex_lock(&mapped_->mutex) == EOWNERDEAD) pthread_mutex_consistent(&mapped_->mutex);
}

void StateFile::unlock() { pthread_mutex_unlock(&mapped_->mutex); }

uint64_t& StateFile::revision() { return mapped_->revision; }

bool StateFile::isRemoved() const {
    struct stat status {};
    return fstat(file_.get(), &status) != 0 || status.st_nlink == 0;
}

void StateFile::erase() {
    // Cutting the state off and growing the file again zeroes it without touching a page.
    Check(ftruncate(file_.get(), offsetof(Layout, state)) == 0 && ftruncate(file_.get(), sizeof(Layout)) == 0,
          "erasing the host's state");
}

}  // namespace cvsim
