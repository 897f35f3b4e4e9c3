#include "mgapi/common/src/flash/region_access.hpp"

#include <algorithm>
#include <memory>

#include "mgapi/core/log.hpp"
#include "mgapi/core/region_update.hpp"
#include "mgapi/core/reset_wait.hpp"
#include "mgapi/core/sd_failure.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/osd/os.hpp"
#include "support/memory.hpp"

namespace mgapi {
namespace {

using support::Bytes;
using support::ByteView;
using support::MutableByteView;

constexpr std::chrono::seconds kPauseBetweenReads{1};
constexpr std::chrono::seconds kPauseBetweenWrites{10};

/// The readers' status for what QueryRegionLayout answered: the device library's own "Out of memory" is a layout that
/// could not be read like any other refusal of the query; only our own want of room is out of memory.
int ReaderStatusOf(SD_UINT32 query) {
    if (query == SD_OK) return kSuccess;
    return query == kNoRoomForLayout ? kOutOfMemory : kLayoutUnreadable;
}

/// The first steps of every reader. Returns 0, kAdapterNotFound, kOutOfMemory or kLayoutUnreadable.
int LoadLayout(const char* routine, const SDMDevice* device, RegionLayout& layout) {
    if (!device) {
        TCLILogMessage(kLogError, "%s: HBA not found!", routine);
        return kAdapterNotFound;
    }
    const SD_UINT32 query = QueryRegionLayout(*device, layout);
    const int status = ReaderStatusOf(query);
    if (status == kLayoutUnreadable) {
        TcliDebug("%s: Unable to get the flash layout %s", routine, SdFailureText(query).c_str());
    }
    return status;
}

bool ReadWithRetries(const char* routine, const SDMDevice& device, MutableByteView buffer, uint32_t region) {
    const SD_UINT32 status = RetryWhileResetting(
        kPauseBetweenReads,
        [&] {
            return SDGetOptionRomEx(device.DeviceHandle, kOnlyPort, buffer.data(),
                                    static_cast<SD_UINT32>(buffer.size()), region);
        },
        [&](SD_UINT32 answer) {
            TcliDebug("%s: Waiting for HCP reset (0x%x - %s)", routine, answer, SDGetErrorString(answer));
        });
    if (status != SD_OK) TcliDebug("%s: Unable to read region 0x%x %s", routine, region, SdFailureText(status).c_str());
    return status == SD_OK;
}

template <typename Write>
SD_UINT32 WriteWithRetries(const char* routine, const SDMDevice* device, uint32_t region, Write write) {
    if (!device) return SD_ERR_INVALID_PARAMETER;
    const SD_UINT32 status = RetryWhileResetting(
        kPauseBetweenWrites, [&] { return write(device->DeviceHandle); },
        [&](SD_UINT32 answer) {
            TcliDebug("%s: %s (0x%x - %s)", routine,
                      answer == SD_ERR_BUSY ? "Waiting for mpi reset" : "Waiting for HCP reset", answer,
                      SDGetErrorString(answer));
        });
    if (!IsWritten(status)) {
        TcliDebug("%s: Region 0x%x: Error 0x%x (%s)", routine, region, status, SDGetErrorString(status));
    }
    return status;
}

SD_UINT32 WriteRegion(const char* routine, const SDMDevice* device, ByteView data, uint32_t region,
                      uint16_t disableReset) {
    return WriteWithRetries(routine, device, region, [&](int handle) {
        TcliDebug("%s: Calling SDUpdateOptiomRom2", routine);
        return SDUpdateOptionRomEx2(handle, disableReset, data.data(), static_cast<SD_UINT32>(data.size()), region);
    });
}

/// What a region read answers where it does not read, and for a read that fails; the failures of the layout are the
/// same for all.
struct Answers {
    int emptyLayout;
    int missing;  ///< the layout lacks the region
    int noRoom;   ///< `makeRoom` found none
    int unreadable;
    bool locked = true;  ///< holds the core mutex for the whole call
    bool listsLayout = false;
};

/// The steps of every region read: the layout, the region's size, room for it from `makeRoom(size)` (empty when there
/// is none) and the read. `routine` names the reader in the log.
template <typename MakeRoom>
int ReadRegionWith(const char* routine, const SDMDevice* device, uint32_t region, const Answers& answers,
                   const MakeRoom& makeRoom) {
    std::optional<CoreLock> lock;
    if (answers.locked) lock.emplace();
    RegionLayout layout;
    if (const int status = LoadLayout(routine, device, layout)) return status;
    if (layout.entries.empty()) return answers.emptyLayout;
    if (answers.listsLayout) {
        for (size_t i = 0; i < layout.entries.size(); ++i) {
            TcliDebug("%s: Entry %zu: Region=0x%x Size=0x%x", routine, i, layout.entries[i].code,
                      layout.entries[i].size);
        }
    }
    const auto size = layout.sizeOf(region);
    if (!size) return answers.missing;
    // The size comes from flash and may be anything.
    const std::optional<MutableByteView> buffer = makeRoom(*size);
    if (!buffer) return answers.noRoom;
    return !buffer->empty() && ReadWithRetries(routine, *device, *buffer, region) ? kSuccess : answers.unreadable;
}

/// What a whole-region read answers: the size query gives 0 for an empty layout, and a read that follows it fails, as
/// there is no region to read.
constexpr Answers kWholeRegion{
    .emptyLayout = kRegionInvalid, .missing = kRegionInvalid, .noRoom = kOutOfMemory, .unreadable = kRegionUnreadable};
/// The same for a caller that reads a region only when it sizes as more than nothing.
constexpr Answers kWholeRegionOrNothing{
    .emptyLayout = kSuccess, .missing = kRegionInvalid, .noRoom = kOutOfMemory, .unreadable = kRegionUnreadable};

/// Reads the region whole into `data`, which the caller keeps: it is zero-filled first, so that what a failed read
/// leaves holds nothing that was not read.
int ReadRegionInto(const char* routine, const SDMDevice* device, uint32_t region, Bytes& data, const Answers& answers) {
    data.clear();
    return ReadRegionWith(routine, device, region, answers, [&](uint32_t size) -> std::optional<MutableByteView> {
        if (!support::TryResize(data, size)) return std::nullopt;
        return MutableByteView(data);
    });
}

}  // namespace

int LoadRegionLayout(const SDMDevice& device, RegionLayout& layout) {
    return ReaderStatusOf(QueryRegionLayout(device, layout));
}

std::optional<uint32_t> RegionLayout::sizeOf(uint32_t code) const {
    const Entry* entry = FindFirst(entries, [code](const Entry& each) { return each.code == code; });
    return entry ? std::optional(entry->size) : std::nullopt;
}

SD_UINT32 QueryRegionLayout(const SDMDevice& device, RegionLayout& layout) {
    layout = {};
    // This call is only for the count, which it stores although it fails.
    SDM_OPT_ROM_LAYOUT head{};
    SDGetOptionRomLayout(device.DeviceHandle, kOnlyPort, &head);

    // The record's two leading words take the room of one entry. The count is the device's word, so the room for it
    // may not be had.
    static_assert(offsetof(SDM_OPT_ROM_LAYOUT, Region) == sizeof(SDM_OPT_ROM_REGION));
    std::vector<SDM_OPT_ROM_REGION> storage;
    if (!support::TryResize(storage, size_t{head.NoOfRegions} + 2)) return kNoRoomForLayout;
    auto* record = reinterpret_cast<SDM_OPT_ROM_LAYOUT*>(storage.data());
    record->NoOfRegions = head.NoOfRegions;
    if (const SD_UINT32 status = SDGetOptionRomLayout(device.DeviceHandle, kOnlyPort, record)) return status;

    const auto entries = std::span(storage).subspan(1, std::min<size_t>(record->NoOfRegions, head.NoOfRegions));
    if (!support::TryAllocate([&] { layout.entries.reserve(entries.size()); })) return kNoRoomForLayout;
    layout.tableSize = record->Size;
    for (const SDM_OPT_ROM_REGION& entry : entries) {
        layout.entries.push_back({entry.Region & SD_REGION_CODE_MASK, entry.Size});
    }
    return SD_OK;
}

int getHBAOptionROMInfos(const SDMDevice* device, MutableByteView buffer, uint32_t region) {
    constexpr Answers kAnswers{.emptyLayout = kRegionInvalid,
                               .missing = kSuccess,
                               .noRoom = kRegionInvalid,
                               .unreadable = kRegionInvalid,
                               .locked = false,
                               .listsLayout = true};
    return ReadRegionWith(__func__, device, region, kAnswers,
                          [&](uint32_t size) -> std::optional<MutableByteView> { return buffer.clamp(0, size); });
}

int ReadWholeRegion(const SDMDevice* device, uint32_t region, Bytes& data) {
    return ReadRegionInto(__func__, device, region, data, kWholeRegion);
}

int ReadWholeRegionOrNothing(const SDMDevice* device, uint32_t region, Bytes& data) {
    return ReadRegionInto(__func__, device, region, data, kWholeRegionOrNothing);
}

int RegionScratch::read(const char* routine, const SDMDevice* device, uint32_t region, int noRoom) {
    *this = {};
    Answers answers = kWholeRegionOrNothing;
    answers.noRoom = noRoom;
    const int status =
        ReadRegionWith(routine, device, region, answers, [&](uint32_t size) -> std::optional<MutableByteView> {
            // Not cleared: a read that succeeds fills all of it, and the bytes are given only then.
            if (!support::TryAllocate([&] { buffer_ = std::make_unique_for_overwrite<uint8_t[]>(size); })) {
                return std::nullopt;
            }
            size_ = size;
            return MutableByteView(buffer_.get(), size);
        });
    read_ = status == kSuccess;
    return status;
}

int ReadRegionScratch(const SDMDevice* device, uint32_t region, RegionScratch& scratch) {
    return scratch.read(__func__, device, region, kOutOfMemory);
}

int GetOptionROMRegionSize(const SDMDevice* device, uint32_t region, uint32_t& size) {
    RegionScratch scratch;
    // The scratch only proves the region readable, so a region that cannot be read for want of room is unreadable.
    const int status = scratch.read(__func__, device, region, kRegionUnreadable);
    size = static_cast<uint32_t>(scratch.size());
    return status;
}

int GetOptionROMRegionData(const SDMDevice* device, MutableByteView buffer, uint32_t region, uint32_t& size) {
    constexpr Answers kAnswers{.emptyLayout = kRegionInvalid,
                               .missing = kRegionUnreadable,
                               .noRoom = kOutOfMemory,
                               .unreadable = kRegionUnreadable};
    size = 0;
    return ReadRegionWith(__func__, device, region, kAnswers, [&](uint32_t found) -> std::optional<MutableByteView> {
        size = found;
        if (buffer.empty()) {
            TcliDebug("%s: Invalid buffer!", __func__);
            return std::nullopt;
        }
        return buffer.clamp(0, found);
    });
}

SD_UINT32 AppUpdateOptionRomEx2(const SDMDevice* device, ByteView data, uint32_t region, uint16_t disableReset) {
    return WriteRegion(__func__, device, data, region, disableReset);
}

SD_UINT32 AppUpdateOptionRomEx3(const SDMDevice* device, ByteView data, uint32_t region, uint16_t& disableReset) {
    const SD_UINT32 status = WriteRegion(__func__, device, data, region, disableReset);
    if (status == SD_ERR_NOT_ACTIVATED) disableReset = 1;
    return status;
}

SD_UINT32 AppUpdateOptionRomEx(const SDMDevice* device, MutableByteView data, uint32_t region, uint16_t disableReset) {
    const SD_UINT32 status = WriteWithRetries(__func__, device, region, [&](int handle) {
        return SDUpdateOptionRomEx(handle, disableReset, data.data(), static_cast<SD_UINT32>(data.size()), region);
    });
    return IsWritten(status) ? SD_OK : status;
}

Bytes PaddedToRegion(ByteView content, size_t regionSize) {
    Bytes region(regionSize, kErasedFlashByte);
    support::CopyBytes(region, content);
    return region;
}

SD_UINT32 ReadBack(const SDMDevice& device, SD_UINT32 status, uint32_t region, support::ByteView data) {
    if (!IsWritten(status)) return status;
    const bool same = CoreCheckOptionRomData(&device, region, static_cast<uint32_t>(data.size()), data) == kSuccess;
    return same ? status : SD_ERR_DATA_COMPARE;
}

}  // namespace mgapi
