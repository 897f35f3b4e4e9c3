/*
 * Carries the pending multipath control and LUN bytes of a device's targets into the driver's
 * failover lists. Saving builds new persistent lists from the live entries whose targets are still
 * known, then adds targets that have no entry yet; updating edits the live entries in place and
 * writes them back in the caller's mode, adding none. Both handle the LUN list first and the port
 * summary second, and stop at the first failure, so a LUN list may already be written when the
 * summary step fails.
 */
#include "mgapi/core/device_configuration.hpp"

#include <memory>
#include <vector>

#include "mgapi/core/discovery.hpp"
#include "mgapi/core/host_information.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/sd_failure.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/foapi/port_lists.hpp"
#include "support/memory.hpp"

namespace mgapi {
namespace {

using LunEntry = FOEXTERNALLUNDATAENTRY;

// This value contains the kUnconfigured bit as well, so WillBeUnconfigured is true for it too.
constexpr uint8_t kNoPendingControl = 0xFF;
constexpr uint16_t kNoLoopId = 0xFFFF;

bool IsUnbound(const SDMTarget& target) { return target.TargetBindFlags == kTargetUnbound; }
/// Whether the control byte in force marks the target unconfigured.
bool WasUnconfigured(const SDMTarget& target) {
    return (target.TargetMultipathControl & multipath::kUnconfigured) != 0;
}
/// Whether the pending control byte does: for a target that stays unconfigured and for one that becomes so.
bool WillBeUnconfigured(const SDMTarget& target) {
    return (target.TargetNewMultipathControl & multipath::kUnconfigured) != 0;
}

// An unconfigured target keeps its LUN entry as long as a real control byte is pending. With 0x40
// in force, a pending 0x40 or 0x00 saves the entry and 0xFF does not; with 0x00 in force, a
// pending 0x00 saves it and 0x40 drops it.
bool SavesLunEntry(const SDMTarget& target) {
    if (IsUnbound(target)) return false;
    return WasUnconfigured(target) ? target.TargetNewMultipathControl != kNoPendingControl
                                   : !WillBeUnconfigured(target);
}

// Stricter than SavesLunEntry: a target with 0x40 both in force and pending keeps its LUN entry
// but gets no summary entry.
bool SavesSummaryEntry(const SDMTarget& target) { return !IsUnbound(target) && !WillBeUnconfigured(target); }

uint8_t ShortTargetId(const SDMTarget& target) { return static_cast<uint8_t>(target.DiscTargetProperty.TargetID); }

/// The target of a live summary entry. The driver's table may have empty rows between the used ones.
SDMTarget* BoundTargetOf(SDMDevice& device, const FOPORTSUMMARYENTRY& entry) {
    if (support::Wwn(entry.PortName).isZero()) return nullptr;
    return FindTargetByWWNNAndWWPNOrPortIdInTargetList(device, entry.NodeName, entry.PortName, PortIdOf(entry));
}

// Without kLunDataPending the entry stays as it is, even with `disableAll`. With it, the bytes of
// listed LUNs change and the others keep their value: a pending 0x80 for LUN 5 sets Data[5] to
// 0x80, or to 0 when disabling.
void ApplyPendingLunData(const SDMTarget& target, LunEntry& entry, bool disableAll = false) {
    if ((target.TargetAgentFlags & agent_flags::kLunDataPending) == 0) return;
    for (const SDMLun& lun : target.LunList) {
        // An entry holds a byte for the first LUN IDs only; a larger 16-bit ID would land in the next entry.
        if (lun.LunID < kFoMaxLuns) entry.Data[lun.LunID] = disableAll ? 0 : lun.LunNewData;
    }
}

LunEntry NewLunEntry(const SDMTarget& target) {
    LunEntry entry{.TargetId = ShortTargetId(target)};
    target.nodeWwn().copyTo(entry.NodeName);
    target.portWwn().copyTo(entry.PortName);
    // The default for LUN IDs that the target's list does not have; ApplyPendingLunData then
    // overwrites the listed ones if data is pending.
    std::ranges::fill(entry.Data, lun_data::kVisible);
    return entry;
}

FOPORTSUMMARYENTRY NewSummaryEntry(const SDMTarget& target) {
    FOPORTSUMMARYENTRY entry{
        .LoopId = kNoLoopId,
        .PathId = static_cast<uint8_t>(target.DiscTargetProperty.BusNumber),
        .TargetId = ShortTargetId(target),
        .DeviceFlags = target.TargetFlags,
        .MultipathControl = target.TargetNewMultipathControl,
        .BaseLunNumber = target.TargetBaseLunNumber,
    };
    support::CopyBytes(entry.PortId, target.portId());
    target.nodeWwn().copyTo(entry.NodeName);
    target.portWwn().copyTo(entry.PortName);
    return entry;
}

// The first pass keeps the driver's entries, with their bytes for LUNs that have no pending
// change, and drops those whose target is no longer in the list. The second adds targets without
// an entry. It applies the same test, so a target refused in the first pass does not come back in
// the second.
std::vector<LunEntry> LunEntriesToSave(SDMDevice& device, FOLUNDATALIST& live) {
    std::vector<LunEntry> entries;
    for (const LunEntry& entry : UsedEntries(live)) {
        const SDMTarget* target = TargetOf(device, entry);
        if (target == nullptr) continue;
        if (SavesLunEntry(*target)) {
            // The pending bytes go into the copy just appended; the live list stays as it was
            // read.
            ApplyPendingLunData(*target, entries.emplace_back(entry));
        } else {
            CoreDebug("Not adding unconfigured/unbound target (%s) to FOLunDataList [mp=%02x, nmp=%02x]",
                      target->portWwn().text().c_str(), target->TargetMultipathControl,
                      target->TargetNewMultipathControl);
        }
    }
    for (const SDMTarget& target : device.TargetList) {
        const auto isTarget = [&](const LunEntry& entry) {
            return HasNames(entry, target.nodeWwn(), target.portWwn());
        };
        if (SavesLunEntry(target) && std::ranges::none_of(entries, isTarget)) {
            ApplyPendingLunData(target, entries.emplace_back(NewLunEntry(target)));
        }
    }
    return entries;
}

std::vector<FOPORTSUMMARYENTRY> SummaryEntriesToSave(SDMDevice& device, const FOPORTSUMMARYLISTBUFFER& live) {
    std::vector<FOPORTSUMMARYENTRY> entries;
    // Taken by value, so the live list is not changed. The control byte and target ID are
    // refreshed below, and the other fields stay as the driver reported them.
    for (FOPORTSUMMARYENTRY entry : live.Entry) {
        const SDMTarget* target = BoundTargetOf(device, entry);
        if (target == nullptr || !SavesSummaryEntry(*target)) continue;
        entry.MultipathControl = target->TargetNewMultipathControl;
        entry.TargetId = ShortTargetId(*target);
        entries.push_back(entry);
    }
    // When binding is not by port name, the port ID alone decides whether a target already has an
    // entry, so a target whose port ID is in the list is not added again even if its names differ.
    const bool byName = BindsByPortName(device);
    for (const SDMTarget& target : device.TargetList) {
        const auto isTarget = [&](const FOPORTSUMMARYENTRY& entry) {
            return byName ? HasNames(entry, target.nodeWwn(), target.portWwn()) : PortIdOf(entry) == target.portId();
        };
        if (SavesSummaryEntry(target) && std::ranges::none_of(entries, isTarget)) {
            entries.push_back(NewSummaryEntry(target));
        }
    }
    return entries;
}

/// Stores `entries` persistently through `list`, a zeroed list.
template <typename List, typename Entry>
SD_UINT32 Store(const SDMDevice& device, const std::vector<Entry>& entries, List& list) {
    // The list has room for so many targets; more would be written past its end, and a cut list would drop the
    // bindings of the rest without a word, so the save fails instead.
    if (entries.size() > kFoMaxTargets) return SD_ERR_BUFFER_TOO_SMALL;
    // The count is set before the used entries are asked for, as the list came in zeroed. No
    // entries at all is valid too and stores an empty list.
    list.EntryCount = entries.size();
    std::ranges::copy(entries, UsedEntries(list).begin());
    return WriteFailoverList(device, kFoModePersistent, list);
}

/// Logs a step that failed, and says whether it did.
bool Failed(SD_UINT32 status, const char* routine, const char* step, int logType = kLogError) {
    if (status != SD_OK) CoreLogMessage(logType, "%s: %s %s", routine, step, SdFailureText(status).c_str());
    return status != SD_OK;
}

/// A zeroed LUN list; null, with the routine's error, when memory ran out (each is over a megabyte).
std::unique_ptr<FOLUNDATALIST> NewLunList(const char* routine) {
    std::unique_ptr<FOLUNDATALIST> list;
    if (!support::TryAllocate([&] { list = std::make_unique<FOLUNDATALIST>(); })) {
        CoreError("%s: Unable to allocate memory for Lun data", routine);
    }
    return list;
}

/// With another failover product on the host, a newly configured array of this vendor starts with no LUN enabled.
bool StartsDisabled(const SDMDevice& device, const SDMTarget& target, FOLUNDATALIST& persistent) {
    // For example 0x40 in force and 0x00 pending. This and the flag are tested first, so that an
    // INQUIRY goes out just for targets that can still qualify.
    const bool newlyConfigured = WasUnconfigured(target) && !WillBeUnconfigured(target);
    if ((target.TargetAgentFlags & agent_flags::kPortDatabaseOnly) == 0 || !newlyConfigured) return false;
    SCSI_INQUIRY_DATA_INFO inquiry{};
    if (SendStandardInquiry(device, target, 0, inquiry) != SD_OK) return false;

    // A target that already has a persistent entry, matched by port WWN, keeps its LUN bytes.
    const bool wasStored = std::ranges::any_of(UsedEntries(persistent), [&](const LunEntry& entry) {
        return support::Wwn(entry.PortName) == target.portWwn();
    });
    // The host is queried last, after the vendor and the stored entries have matched; if that
    // query fails, the LUNs are left enabled.
    HostInformation host{};
    return support::ByteView(inquiry.cVendorID).matches(0, "DGC") && !wasStored &&
           GetHostInformation(&host) == kSuccess && host.bOEM_AlternateFailoverProcessDetected != 0;
}

void UpdateLunEntries(SDMDevice& device, FOLUNDATALIST& live, FOLUNDATALIST& persistent) {
    for (LunEntry& entry : UsedEntries(live)) {
        SDMTarget* target = TargetOf(device, entry);
        if (target == nullptr) continue;
        // Must come before the pending byte is read below, so that an unbound target counts as
        // becoming unconfigured. The change stays in the target, which copies of the device share.
        if (IsUnbound(*target)) target->TargetNewMultipathControl = multipath::kUnconfigured;
        entry.TargetId = ShortTargetId(*target);
        // The last argument is true for a target going from configured to unconfigured, such as
        // 0x00 in force and 0x40 pending: its pending LUN bytes are then written as 0.
        ApplyPendingLunData(*target, entry, !WasUnconfigured(*target) && WillBeUnconfigured(*target));
        // Comes last, so that the zeros win over the pending bytes just applied.
        if (StartsDisabled(device, *target, persistent)) std::ranges::fill(entry.Data, 0);
    }
}

void UpdateSummaryEntries(SDMDevice& device, FOPORTSUMMARYLISTBUFFER& live) {
    for (FOPORTSUMMARYENTRY& entry : live.Entry) {
        const SDMTarget* target = BoundTargetOf(device, entry);
        if (target == nullptr) continue;
        // Tests for an unbound target itself, since UpdateLunEntries changes the pending byte just
        // for targets that have a live LUN entry.
        entry.MultipathControl = IsUnbound(*target) ? multipath::kUnconfigured : target->TargetNewMultipathControl;
        entry.TargetId = ShortTargetId(*target);
    }
}

constexpr const char* kCannotGetLuns = "Unable to get lun data";
constexpr const char* kCannotSetLuns = "Unable to update lun data -";
constexpr const char* kCannotGetTargets = "Unable to get target data";
constexpr const char* kCannotSetTargets = "Unable to update target data -";

}  // namespace

int SaveDeviceConfiguration(SDMDevice& device) { return SaveLinuxDeviceConfiguration(device); }

int SaveLinuxDeviceConfiguration(SDMDevice& device) {
    // Both LUN lists are had before the driver is asked, so that a lack of memory is this routine's failure.
    const auto luns = NewLunList(__func__);
    // The second list is tried only if the first was had, so a shortage is logged once and the
    // check of `saved` covers both.
    const auto saved = luns ? NewLunList(__func__) : nullptr;
    if (!saved) return kCoreFailure;
    FOPORTSUMMARYLISTBUFFER targets{};
    // The order matters: `||` stops at the first failure, so entries are built and stored only
    // from a list that was read successfully.
    const bool failed =
        Failed(ReadFailoverList(device, kFoModeLive, *luns), __func__, kCannotGetLuns) ||
        Failed(Store(device, LunEntriesToSave(device, *luns), *saved), __func__, kCannotSetLuns) ||
        Failed(ReadFailoverList(device, kFoModeLive, targets), __func__, kCannotGetTargets, kLogWarning) ||
        Failed(Store(device, SummaryEntriesToSave(device, targets), *std::make_unique<FOPORTSUMMARYLISTBUFFER>()),
               __func__, kCannotSetTargets);
    return failed ? kCoreFailure : kSuccess;
}

int UpdateDeviceConfiguration(SDMDevice& device, uint16_t updateMode) {
    // Nothing could be matched to an entry, so the driver is not asked at all.
    if (device.TargetList.empty()) return kSuccess;
    const auto luns = NewLunList(__func__);
    const auto persistent = luns ? NewLunList(__func__) : nullptr;
    if (!persistent) return kCoreFailure;
    SD_UINT32 status = ReadFailoverList(device, kFoModeLive, *luns);
    if (status == SD_OK) status = ReadFailoverList(device, kFoModePersistent, *persistent);
    // A status that means an empty store is no error here, and the update goes on. The persistent
    // list serves just StartsDisabled, to tell which targets were stored before.
    if (!IsEmptyStore(status) && Failed(status, __func__, kCannotGetLuns)) return kCoreFailure;
    UpdateLunEntries(device, *luns, *persistent);
    // The entries were read live, but both lists are written in the mode the caller chose.
    if (Failed(WriteFailoverList(device, updateMode, *luns), __func__, kCannotSetLuns)) return kCoreFailure;

    FOPORTSUMMARYLISTBUFFER targets{};
    if (Failed(ReadFailoverList(device, kFoModeLive, targets), __func__, kCannotGetTargets, kLogWarning)) {
        return kCoreFailure;
    }
    UpdateSummaryEntries(device, targets);
    return Failed(WriteFailoverList(device, updateMode, targets), __func__, kCannotSetTargets) ? kCoreFailure
                                                                                               : kSuccess;
}

}  // namespace mgapi
