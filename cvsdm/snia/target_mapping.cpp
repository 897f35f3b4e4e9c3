// The FCP target mapping: every enabled LUN behind a port, found by asking each target.
#include <bit>

#include "cvsdm/common/port_data.hpp"
#include "cvsdm/driver/passthru.hpp"
#include "cvsdm/driver/queries.hpp"
#include "cvsdm/snia/frame.hpp"
#include "formats/scsi.hpp"
#include "support/memory.hpp"

namespace cvsdm {
namespace {

using formats::kFlatAddressing;
using formats::kLunEntrySize;
using formats::kLunListHeaderSize;
using formats::kMaxSenseLength;
using FcpLun = Octets<kLunEntrySize>;
using Table = std::span<HBA_FCPSCSIENTRY>;

constexpr uint32_t kMaxLuns = 4096;
constexpr uint8_t kLunEnabled = 0x80;
constexpr uint8_t kAddressMethodMask = 0xC0;

constexpr size_t kLunListSize = kLunListHeaderSize + kMaxLuns * kLunEntrySize;

/// Empty when the target does not answer. `answer` is the room for the target's list, reused from target to target.
std::vector<FcpLun> ReportedLuns(const HbaCall& call, const TGT_LUN_DATA_ENTRY& target, Bytes& answer) {
    std::ranges::fill(answer, 0);
    Octets<kMaxSenseLength> sense{};
    const HBA_STATUS status = cvhba_SendReportLUNs(call.port.apihandle, std::bit_cast<HBA_WWN>(target.PortName),
                                                   answer.data(), answer.size(), sense.data(), sense.size());
    if (status != HBA_STATUS_OK) {
        call.error("): RLC failed. stat=", status);
        return {};
    }
    const ByteView list(answer);
    uint32_t count = list.read<support::be32>().value() / kLunEntrySize;
    if (count > kMaxLuns) {
        call.error("): RLC returned lun_cnt=", count, ", reduced to ", kMaxLuns);
        count = kMaxLuns;
    }
    if (count > target.LunCount) {
        call.info("): current RLC lun_cnt=", count, ", reduced to ", target.LunCount.value());
        count = target.LunCount;
    }
    std::vector<FcpLun> luns(count);
    for (size_t i = 0; i < count; ++i) luns[i] = list.read<FcpLun>(kLunListHeaderSize + i * kLunEntrySize).value();
    return luns;
}

// A target's `Data` has one byte per LUN number up to 4,095. A flat-addressed LUN (first byte 0x40 to 0x7F) is taken
// by its number within the flat space, without the address method bits (40 05 is LUN 5, 41 2C is LUN 300), so that
// it finds its byte there and is reported under that number; read whole, it would lie beyond `Data`.
uint32_t LunNumber(const FcpLun& lun) {
    if ((lun[0] & kAddressMethodMask) == kFlatAddressing) return cvfcapi_get_lun_addr(lun);
    return ByteView(lun).read<support::be16>().value();
}

void FillEntry(const TGT_LUN_DATA_ENTRY& target, const FcpLun& lun, HBA_FCPSCSIENTRY& entry) {
    entry.ScsiId.OSDeviceName[0] = '\0';
    entry.ScsiId.ScsiBusNumber = target.BusNumber;
    entry.ScsiId.ScsiTargetNumber = target.TargetId;
    entry.ScsiId.ScsiOSLun = LunNumber(lun);
    // A loop-attached target's address is written whole, {0, 0, 0, AL_PA}: nothing of what the caller's table held
    // before is left in it.
    const auto loopAddress = LoopAddress(target.DevType, target.LoopId);
    entry.FcpId.FcId = std::bit_cast<HBA_UINT32>(loopAddress ? Octets<4>{0, 0, 0, *loopAddress} : target.PortId);
    CopyBytes(entry.FcpId.NodeWWN.wwn, target.NodeName);
    CopyBytes(entry.FcpId.PortWWN.wwn, target.PortName);
    entry.FcpId.FcpLun = std::bit_cast<HBA_UINT64>(lun);
}

/// One pass over the targets: fills as much of `table` as there are enabled LUNs and returns their number.
/// Empty when the driver does not give its list of targets.
std::optional<uint32_t> cvfcapi_check_all_entries(const HbaCall& call, Table table) {
    Bytes answer;
    if (!support::TryResize(answer, kLunListSize)) {
        call.error("): rlc malloc failed.");
        return std::nullopt;
    }
    const auto targets = NewRecord<TGT_LUN_DATA_LIST>();
    if (!targets) {
        call.error("): lun_data malloc failed.");
        return std::nullopt;
    }
    const DriverStatus status = cvfcapi_get_tgt_lun_data_list(call.port, MutableBytesOf(*targets));
    if (call.check(status, "): get_tgt_lun_data failed. stat=") != kDriverOk) return std::nullopt;

    uint32_t count = 0;
    const size_t targetCount = std::min<size_t>(targets->EntryCount, targets->DataEntry.size());
    for (const TGT_LUN_DATA_ENTRY& target : std::span(targets->DataEntry).first(targetCount)) {
        for (const FcpLun& lun : ReportedLuns(call, target, answer)) {
            if ((ByteView(target.Data).read<uint8_t>(LunNumber(lun)).value_or(0) & kLunEnabled) == 0) {
                call.info("): not enabled lun=", LunNumber(lun));
                continue;
            }
            if (count < table.size()) FillEntry(target, lun, table[count]);
            ++count;
        }
    }
    return count;
}

/// One pass both counts and fills, so the total always agrees with the entries.
HBA_STATUS cvfcapi_fcp_target_mapping(const HbaCall& call, Table table, HBA_UINT32& total) {
    cv_hba_port port{};
    if (const DriverStatus status = cvfcapi_query_hbaport(call.port, port)) {
        return call.fail(HBA_STATUS_ERROR, "): query hba port failed. stat=", status);
    }
    const auto count = cvfcapi_check_all_entries(call, table);
    total = count.value_or(port.disc_tgt_cnt.value());
    if (table.empty()) {
        call.info("): received small entry size=", table.size());
        call.info("): return total entry count=", total);
        return HBA_STATUS_ERROR_MORE_DATA;
    }
    if (!count) return HBA_STATUS_ERROR;
    if (total <= table.size()) return HBA_STATUS_OK;
    return call.fail(HBA_STATUS_ERROR_MORE_DATA, "): buffer too small. entry count=", total,
                     " actual count copied=", table.size());
}

constexpr const char* kFirstVersion = "cvhba_GetFcpTargetMapping";

bool IsMapped(HBA_STATUS status) { return status == HBA_STATUS_OK || status == HBA_STATUS_ERROR_MORE_DATA; }

/// The mapping of the first version, into `table`, and its trace: "found" is the total handed back in `total` (after
/// a failed read of the targets, the port's count of targets, or the caller's count when the port could not be
/// read), and "copied" the number of entries written into `table`, which is 0 after any failure.
HBA_STATUS MapTargets(const HbaCall& call, Table table, HBA_UINT32& total) {
    const HBA_STATUS status = cvfcapi_fcp_target_mapping(call, table, total);
    const size_t copied = IsMapped(status) ? std::min<size_t>(total, table.size()) : 0;
    call.info("): found ", total, " entries, copied ", copied, " entries.");
    if (!IsMapped(status)) call.error("): get fcp target mapping failed. ret=", status);
    return status;
}

}  // namespace

SD_API HBA_STATUS cvhba_GetFcpTargetMapping(HBA_HANDLE handle, HBA_FCPTARGETMAPPING* mapping) {
    // Without a table there is nowhere to write the total: a bad argument, not a crash.
    return Handle(kFirstVersion, handle, {.after = {{mapping != nullptr}}}, [&](const HbaCall& call) {
        return MapTargets(call, Entries(mapping->entry, mapping->NumberOfEntries), mapping->NumberOfEntries);
    });
}

SD_API HBA_STATUS cvhba_FcpTargetMappingV2(HBA_HANDLE handle, HBA_WWN, HBA_FCPTARGETMAPPINGV2* pmapping) {
    // Without a table there is nowhere to write the total: a bad argument, not a crash.
    return Handle(__func__, handle, {.after = {{pmapping != nullptr}}}, [&](const HbaCall& call) {
        // The caller's count sizes the work table, so a count beyond any memory is refused here.
        std::vector<HBA_FCPSCSIENTRY> table;
        if (!support::TryResize(table, pmapping->NumberOfEntries)) {
            return call.fail(HBA_STATUS_ERROR, "): malloc failed. Exiting");
        }
        // The second version runs the first on a table of the first's kind, so its trace shows that handler's entry,
        // its lines and its exit under the first version's name. Like that table, the count holds the room until the
        // mapping stores its total.
        HBA_UINT32 total = pmapping->NumberOfEntries;
        const HBA_STATUS status =
            Handle(kFirstVersion, handle, {}, [&](const HbaCall& first) { return MapTargets(first, table, total); });
        if (!IsMapped(status)) return call.fail(status, "): get FCP Target Mapping failed. ret=", status);
        pmapping->NumberOfEntries = total;
        const auto entries = Entries(pmapping->entry, std::min<size_t>(total, table.size()));
        for (size_t i = 0; i < entries.size(); ++i) {
            entries[i].ScsiId = table[i].ScsiId;
            entries[i].FcpId = table[i].FcpId;
        }
        return status;
    });
}

}  // namespace cvsdm
