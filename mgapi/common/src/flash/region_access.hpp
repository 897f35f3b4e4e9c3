// Reads and writes whole flash regions, with retries while the adapter is busy.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "mgapi/core/device.hpp"
#include "support/bytes.hpp"

namespace mgapi {

/// What erased flash holds, and so what pads a component to the size of its region.
inline constexpr uint8_t kErasedFlashByte = 0xFF;

/// The regions of an adapter's flash, in the order of its layout table.
struct RegionLayout {
    struct Entry {
        uint32_t code;  ///< without the attribute bits
        uint32_t size;
    };

    uint32_t tableSize = 0;
    std::vector<Entry> entries;

    /// The size of the first region with that code; empty when there is none.
    std::optional<uint32_t> sizeOf(uint32_t code) const;
};

/// QueryRegionLayout's answer when there is no room for the layout. It lies outside the device library's statuses, so
/// that its own "Out of memory" stays a query that failed.
inline constexpr SD_UINT32 kNoRoomForLayout = 0xFFFFFFFFu;

/// Asks the device library for the layout and returns its status, kNoRoomForLayout when there is no room for it.
SD_UINT32 QueryRegionLayout(const SDMDevice& device, RegionLayout& layout);

/// The same as a status of the readers: 0, kLayoutUnreadable, or kOutOfMemory when there is no room for as many
/// regions as the adapter counts.
int LoadRegionLayout(const SDMDevice& device, RegionLayout& layout);

// The readers try for 30 seconds. Each returns 0, kAdapterNotFound, kLayoutUnreadable, kOutOfMemory (no room for the
// layout) or what its comment names. A buffer that is smaller than the region makes the read fail.

/// Reads the region. A region that the layout lacks gives 0 and leaves the buffer alone; kRegionInvalid is an empty
/// layout or a failed read.
int getHBAOptionROMInfos(const SDMDevice* device, support::MutableByteView buffer, uint32_t region);

/// Gives the region's size and proves that it can be read (else kRegionUnreadable, also when there is no room to read
/// it). A region that the layout lacks gives kRegionInvalid, an empty layout 0 and the size 0. Takes the core mutex.
int GetOptionROMRegionSize(const SDMDevice* device, uint32_t region, uint32_t& size);

/// The same, keeping what was read: `data` gets the region's size and content, or kOutOfMemory is returned when there
/// is no room for it. This spares a second read to callers that would follow GetOptionROMRegionSize with
/// getHBAOptionROMInfos. An empty layout gives kRegionInvalid: it holds no region to read.
int ReadWholeRegion(const SDMDevice* device, uint32_t region, support::Bytes& data);
/// ReadWholeRegion for a caller that reads a region only when it sizes as more than nothing: an empty layout gives 0
/// and no data, as the size query answers it.
int ReadWholeRegionOrNothing(const SDMDevice* device, uint32_t region, support::Bytes& data);

/// A region read whole for a caller that looks at it and keeps none of it. Its buffer is not cleared before the read,
/// which fills all of it when it succeeds; its bytes are given only then.
class RegionScratch {
public:
    /// The region's size, once there was room for it; also when the read failed.
    size_t size() const { return size_; }
    /// What was read; empty unless the read succeeded.
    support::ByteView bytes() const { return read_ ? support::ByteView(buffer_.get(), size_) : support::ByteView(); }

private:
    friend int ReadRegionScratch(const SDMDevice*, uint32_t, RegionScratch&);
    friend int GetOptionROMRegionSize(const SDMDevice*, uint32_t, uint32_t&);

    /// Reads the region into a buffer of its own; `noRoom` is the status when there is no room for it. `routine` names
    /// the reader in the log.
    int read(const char* routine, const SDMDevice* device, uint32_t region, int noRoom);

    std::unique_ptr<uint8_t[]> buffer_;
    size_t size_ = 0;
    bool read_ = false;
};

/// ReadWholeRegion for a caller that keeps nothing of the region: it spares clearing a buffer that the read fills.
int ReadRegionScratch(const SDMDevice* device, uint32_t region, RegionScratch& scratch);

/// Gives the region's size and reads it. kRegionInvalid is an empty layout, kRegionUnreadable a region that is
/// missing or unreadable, kOutOfMemory no buffer. Takes the core mutex.
int GetOptionROMRegionData(const SDMDevice* device, support::MutableByteView buffer, uint32_t region, uint32_t& size);

// The writers try for five minutes and return the device library's status. With `disableReset` the chip goes on
// running its old firmware.

SD_UINT32 AppUpdateOptionRomEx2(const SDMDevice* device, support::ByteView data, uint32_t region,
                                uint16_t disableReset);
/// Also sets `disableReset` when the region was written but not activated.
SD_UINT32 AppUpdateOptionRomEx3(const SDMDevice* device, support::ByteView data, uint32_t region,
                                uint16_t& disableReset);
/// Uses the older writer, which carries the adapter's BIOS settings into `data`. Not activated counts as 0.
SD_UINT32 AppUpdateOptionRomEx(const SDMDevice* device, support::MutableByteView data, uint32_t region,
                               uint16_t disableReset);

/// Whether a writer's status says that the data is in flash, activated or not.
constexpr bool IsWritten(SD_UINT32 status) { return status == SD_OK || status == SD_ERR_NOT_ACTIVATED; }

/// A writer's status, or SD_ERR_DATA_COMPARE when the region that it wrote does not read back as `data`: the driver
/// can take a write that the flash then holds otherwise, and the adapter would not start from it.
SD_UINT32 ReadBack(const SDMDevice& device, SD_UINT32 status, uint32_t region, support::ByteView data);

/// `content` followed by erased flash, `regionSize` bytes in all.
support::Bytes PaddedToRegion(support::ByteView content, size_t regionSize);

}  // namespace mgapi
