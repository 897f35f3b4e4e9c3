// Flash transfers, and the layout that says where the regions are.
#include "cvsdm/driver/flash.hpp"

#include <algorithm>

#include "cvsdm/driver/channel.hpp"
#include "cvsdm/driver/heap_record.hpp"
#include "cvsdm/driver/proven_write.hpp"
#include "cvsdm/driver/semaphores.hpp"
#include "support/memory.hpp"

namespace cvsdm {
namespace {

using formats::FlashRegion;
using support::CopyBytes;

constexpr const char* kBadParameter = "): Invalid parameter.";

constexpr FlashRegion Row(std::uint32_t code, std::uint32_t start, std::uint32_t size) {
    return {.code = code, .size = size, .start = start, .end = start + size - 1};
}

constexpr std::array cv_2422_layout{
    Row(0xFF, 0x0, 0x100000),   Row(0x07, 0x0, 0x40000),    Row(0x87, 0x40000, 0x8000),  Row(0x88, 0x48000, 0x8000),
    Row(0x29, 0x58000, 0x4000), Row(0x2A, 0x5C000, 0x4000), Row(0x01, 0x80000, 0x80000),
};

constexpr std::array cv_25xx_layout{
    Row(0xFF, 0x0, 0x200000),     Row(0x07, 0x0, 0x40000),     Row(0x11, 0x0, 0x40000),
    Row(0x01, 0x80000, 0x40000),  Row(0x12, 0xC0000, 0x20000), Row(0xA0, 0xE0000, 0x400),
    Row(0x87, 0xF0000, 0x8000),   Row(0x88, 0xF8000, 0x8000),  Row(0x13, 0x100000, 0x10000),
    Row(0x08, 0x120000, 0x10000), Row(0x14, 0x120000, 0x200),  Row(0x15, 0x120200, 0x200),
    Row(0x16, 0x120400, 0x200),   Row(0x17, 0x120600, 0x200),  Row(0x19, 0x130000, 0x10000),
    Row(0x2B, 0x148000, 0x8000),  Row(0x29, 0x170000, 0x4000), Row(0x2A, 0x174000, 0x4000),
};

/// The first row that has the chip counts.
constexpr struct LayoutSource {
    ChipSet chips;
    std::optional<std::uint32_t> tableAddress;
    std::span<const FlashRegion> fixedRows;  ///< For want of a valid table.
} kLayoutSources[] = {
    {kFixedLayoutChips, std::nullopt, cv_2422_layout},
    {kDriverVpdChips, 0x141000, cv_25xx_layout},
    {kDualCopyChips, 0x11000},
    {kChip8001, 0x361000},
    {kFlashLayoutChips, 0x3F1000},
};

constexpr std::size_t kLayoutTableRoom = 4096;

/// One hold of the flash semaphore and one record, for any number of transfers.
class FlashSession {
public:
    FlashSession(const Trace& trace, const cv_priv_db& port) : trace_(trace), hostNo_(port.host_no) {}
    ~FlashSession() {
        if (lock_ && !lock_->release()) trace_.error("): Flash unlock failed.");
    }
    FlashSession(const FlashSession&) = delete;
    FlashSession& operator=(const FlashSession&) = delete;

    DriverStatus begin() {
        if (!chunk_) return trace_.fail(kDriverAllocationFailed, "): pdata alloc failed.");
        if (!lock_.emplace(api_flash_sem_id).held()) return trace_.fail(kDriverFailed, "): Flash lock failed.");
        return kDriverOk;
    }

    DriverStatus read(OutBytes buffer, std::uint64_t start) {
        for (std::size_t offset = 0; offset < buffer.size(); offset += kFlashChunkSize) {
            prepare({start, buffer.size()}, offset);
            if (const DriverStatus status = InvokeForStatus(Callback::ReadFlash, chunk_)) {
                return trace_.fail(status, "): read flash callback failed.");
            }
            CopyBytes(buffer.clamp(offset), chunk_->data.data);
        }
        return kDriverOk;
    }

    DriverStatus write(InBytes buffer, std::uint64_t start) {
        for (std::size_t offset = 0; offset < buffer.size(); offset += kFlashChunkSize) {
            // Only the refused chunk is sent again: those before it were taken.
            const DriverStatus status = WriteOnceMoreIfRefused(trace_, [&] {
                prepare({start, buffer.size()}, offset);
                CopyBytes(chunk_->data.data, buffer.clamp(offset));
                return InvokeForStatus(Callback::WriteFlash, chunk_);
            });
            if (status != kDriverOk) return trace_.fail(status, "): write flash callback failed.");
        }
        return kDriverOk;
    }

private:
    void prepare(FlashRange transfer, std::size_t offset) {
        chunk_.clear();
        chunk_->host_no = hostNo_;
        chunk_->data.region_len = transfer.size;
        chunk_->data.start_addr = transfer.start;
        chunk_->data.offset = offset;
        chunk_->data.len = std::min(transfer.size - offset, kFlashChunkSize);
    }

    const Trace& trace_;
    std::uint64_t hostNo_;
    // Reads and writes share the record; each chunk clears only what the one before it used.
    RecordFor<Callback::ReadFlash> chunk_;
    std::optional<SemaphoreLock> lock_;
};

/// Writes `content` at `start` and reads the whole of it back.
DriverStatus WriteFlashProven(const Trace& trace, FlashSession& session, InBytes content, std::uint64_t start) {
    return WriteProven(
        trace, content.size(), [&] { return session.write(content, start); },
        [&](OutBytes stored) { return session.read(stored, start); },
        [&](InBytes stored) { return std::ranges::equal(stored, content); });
}

DriverStatus WriteWithinBlocks(const Trace& trace, FlashSession& session, FlashRange blocks, InBytes buffer,
                               std::uint64_t start) {
    const HeapRecord<std::uint8_t> memory(static_cast<std::uint8_t*>(std::calloc(blocks.size, 1)));
    if (!memory) return trace.fail(kDriverAllocationFailed, "): local_buf alloc failed.");

    const OutBytes content(memory.get(), blocks.size);
    if (const DriverStatus status = session.read(content, blocks.start)) {
        return trace.check(status, "): read flash failed. status=");
    }
    content.writeBytes(start - blocks.start, buffer);
    trace.info("): new_start_addr=", Hex{blocks.start}, " new_size=", Hex{blocks.size});
    // The neighbours of the caller's bytes went to the flash too, so they are proven with them.
    return WriteFlashProven(trace, session, content, blocks.start);
}

const char* Complaint(formats::FlashLayoutFault fault) {
    switch (fault) {
        case formats::FlashLayoutFault::Length: return "): Invalid flt header length.";
        case formats::FlashLayoutFault::Version: return "): Invalid flt header version.";
        default: return "): Invalid flt checksum.";
    }
}

std::optional<formats::FlashLayout> ReadLayoutTable(const Trace& trace, const cv_priv_db& record,
                                                    std::uint32_t address) {
    Octets<kLayoutTableRoom> bytes{};
    if (cvfcapi_read_flash(record, bytes, address) != kDriverOk) {
        trace.error("): read flash failed.");
        return std::nullopt;
    }
    formats::FlashLayout layout = formats::ParseFlashLayout(bytes);
    if (layout.fault == formats::FlashLayoutFault::None) return layout;
    trace.error(Complaint(layout.fault));
    return std::nullopt;
}

formats::FlashLayout FixedLayout(std::span<const FlashRegion> rows) {
    return {.header = {.length = static_cast<std::uint16_t>(rows.size_bytes())}, .rows = {rows.begin(), rows.end()}};
}

DriverStatus HasAttribute(const cv_priv_db& record, std::uint32_t region, std::uint32_t attribute) {
    const bool found = std::ranges::any_of(record.adapter().flt, [&](const FlashRegion& row) {
        return row.region() == region && (row.code & attribute) != 0;
    });
    return found ? kDriverOk : kDriverFailed;
}

}  // namespace

FlashRange WidenToBlocks(const cv_priv_db& record, FlashRange range) {
    const std::uint64_t block = record.adapter().flash_block_size;
    if (block == 0) return range;
    const std::uint64_t start = range.start / block * block;
    const std::uint64_t end = (range.start + range.size + block - 1) / block * block;
    return {start, end - start};
}

DriverStatus cvfcapi_read_flash(const cv_priv_db& record, OutBytes buffer, std::uint64_t start_addr) {
    TraceScope trace(__func__, record);
    if (buffer.data() == nullptr || buffer.empty()) return trace.fail(kDriverInvalidParameter, kBadParameter);

    FlashSession session(trace, record);
    if (const DriverStatus status = session.begin()) return status;
    return trace.leave(session.read(buffer, start_addr));
}

DriverStatus cvfcapi_write_flash(const cv_priv_db& record, InBytes buffer, std::uint64_t start_addr) {
    TraceScope trace(__func__, record);
    if (buffer.data() == nullptr || buffer.empty()) return trace.fail(kDriverInvalidParameter, kBadParameter);

    // One hold covers the read and the write, or we would undo what another process wrote to these blocks between.
    FlashSession session(trace, record);
    if (const DriverStatus status = session.begin()) return status;
    const FlashRange range{start_addr, buffer.size()};
    const FlashRange blocks = WidenToBlocks(record, range);
    return trace.leave(blocks == range ? WriteFlashProven(trace, session, buffer, start_addr)
                                       : WriteWithinBlocks(trace, session, blocks, buffer, start_addr));
}

DriverStatus cvfcapi_set_flash_layout(const cv_priv_db& record) {
    TraceScope trace(__func__, record);
    const auto* source = std::ranges::find_if(kLayoutSources, [&](const auto& row) { return record.isIn(row.chips); });
    if (source == std::end(kLayoutSources)) return trace.leave(kDriverFailed);

    // A table that was read and found sound is not replaced by the fixed one for want of memory to copy it.
    std::optional<formats::FlashLayout> layout;
    if (source->tableAddress &&
        !support::TryAllocate([&] { layout = ReadLayoutTable(trace, record, *source->tableAddress); })) {
        return trace.fail(kDriverFailed, "): flash flt alloc failed.");
    }
    if (!layout && !source->fixedRows.empty() &&
        !support::TryAllocate([&] { layout = FixedLayout(source->fixedRows); })) {
        return trace.fail(kDriverFailed, "): api flt alloc failed.");
    }
    if (!layout) return trace.leave(kDriverFailed);

    cv_hw_info& adapter = record.adapter();
    adapter.flt_header = layout->header;
    adapter.flt_len = layout->header.length;
    adapter.flt = std::move(layout->rows);
    return trace.leave(kDriverOk);
}

std::optional<FlashRange> FindRegion(const cv_priv_db& record, std::uint32_t region) {
    const auto& rows = record.adapter().flt;
    const auto row = std::ranges::find(rows, region, &FlashRegion::region);
    if (row != rows.end() && row->size != 0) return FlashRange{row->start, row->size};
    Trace("cvfcapi_map_region").error(": exiting. FAILED");
    return std::nullopt;
}

DriverStatus cvfcapi_map_region(const cv_priv_db& record, std::uint32_t region, std::uint64_t& start_addr,
                                std::uint64_t& region_size) {
    const FlashRange range = FindRegion(record, region).value_or(FlashRange{});
    start_addr = range.start;
    region_size = range.size;
    return range.size != 0 ? kDriverOk : kDriverFailed;
}

DriverStatus cvfcapi_is_readonly_region(const cv_priv_db& record, std::uint32_t region) {
    return HasAttribute(record, region, formats::kRegionReadOnly);
}

DriverStatus cvfcapi_is_region_reset_needed(const cv_priv_db& record, std::uint32_t region) {
    return HasAttribute(record, region, formats::kRegionNeedsActivation);
}

}  // namespace cvsdm
