#include "cvsdm/driver/shared_data.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <utility>

#include "cvsdm/driver/event_thread.hpp"
#include "cvsdm/driver/semaphores.hpp"
#include "cvsdm/driver/trace.hpp"
#include "support/bytes.hpp"
#include "support/file.hpp"
#include "support/memory.hpp"

namespace cvsdm {

cvapi_shared_t* api_shared_data = nullptr;
int api_shm_fildes = -1;
std::uint8_t api_library_instance = kNoSlot;

namespace {

constexpr Trace kOpenTrace("cvfcapi_open_database");
constexpr std::size_t kFileSize = sizeof(cvapi_shared_t);
constexpr std::uint32_t kSlotOwned = kSlotActive | kSlotInUse;

/// Traces a failed system call.
bool Failed(const char* text) {
    kOpenTrace.error(text, errno);
    return false;
}

bool FillNewFile(int fd) {
    support::Bytes zeros;
    if (!support::TryResize(zeros, kFileSize)) return Failed(": malloc tmp mem failed=");

    if (!support::WriteAll(fd, zeros)) {
        Failed(": Unable to write completely to shared data file. errno=");
    } else if (fsync(fd) != 0) {
        Failed(": fsync failed. errno=");
    } else {
        return true;
    }
    if (unlink(cv_db_fname) != 0) Failed(": Unable to remove shared data file. errno=");
    return false;
}

/// Pads the file of an older, smaller layout with zeros.
bool UpgradeIfShort(int fd) {
    struct stat status {};
    if (fstat(fd, &status) != 0) return Failed(": Unable to read shared data file. errno=");
    if (static_cast<std::size_t>(status.st_size) >= kFileSize) return true;

    // The old contents are read straight into the zeroed new layout, so this is the one buffer there is.
    support::Bytes content;
    if (!support::TryResize(content, kFileSize)) return Failed(": Unable to alloc new shared data buf. errno=");
    if (read(fd, content.data(), kFileSize) != status.st_size) {
        return Failed(": Unable to read shared data file. errno=");
    }
    if (lseek(fd, 0, SEEK_SET) != 0) return Failed(": Unable to seek to beginning of shared data file. errno=");
    if (!support::WriteAll(fd, content)) {
        return Failed(": Unable to upgrade shared data file. errno=");
    }
    if (fsync(fd) != 0) return Failed(": fsync failed for existing file. errno=");
    kOpenTrace.info(": done upgrading shared data file.");
    return true;
}

support::UniqueFd OpenDataFile() {
    if (support::UniqueFd file = support::OpenOwnFile(cv_db_fname, O_RDWR)) {
        return UpgradeIfShort(file.get()) ? std::move(file) : support::UniqueFd();
    }
    if (support::UniqueFd file = support::OpenOwnFile(cv_db_fname, O_RDWR | O_CREAT | O_EXCL)) {
        return FillNewFile(file.get()) ? std::move(file) : support::UniqueFd();
    }
    Failed(": Unable to create shared data file. errno=");
    return {};
}

void ClaimSlot() {
    const std::span flags(api_shared_data->libinst_flags);
    for (std::size_t slot = 0; slot < flags.size(); ++slot) {
        kOpenTrace.info(": libi ", slot, " libinst_flags=", Hex{flags[slot]});
    }

    const auto unused = std::ranges::find_if(flags, [](std::uint32_t word) { return (word & kSlotInUse) == 0; });
    if (unused != flags.end()) {
        api_library_instance = static_cast<std::uint8_t>(unused - flags.begin());
        kOpenTrace.error(": assigned api_lib_instance=", api_library_instance);
    } else {
        // Processes that end without closing keep their slots, so a full table is taken to be stale.
        for (std::uint32_t& word : flags) word &= ~kSlotInUse;
        api_library_instance = 0;
        kOpenTrace.info(": INFO - Assigning lib instance number to 0.");
    }
    flags[api_library_instance] |= kSlotOwned;
    cvfcapi_clear_evqs(api_library_instance);
}

bool MapAndClaimSlot() {
    const SemaphoreLock lock(api_dbupdate_sem_id);
    support::UniqueFd file = OpenDataFile();
    if (!file) return false;

    void* mapping = mmap(nullptr, kFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, file.get(), 0);
    if (mapping == MAP_FAILED) return Failed(": mmap on existing cvsdm_native.dat failed=");
    api_shared_data = static_cast<cvapi_shared_t*>(mapping);
    api_shm_fildes = file.release();

    ClaimSlot();
    msync(mapping, kFileSize, MS_SYNC);
    return true;
}

cvapi_hbaptevq_t* QueueOf(std::uint8_t slot) {
    return api_shared_data != nullptr && slot < kSlotCount ? &api_shared_data->hbaptevq[slot] : nullptr;
}

bool IsFree(const EXT_ASYNC_EVENT& event) { return event.AsyncEventCode == 0; }

}  // namespace

bool IsSharedDataReady() {
    return api_dbupdate_sem_id != kNoSemaphore && api_shm_fildes >= 0 && api_shared_data != nullptr;
}

DriverStatus cvfcapi_open_database(int& handle) {
    const TraceScope trace(__func__);
    if (IsSharedDataReady()) {
        trace.error(": already opened. cvfcapi_ev_terminate FALSE.");
        handle = api_shm_fildes;
        return kDriverOk;
    }

    handle = 0;
    api_dbupdate_sem_id = cvfcapi_sem_get(db_semkey);
    if (api_dbupdate_sem_id == kNoSemaphore) {
        return trace.fail(kDriverFailed,
                          ": WARNING - semget function not supported.\n"
                          "  Each adapter instance should be opened at most one time. errno=",
                          errno);
    }
    if (!MapAndClaimSlot()) return kDriverFailed;
    if (cvfcapi_start_event_thread() != kDriverOk) {
        trace.error(", start_event_thread failed.");
        cvfcapi_close_database();
        return kDriverFailed;
    }
    handle = api_shm_fildes;
    return kDriverOk;
}

DriverStatus cvfcapi_close_database() {
    const TraceScope trace(__func__);
    StopEventThread();
    if (!IsSharedDataReady()) return kDriverOk;

    {
        const SemaphoreLock lock(api_dbupdate_sem_id);
        msync(api_shared_data, kFileSize, MS_SYNC);
        api_shared_data->libinst_flags[api_library_instance] &= ~kSlotOwned;
        cvfcapi_clear_evqs(api_library_instance);
    }
    munmap(std::exchange(api_shared_data, nullptr), kFileSize);
    close(std::exchange(api_shm_fildes, -1));
    return kDriverOk;
}

void cvfcapi_clear_evqs(std::uint8_t slot) {
    if (cvapi_hbaptevq_t* queue = QueueOf(slot)) *queue = {};
}

void cvfcapi_add_portev_to_shared_mem(const EXT_ASYNC_EVENT& event) {
    for (std::uint8_t slot = 0; slot < kSlotCount; ++slot) {
        cvapi_hbaptevq_t* queue = QueueOf(slot);
        if (queue == nullptr || (api_shared_data->libinst_flags[slot] & kSlotActive) == 0) continue;

        if (queue->q_tail >= kEventQueueLength) cvfcapi_remove_aen_holes_from_shared_mem(slot);
        // Read once: the index comes from a file that other processes write.
        const std::uint16_t tail = queue->q_tail;
        const std::uint16_t index = tail < kEventQueueLength ? tail : 0;
        queue->eventbuf[index] = event;
        queue->q_tail = static_cast<std::uint16_t>(index + 1);
    }
}

void cvfcapi_remove_aen_holes_from_shared_mem(std::uint8_t slot) {
    cvapi_hbaptevq_t* queue = QueueOf(slot);
    if (queue == nullptr) return;

    // Iterators rather than a range: clang 14 cannot instantiate libstdc++ 12's std::ranges::subrange.
    auto* const end = std::end(queue->eventbuf);
    auto* const vacated = std::remove_if(std::begin(queue->eventbuf), end, IsFree);
    if (vacated == end) return;
    std::fill(vacated, end, EXT_ASYNC_EVENT{});
    queue->q_tail = static_cast<std::uint16_t>(kEventQueueLength - (end - vacated));
}

DriverStatus cvfcapi_empty_sh_portevq(std::uint8_t slot, const cv_priv_db& record, EventBatch& events,
                                      std::uint32_t& count) {
    count = 0;
    cvapi_hbaptevq_t* queue = QueueOf(slot);
    if (queue == nullptr) return kDriverOk;

    for (std::size_t index = queue->q_head; index < kEventQueueLength && count < events.size(); ++index) {
        EXT_ASYNC_EVENT& event = queue->eventbuf[index];
        if (IsFree(event) || event.host_no != record.host_no) continue;
        events[count++] = event;
        event.AsyncEventCode = 0;
        event.host_no = 0;
    }
    queue->q_head = 0;
    return kDriverOk;
}

}  // namespace cvsdm
