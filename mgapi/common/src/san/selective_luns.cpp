#include "mgapi/common/src/san/selective_luns.hpp"

#include <memory>

#include "mgapi/common/src/san/binding_messages.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/device_configuration.hpp"
#include "mgapi/core/device_database.hpp"
#include "mgapi/core/discovery.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/foapi/port_lists.hpp"
#include "support/memory.hpp"

namespace mgapi {

constinit std::vector<LunItem> g_headlunitemlist;

namespace {

using namespace binding;
using support::Wwn;
using StoredTargets = std::vector<FOPORTSUMMARYENTRY>;

SDMLun* LunOf(SDMTarget& target, uint16_t number) {
    return FindFirst(target.LunList, [&](const SDMLun& lun) { return lun.LunID == number && number < kFoMaxLuns; });
}

const FOPORTSUMMARYENTRY* EntryOf(const StoredTargets& stored, const SDMTarget& target, bool byName) {
    return FindFirst(stored, [&](const auto& entry) { return BindingOf(entry).isTarget(BindingOf(target), byName); });
}

void MarkForStoring(SDMTarget& target) {
    target.TargetAgentFlags |= agent_flags::kLunDataPending;
    target.TargetBindFlags = 0;
}

void Choose(SDMLun& lun, bool enable) { lun.LunNewData = enable ? lun.LunNewData | lun_data::kVisible : 0; }

void ChooseAll(SDMTarget& target, bool enable) {
    MarkForStoring(target);
    for (SDMLun& lun : target.LunList) Choose(lun, enable);
}

/// Marks the targets so that a save keeps the bindings as they are stored.
void MarkTargetsFromStore(SDMDevice& device, const StoredTargets& stored, bool byName) {
    for (SDMTarget& target : device.TargetList) {
        if (const FOPORTSUMMARYENTRY* entry = EntryOf(stored, target, byName)) {
            MarkForStoring(target);
            target.DiscTargetProperty.TargetID = entry->TargetId;
            target.TargetNewMultipathControl = entry->MultipathControl;
        } else {
            target.TargetNewMultipathControl = multipath::kUnconfigured;
            TcliDebug("updateLunPersistentList: Setting %s to unconfigured (0x%x)...", target.portWwn().text().c_str(),
                      target.TargetNewMultipathControl);
        }
    }
}

/// Makes the stored LUN bytes the pending ones, but for the target `except`. Returns 0, kOutOfMemory (the list is
/// over a megabyte) or kPersistentDataUnreadable.
int TakeStoredLunData(SDMDevice& device, const SDMTarget* except = nullptr) {
    std::unique_ptr<FOLUNDATALIST> stored;
    if (!support::TryAllocate([&] { stored = std::make_unique<FOLUNDATALIST>(); })) return kOutOfMemory;
    if (IsReadFailure(ReadFailoverList(device, kFoModePersistent, *stored))) return kPersistentDataUnreadable;
    for (const FOEXTERNALLUNDATAENTRY& entry : UsedEntries(*stored)) {
        SDMTarget* target = TargetOf(device, entry);
        if (target == nullptr || target == except) continue;
        MarkForStoring(*target);
        TakeLunData(*target, entry);
    }
    return kSuccess;
}

int CheckLunItems(SDMDevice& device, const StoredTargets& stored) {
    for (const LunItem& item : g_headlunitemlist) {
        SDMTarget* target = FindTargetByWWNNAndWWPNInTargetList(device, item.WWNN, item.WWPN);
        if (target == nullptr || EntryOf(stored, *target, true) == nullptr) return kNoBindingData;
        if (LunOf(*target, item.lunid) == nullptr) return kLunNotFound;
    }
    return kSuccess;
}

int ReportSaved(const SDMDevice& device) {
    ReportSuccess(true,
                  "Configuration saved on %s. LUN persistent data saved successfully.\n"
                  "Please reload the CVA driver module for the saved configuration to take effect.",
                  InstanceText(device).c_str());
    return kSuccess;
}

}  // namespace

int AddLunItemToList(const LunItem& item, ADD_TYPE origin) {
    LunItem* listed = FindFirst(g_headlunitemlist, [&](const LunItem& other) {
        return other.WWNN == item.WWNN && other.WWPN == item.WWPN && other.lunid == item.lunid;
    });
    if (listed == nullptr)
        return support::TryAllocate([&] { g_headlunitemlist.push_back(item); }) ? kSuccess : kOutOfMemory;
    if (origin == ADD_FROM_COMMAND_LINE) listed->lundata = item.lundata;
    return kSuccess;
}

void FreeLunItemList() {
    for (; !g_headlunitemlist.empty(); g_headlunitemlist.pop_back()) TcliDebug("FreeLunItemList: Freeing lun item...");
}

int updateLunPersistentList(SDMDevice* device) {
    if (device == nullptr) return kAdapterNotFound;
    StoredTargets stored;
    if (const int status = ReadStoredTargets(*device, stored); status != kSuccess) return status;
    if (const int status = CheckLunItems(*device, stored); status != kSuccess) return status;
    MarkTargetsFromStore(*device, stored, true);
    if (const int status = TakeStoredLunData(*device); status != kSuccess) return status;

    for (const LunItem& item : g_headlunitemlist) {
        // CheckLunItems has found every item's target and LUN, before anything was marked; this stays safe should
        // the two drift apart.
        SDMTarget* target = FindTargetByWWNNAndWWPNInTargetList(*device, item.WWNN, item.WWPN);
        SDMLun* found = target != nullptr ? LunOf(*target, item.lunid) : nullptr;
        if (found == nullptr) return kLunNotFound;
        SDMLun& lun = *found;
        Choose(lun, item.lundata);
        TcliDebug("updateLunPersistentList: Set LUN %d to 0x%x", lun.LunID, lun.LunNewData);
    }
    const int status = SaveLinuxDeviceConfiguration(*device);
    TcliDebug("updateLunPersistentList: return with status=%d", status);
    return status;
}

int saveLunDataSpecificTargetSpecificLun(SDMDevice* device) {
    const int status = updateLunPersistentList(device);
    switch (status) {
        case kSuccess: ReportSaved(*device); break;
        case kAdapterNotFound: ReportAdapterNotFound(); break;
        case kLunNotFound: ReportError("Configuration aborted. Invalid LUN number!"); break;
        case kNoBindingData: ReportNoBindingData(*device); break;
        case kPersistentDataUnreadable: ReportLunDataUnreadable(); break;
        case kOutOfMemory: ReportFailure(status, "%s", kNoMemoryText); break;
        default: break;
    }
    FreeLunItemList();
    TcliDebug("saveLunDataSpecificTargetSpecificLun: return with status=%d", status);
    return status;
}

int saveLunDataSpecificTarget(SDMDevice* device, const Wwn& wwnn, const Wwn& wwpn, bool enable) {
    if (device == nullptr) return ReportAdapterNotFound();
    StoredTargets stored;
    if (const int status = ReadStoredTargets(*device, stored); status != kSuccess) return PrintStoreFailure(status);
    bool byName = true;
    if (isBindByPortName(device, byName) != SD_OK) return ReportLunDataUnreadable();

    const auto isNamed = [&](const FOPORTSUMMARYENTRY& entry) { return HasNames(entry, wwnn, wwpn); };
    if (device->TargetList.empty() && byName && std::ranges::any_of(stored, isNamed)) return ReportNoTargets(*device);
    // The target must be both discovered and stored: a choice saved for one that is absent, or for another stored
    // target, would report success and apply nothing to the target named. A stored target that has left the fabric
    // is told that it is not bound too, the one wording this refusal has always had.
    SDMTarget* target = FindTargetByWWNNAndWWPNInTargetList(*device, wwnn, wwpn);
    if (target == nullptr || EntryOf(stored, *target, byName) == nullptr) return ReportNotBound(kNoBindingData, wwnn);

    MarkTargetsFromStore(*device, stored, byName);
    if (const int status = TakeStoredLunData(*device, target); status == kOutOfMemory) {
        return bXmlOutPut ? ReportFailure(status, "%s", kNoMemoryText) : status;
    } else if (status != kSuccess) {
        return ReportLunDataUnreadable();
    }
    ChooseAll(*target, enable);
    const int status = SaveLinuxDeviceConfiguration(*device);
    if (status == kSuccess) return ReportSaved(*device);
    return ReportFailure(status, "Unable to save selective LUN configuration of selected target!");
}

int saveLunDataAll(SDMDevice* device, bool enable) {
    if (device == nullptr) return ReportAdapterNotFound();
    StoredTargets stored;
    if (const int status = ReadStoredTargets(*device, stored); status != kSuccess) return PrintStoreFailure(status);
    if (device->TargetList.empty()) return ReportNoTargets(*device);

    bool anyBound = false;
    for (SDMTarget& target : device->TargetList) {
        if (EntryOf(stored, target, true) == nullptr) continue;
        ChooseAll(target, enable);
        anyBound = true;
    }
    if (!anyBound) return ReportFailure(kNoBindingData, "Configuration aborted. Device(s) not currently bound!");

    std::ranges::reverse(stored);  // of two entries for one target, the later counts
    MarkTargetsFromStore(*device, stored, true);
    if (SaveLinuxDeviceConfiguration(*device) == kSuccess) return ReportSaved(*device);
    return ReportFailure(kConfigurationNotSaved,
                         "Unable to save selective LUN configuration of all targets on this HBA (Instance %u)!",
                         device->DeviceNumber);
}

void TakeLunData(SDMTarget& target, const FOEXTERNALLUNDATAENTRY& entry, uint8_t addedBits) {
    target.TargetAgentFlags |= agent_flags::kLunDataPending;
    for (SDMLun& lun : target.LunList) {
        if (lun.LunID < kFoMaxLuns) lun.LunNewData = entry.Data[lun.LunID] | addedBits;
    }
}

}  // namespace mgapi
