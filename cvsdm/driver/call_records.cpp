#include "cvsdm/driver/call_records.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <utility>

#include "cvsdm/driver/channel.hpp"
#include "support/zero_pages.hpp"

namespace cvsdm {
namespace {

/// The large part of a record, of which a call uses only as much as its lengths say.
struct DataArea {
    std::size_t offset;
    std::size_t size;
    /// How far into the area the library's own filling reaches, judged before the call.
    std::size_t (*filled)(const void* record);
    /// How far the driver's answer reaches, judged after the call. Null where the answer gives no bound: the area
    /// is then looked at page by page, and only the pages that hold anything are cleared or copied.
    std::size_t (*answered)(const void* record);
};

template <typename Record, auto Filled, auto Answered>
constexpr DataArea Area(std::size_t offset, std::size_t size) {
    return {
        .offset = offset,
        .size = size,
        .filled = [](const void* record) -> std::size_t { return Filled(*static_cast<const Record*>(record)); },
        .answered = [](const void* record) -> std::size_t { return Answered(*static_cast<const Record*>(record)); }};
}

/// An area that the library does not fill and whose answer has no length.
constexpr DataArea Unbounded(std::size_t offset, std::size_t size) {
    return {.offset = offset, .size = size, .filled = nullptr, .answered = nullptr};
}

constexpr auto kNoneFilled = [](const auto&) -> std::size_t { return 0; };

/// Without an area, or where the answer gives no bound for what the driver wrote, the whole record is cleared.
template <typename Record>
constexpr std::optional<DataArea> kAreaOf = std::nullopt;

// For each record with a large data area: where it lies, what the library writes into it before the call, and the
// lengths by which the driver tells how much it answered. A room that the library offers is not counted where the
// driver says how much of it it used; it is where the library reads the room back whatever the answer says (an ELS
// response, the QoS table). The controller list of an NVMe port has no bound (any entry may be set) and an NVMe
// command is answered without a length: their areas are looked at page by page. A loopback test sends both its
// buffers whole.

template <>
constexpr std::optional kAreaOf<cv_flash_cb> =
    Area<cv_flash_cb, [](const cv_flash_cb& r) -> std::size_t { return r.data.len; },
         [](const cv_flash_cb& r) -> std::size_t { return r.data.len; }>(offsetof(cv_flash_cb, data.data),
                                                                         sizeof(cv_flash_data::data));

template <>
constexpr std::optional kAreaOf<cv_fcp_prio_cb> =
    Area<cv_fcp_prio_cb, [](const cv_fcp_prio_cb& r) -> std::size_t { return r.data.len; },
         [](const cv_fcp_prio_cb& r) -> std::size_t { return r.data.len; }>(offsetof(cv_fcp_prio_cb, data.data),
                                                                            sizeof(cv_fcp_prio_data::data));

template <>
constexpr std::optional kAreaOf<cv_scsi_passthru_cb> =
    Area<cv_scsi_passthru_cb,
         [](const cv_scsi_passthru_cb& r) -> std::size_t {
             return r.data.Direction == kDirectionWrite ? r.data.length.value() : 0;
         },
         [](const cv_scsi_passthru_cb& r) -> std::size_t { return r.data.length; }>(
        offsetof(cv_scsi_passthru_cb, data.data_buffer), sizeof(cv_scsi_passthru_data::data_buffer));

template <>
constexpr std::optional kAreaOf<cv_fw_dump_op_cb> =
    Area<cv_fw_dump_op_cb, kNoneFilled, [](const cv_fw_dump_op_cb& r) -> std::size_t { return r.data.length; }>(
        offsetof(cv_fw_dump_op_cb, data.buffer), sizeof(cv_fw_dump_op_data::buffer));

template <>
constexpr std::optional kAreaOf<cv_msiocb_passthru_cb> =
    Area<cv_msiocb_passthru_cb,
         [](const cv_msiocb_passthru_cb& r) -> std::size_t {
             const std::size_t room = r.sub_code == kPassthruEls ? r.data.response_length.value() : 0;
             return std::max<std::size_t>(r.data.request_length, room);
         },
         [](const cv_msiocb_passthru_cb& r) -> std::size_t { return r.data.response_length; }>(
        offsetof(cv_msiocb_passthru_cb, data.data_buffer), sizeof(cv_msiocb_passthru_data::data_buffer));

template <>
constexpr std::optional kAreaOf<cv_aen_get_cb> =
    Area<cv_aen_get_cb, kNoneFilled, [](const cv_aen_get_cb& r) -> std::size_t { return r.data.response_length; }>(
        offsetof(cv_aen_get_cb, data.data_buffer), sizeof(cv_aen_get_data::data_buffer));

template <>
constexpr std::optional kAreaOf<cv_get_fcet_dump_cb> =
    Area<cv_get_fcet_dump_cb, kNoneFilled, [](const cv_get_fcet_dump_cb& r) -> std::size_t {
        return r.data.response_length;
    }>(offsetof(cv_get_fcet_dump_cb, data.response_buffer), sizeof(cv_get_fcet_dump_data::response_buffer));

template <>
constexpr std::optional kAreaOf<cv_get_port_summary_cb> =
    Area<cv_get_port_summary_cb, kNoneFilled, [](const cv_get_port_summary_cb& r) -> std::size_t {
        const std::size_t entries = std::max(r.data.TotalDevices.value(), r.data.ReturnListEntryCount.value());
        return std::max<std::size_t>(r.data.response_length, entries * sizeof(EXT_DEVICEDATAENTRY));
    }>(offsetof(cv_get_port_summary_cb, data.response_buffer), sizeof(cv_get_port_summary_data::response_buffer));

template <>
constexpr std::optional kAreaOf<cv_get_lun_by_q_cb> =
    Area<cv_get_lun_by_q_cb, kNoneFilled, [](const cv_get_lun_by_q_cb& r) -> std::size_t {
        return r.data.response_length;
    }>(offsetof(cv_get_lun_by_q_cb, data.response_buffer), sizeof(cv_get_lun_by_q_data::response_buffer));

template <>
constexpr std::optional kAreaOf<cv_qos_config_cb> =
    Area<cv_qos_config_cb, [](const cv_qos_config_cb& r) -> std::size_t { return r.valid_len; },
         [](const cv_qos_config_cb& r) -> std::size_t { return r.data.num_entries * sizeof(cv_qos_entry); }>(
        offsetof(cv_qos_config_cb, data.buffer), sizeof(cv_qos_config::buffer));

template <>
constexpr std::optional kAreaOf<cv_secure_port_info_cb> =
    Area<cv_secure_port_info_cb, kNoneFilled, [](const cv_secure_port_info_cb& r) -> std::size_t {
        return r.data.reply.port_count * sizeof(cv_app_pinfo);
    }>(offsetof(cv_secure_port_info_cb, data.buffer), sizeof(cv_secure_port_info::buffer));

template <>
constexpr std::optional kAreaOf<cv_nvme_ctrl_nums_cb> = Unbounded(offsetof(cv_nvme_ctrl_nums_cb, data.CtrlNums),
                                                                  sizeof(cv_nvme_ctrl_nums::CtrlNums));

template <>
constexpr std::optional kAreaOf<cv_nvme_passthru_cb> = Unbounded(offsetof(cv_nvme_passthru_cb, data.Buffer),
                                                                 sizeof(cv_nvme_passthru::Buffer));

/// A record's layout as clearing sees it: the fixed fields before and after the area, and the area.
struct Layout {
    std::size_t size;
    DataArea area;
};

template <typename Record>
constexpr Layout LayoutOf() {
    return {sizeof(Record), kAreaOf<Record>.value_or(DataArea{.offset = sizeof(Record), .size = 0})};
}

constexpr std::array kLayouts{
#define CVSDM_ROW(name, interface, id, record) LayoutOf<record>(),
    CVSDM_CALLBACKS(CVSDM_ROW)
#undef CVSDM_ROW
};

const Layout& LayoutOf(Callback callback) { return kLayouts[static_cast<std::size_t>(callback)]; }

bool IsScanned(const DataArea& area) { return area.answered == nullptr && area.size != 0; }

/// Calls `use(from, to)`, offsets into the record, for each part of an area, cut at page boundaries, that holds a
/// byte that is not zero. A large record is mapped, so a page of it that nobody wrote is the kernel's zero page.
void ForEachUsedPart(const DataArea& area, const std::uint8_t* bytes, const auto& use) {
    support::ForEachPartNotZero(std::span(bytes + area.offset, area.size),
                                [&](std::size_t from, std::size_t to) { use(area.offset + from, area.offset + to); });
}

/// Zeroes the fixed fields and of the area the first `reach` bytes, or all that is not zero where it has no bound.
void Wipe(const Layout& layout, void* record, std::size_t reach) {
    auto* bytes = static_cast<std::uint8_t*>(record);
    const std::size_t areaEnd = layout.area.offset + layout.area.size;
    if (IsScanned(layout.area)) {
        std::memset(bytes, 0, layout.area.offset);
        ForEachUsedPart(layout.area, bytes,
                        [&](std::size_t from, std::size_t to) { std::memset(bytes + from, 0, to - from); });
    } else {
        std::memset(bytes, 0, layout.area.offset + std::min(reach, layout.area.size));
    }
    std::memset(bytes + areaEnd, 0, layout.size - areaEnd);
}

}  // namespace

struct CallRecord::Slot {
    void* record = nullptr;  ///< in the thread's mapping of large records, or from the heap
    std::size_t reach = 0;
    bool used = false;  ///< its fixed fields may hold what the last call left
    bool busy = false;
};

namespace {

/// From this size on a record is mapped from the kernel as zero pages.
constexpr std::size_t kMappedRecordSize = 65536;

constexpr bool IsMapped(Callback callback) { return InfoOf(callback).recordSize >= kMappedRecordSize; }

constexpr std::size_t RoundUp(std::size_t size, std::size_t unit) { return (size + unit - 1) / unit * unit; }

/// Where each large record lies in its thread's mapping of them: one after the other, each starting a cache line, so
/// that the fixed fields at the end of one and at the start of the next may share a page.
struct MappedRecords {
    static constexpr std::size_t kAlignment = 64;

    std::array<std::size_t, kCallbacks.size()> offsets{};
    std::size_t size = 0;
};

/// The large records that a discovery uses come first, in this order, so that where two of them meet one page serves
/// both.
constexpr Callback kDiscoveryRecords[] = {Callback::ReadFlash,     Callback::PortSummary,    Callback::NvmeCtrlNums,
                                          Callback::NvmePassthru,  Callback::SecurePortInfo, Callback::ScsiPassthru,
                                          Callback::MsiocbPassthru};

constexpr MappedRecords kMappedRecords = [] {
    MappedRecords layout;
    std::array<bool, kCallbacks.size()> placed{};
    const auto place = [&](Callback callback) {
        const auto index = static_cast<std::size_t>(callback);
        if (placed[index] || !IsMapped(callback)) return;
        placed[index] = true;
        layout.offsets[index] = layout.size;
        layout.size += RoundUp(InfoOf(callback).recordSize, MappedRecords::kAlignment);
    };
    for (const Callback callback : kDiscoveryRecords) place(callback);
    for (const CallbackInfo& row : kCallbacks) place(row.callback);
    layout.size = RoundUp(layout.size, support::kPageSize);
    return layout;
}();

constexpr bool RecordsLieApart() {
    for (const CallbackInfo& one : kCallbacks) {
        if (!IsMapped(one.callback)) continue;
        const std::size_t start = kMappedRecords.offsets[static_cast<std::size_t>(one.callback)];
        if (start % MappedRecords::kAlignment != 0 || start + one.recordSize > kMappedRecords.size) return false;
        for (const CallbackInfo& other : kCallbacks) {
            if (!IsMapped(other.callback) || other.callback == one.callback) continue;
            const std::size_t otherStart = kMappedRecords.offsets[static_cast<std::size_t>(other.callback)];
            if (start < otherStart + other.recordSize && otherStart < start + one.recordSize) return false;
        }
    }
    return true;
}
static_assert(RecordsLieApart());

/// Makes a record of its own, for a call made while the thread's record of it is in use.
RecordMemory AllocateRecord(Callback callback) {
    const std::size_t size = InfoOf(callback).recordSize;
    if (!IsMapped(callback)) return {std::calloc(1, size), {0}};
    RecordMemory record{support::MapZeroPages(size), {size}};
    if (record && IsScanned(LayoutOf(callback).area)) support::MapForReading(record.get(), size);
    return record;
}

/// A thread's records. Its large records lie in one mapping, made when the first is needed: one mapping costs what
/// one record's would, and the kernel backs only the pages that calls use. Plain data, so that a call finds its
/// thread's records with one lookup and no test of whether they were made yet.
struct Slots {
    std::array<CallRecord::Slot, kCallbacks.size()> slots;
    void* mapped = nullptr;  ///< the large records
    bool ending = false;     ///< the thread's end has given them back

    /// The thread's record of the callback, made now if it is not yet; null when no memory could be had.
    void* recordOf(Callback callback);
    /// Gives the records back, at the thread's end.
    void release();

private:
    bool mapRecords();
};
constinit thread_local Slots records{};

/// The calling thread's records. Out of line, since inlined the compiler looked the thread's storage up anew at each
/// use, a call into the loader each time.
[[gnu::noinline]] Slots& ThreadRecords() { return records; }

/// Gives the thread's records back when it ends. The process's first thread ends with the process, whose end gives
/// all its mappings back to the kernel at once: its large records are left mapped then. (Should that thread leave by
/// `pthread_exit` while others go on, they stay mapped until the process ends.)
struct SlotsOwner {
    SlotsOwner() = default;
    SlotsOwner(const SlotsOwner&) = delete;
    SlotsOwner& operator=(const SlotsOwner&) = delete;
    ~SlotsOwner() { records.release(); }
};

/// Makes sure that the thread's records are seen to at its end; only while it is not ending.
void OwnRecords() {
    thread_local const SlotsOwner owner;
    static_cast<void>(owner);
}

/// MapForReading of a record that need not start or end at a page.
void MapRecordForReading(void* record, std::size_t size) {
    const std::size_t lead = reinterpret_cast<std::uintptr_t>(record) % support::kPageSize;
    support::MapForReading(static_cast<std::uint8_t*>(record) - lead, RoundUp(lead + size, support::kPageSize));
}

void* Slots::recordOf(Callback callback) {
    CallRecord::Slot& slot = slots[static_cast<std::size_t>(callback)];
    if (slot.record != nullptr) return slot.record;
    if (!ending) OwnRecords();
    if (!IsMapped(callback)) return slot.record = std::calloc(1, InfoOf(callback).recordSize);
    if (mapped == nullptr && !mapRecords()) return nullptr;
    slot.record = static_cast<std::uint8_t*>(mapped) + kMappedRecords.offsets[static_cast<std::size_t>(callback)];
    if (IsScanned(LayoutOf(callback).area)) MapRecordForReading(slot.record, InfoOf(callback).recordSize);
    return slot.record;
}

bool Slots::mapRecords() {
    mapped = support::MapZeroPages(kMappedRecords.size);
    if (mapped == nullptr) return false;
    // Huge pages would back a whole 2 MiB of it at a record's first write, where a call uses a few pages.
    madvise(mapped, kMappedRecords.size, MADV_NOHUGEPAGE);
    return true;
}

void Slots::release() {
    ending = true;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (!IsMapped(kCallbacks[i].callback)) std::free(std::exchange(slots[i].record, nullptr));
    }
    if (mapped == nullptr || gettid() == getpid()) return;
    support::UnmapPages{kMappedRecords.size}(std::exchange(mapped, nullptr));
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (IsMapped(kCallbacks[i].callback)) slots[i].record = nullptr;
    }
}

}  // namespace

bool HoldRecord(Callback callback) { return ThreadRecords().recordOf(callback) != nullptr; }

void ReleaseRecord::operator()(void* memory) const {
    if (mappedSize != 0) {
        support::UnmapPages{mappedSize}(memory);
    } else {
        std::free(memory);
    }
}

CallRecord::CallRecord(Callback callback) : callback_(callback) {
    Slots& mine = ThreadRecords();
    Slot& slot = mine.slots[static_cast<std::size_t>(callback)];
    if (slot.busy) {
        own_ = AllocateRecord(callback);
        record_ = own_.get();
        return;
    }
    if (slot.record == nullptr && mine.recordOf(callback) == nullptr) return;
    if (slot.used) Wipe(LayoutOf(callback), slot.record, slot.reach);
    slot.busy = true;
    slot_ = &slot;
    record_ = slot.record;
}

CallRecord::~CallRecord() {
    if (slot_ == nullptr) return;
    if (!sent_) noteFilled();
    // Left by an exception, the record may hold what no length of it tells: the next call clears all of it.
    if (std::uncaught_exceptions() > exceptions_) reach_ = SIZE_MAX;
    slot_->reach = reach_;
    slot_->used = true;
    slot_->busy = false;
}

void CallRecord::noteFilled() {
    const DataArea& area = LayoutOf(callback_).area;
    if (area.filled != nullptr) reach_ = std::max(reach_, area.filled(record_));
}

int CallRecord::invoke(Callback callback) {
    noteFilled();
    sent_ = true;
    const int result = Invoke(callback, record_);
    const DataArea& area = LayoutOf(callback_).area;
    if (area.answered != nullptr) reach_ = std::max(reach_, area.answered(record_));
    return result;
}

void CallRecord::copyWritten(std::size_t offset, std::span<std::uint8_t> into) const {
    const Layout& layout = LayoutOf(callback_);
    const auto* bytes = static_cast<const std::uint8_t*>(record_);
    const std::size_t areaEnd = layout.area.offset + layout.area.size;
    const std::size_t end = offset + into.size();
    const auto copy = [&](std::size_t from, std::size_t to) {
        from = std::max(from, offset);
        to = std::min(to, end);
        if (from < to) std::memcpy(into.data() + (from - offset), bytes + from, to - from);
    };
    if (IsScanned(layout.area)) {
        copy(0, layout.area.offset);
        ForEachUsedPart(layout.area, bytes, copy);
    } else {
        copy(0, layout.area.offset + std::min(reach_, layout.area.size));
    }
    copy(areaEnd, layout.size);
}

void CallRecord::clear() {
    if (!sent_) noteFilled();
    Wipe(LayoutOf(callback_), record_, reach_);
    reach_ = 0;
    sent_ = false;
}

}  // namespace cvsdm
