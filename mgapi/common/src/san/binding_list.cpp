#include "mgapi/common/src/san/binding_list.hpp"

#include "mgapi/common/src/san/target_lookup.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/foapi/persistent_entries.hpp"
#include "mgapi/foapi/port_lists.hpp"
#include "support/memory.hpp"

namespace mgapi {

constinit std::vector<sTargetItem> g_cmdtargetitemlist;
constinit std::vector<sTargetItem> g_headtargetitemlist;
constinit std::vector<sWWNEntry> g_GetDevicePersisListWWNList;

constinit std::vector<int32_t> g_UsedTargetIDList;

namespace {

/// Appends `entry`; false, with the list as it was, when memory ran out. A builder then passes the entry over.
template <typename Entry>
bool Append(std::vector<Entry>& list, const Entry& entry) {
    return support::TryAllocate([&] { list.push_back(entry); });
}

using support::Wwn;

constexpr int kNotListed = -1;

sTargetItem* HolderOf(std::vector<sTargetItem>& list, uint16_t targetId) {
    return FindFirst(list, [&](const sTargetItem& item) { return item.targetid == targetId; });
}

int PositionOf(const sTargetItem* item) { return item != nullptr ? item - g_headtargetitemlist.data() : kNotListed; }

bool IsNamed(const FOPORTSUMMARYENTRY& entry) { return !Wwn(entry.NodeName).isZero() && !Wwn(entry.PortName).isZero(); }

/// Hands `take` each stored entry that is a binding in the given mode. `take` answers whether it had room for it;
/// the entries without are passed over, and the result is then kOutOfMemory.
template <typename Take>
int ForEachStoredBinding(SDMDevice* device, bool byName, Take take) {
    if (device == nullptr) return ReportAdapterNotFound();
    std::vector<FOPORTSUMMARYENTRY> entries;
    if (const int status = ReadStoredTargets(*device, entries); status != kSuccess) return status;
    bool roomForAll = true;
    for (const FOPORTSUMMARYENTRY& entry : entries) {
        if (!IsNamed(entry)) continue;
        TcliDebug("Stored binding %s ID %d", WwnText(entry.PortName).c_str(), entry.TargetId);
        const bool taken = byName || FindTargetInTargetListByPortID(device, PortIdOf(entry)) != nullptr;
        if (taken && !take(entry)) roomForAll = false;
    }
    if (entries.empty()) return kNoBindingData;
    return roomForAll ? kSuccess : kOutOfMemory;
}

uint16_t TakeAllIds(const std::vector<sTargetItem>& list, uint16_t ifEmpty) {
    for (const sTargetItem& item : list) AddIDToUsedIDList(item.targetid);
    return list.empty() ? ifEmpty : list.back().targetid;
}

}  // namespace

sTargetItem BindingOf(const SDMTarget& target) {
    return {target.nodeWwn(), target.portWwn(), target.portId(), target.DiscTargetProperty.TargetID};
}

sTargetItem BindingOf(const FOPORTSUMMARYENTRY& entry) {
    return {entry.NodeName, entry.PortName, PortIdOf(entry), entry.TargetId};
}

int ReadStoredTargets(const SDMDevice& device, std::vector<FOPORTSUMMARYENTRY>& entries) {
    FOPORTSUMMARYLISTBUFFER list{};
    if (IsReadFailure(ReadFailoverList(device, kFoModePersistent, list))) return kPersistentDataUnreadable;
    const auto used = UsedEntries(list);
    return support::TryAllocate([&] { entries.assign(used.begin(), used.end()); }) ? kSuccess : kOutOfMemory;
}

int GetTargetIdFromFOPortSummaryPerAdapter(const SDMDevice* device, const SDMTarget* target, uint16_t& targetId) {
    if (device == nullptr) return kAdapterNotFound;
    if (target == nullptr) return kTargetNotFound;
    targetId = target->DiscTargetProperty.TargetID;
    FOPORTSUMMARYLISTBUFFER list{};
    if (const SD_UINT32 status = ReadFailoverList(*device, kFoModePersistent, list); IsReadFailure(status)) {
        TcliDebug("GetTargetIdFromFOPortSummaryPerAdapter: ISDFoGetTargetData() failed 0x%x (%s)", status,
                  SDGetErrorString(status));
        return kPersistentDataUnreadable;
    }
    for (const FOPORTSUMMARYENTRY& entry : UsedEntries(list)) {
        if (IsNamed(entry) && HasNames(entry, target->nodeWwn(), target->portWwn())) targetId = entry.TargetId;
    }
    return kSuccess;
}

int AddTargetItemToList(const sTargetItem& item, ADD_TYPE origin) {
    for (sTargetItem& listed : g_cmdtargetitemlist) {
        if (listed.hasAllIdsOf(item)) {
            if (origin == ADD_FROM_COMMAND_LINE) listed.targetid = item.targetid;
            return kSuccess;
        }
        if (listed.targetid == item.targetid) {
            TcliDebug("AddTargetItemToList: ID %d belongs to %s", item.targetid, listed.WWPN.text().c_str());
            return kDuplicateTargetId;
        }
    }
    return Append(g_cmdtargetitemlist, item) ? kSuccess : kOutOfMemory;
}

int GetTargetItemBindingListfromHBA(SDMDevice* device, bool byName) {
    return ForEachStoredBinding(device, byName, [&](const FOPORTSUMMARYENTRY& entry) {
        sTargetItem item = BindingOf(entry);
        const SDMTarget* target = byName ? TargetOf(*device, entry) : nullptr;
        if (target != nullptr) item.portid = target->portId();
        // A binding that is passed over would be lost by the save that follows, or given another ID, so the
        // shortage is the result.
        return AddConfiguredTargetItemToList(item) == kSuccess;
    });
}

int AddConfiguredTargetItemToList(const sTargetItem& item) {
    return Append(g_headtargetitemlist, item) ? kSuccess : kOutOfMemory;
}

int AddNewEntryToTargetItemList(const sTargetItem& item, bool byName) {
    if (sTargetItem* own = SearchTargetInTargetItemList(item, byName)) {
        if (sTargetItem* holder = HolderOf(g_headtargetitemlist, item.targetid)) holder->targetid = own->targetid;
        own->targetid = item.targetid;
        return kSuccess;
    }
    if (FindAndUpdateTargetInTargetItemList(item)) return kDuplicateTargetId;
    return AddConfiguredTargetItemToList(item);
}

int DeleteEntryInTargetItemList(const sTargetItem& item) {
    const auto listed =
        std::ranges::find_if(g_headtargetitemlist, [&](const auto& other) { return other.hasAllIdsOf(item); });
    if (listed == g_headtargetitemlist.end()) return kEntryNotFound;
    const int position = static_cast<int>(listed - g_headtargetitemlist.begin());
    g_headtargetitemlist.erase(listed);
    return position;
}

int UpdateTargetEntryInTargetItemList(const sTargetItem& item, uint16_t newId, bool byName) {
    sTargetItem* listed =
        byName ? HolderOf(g_headtargetitemlist, item.targetid) : SearchTargetInTargetItemList(item, false);
    if (listed != nullptr) listed->targetid = newId;
    return PositionOf(listed);
}

sTargetItem* SearchTargetInTargetItemList(const sTargetItem& item, bool byName) {
    return FindFirst(g_headtargetitemlist, [&](const sTargetItem& listed) { return listed.isTarget(item, byName); });
}

sTargetItem* SearchPersistentDeviceInTargetItemList(const SDMTarget& target) {
    return SearchTargetInTargetItemList(BindingOf(target), true);
}

int FindLocationInTargetItemList(const sTargetItem& item, bool byName) {
    return PositionOf(SearchTargetInTargetItemList(item, byName));
}

bool isUniqueID(const sTargetItem& item) {
    const sTargetItem* holder = HolderOf(g_headtargetitemlist, item.targetid);
    return holder == nullptr || holder->WWNN == item.WWNN || holder->WWPN == item.WWPN;
}

int checkForInvalidAndDuplicateID(const SDMDevice* device) {
    if (device == nullptr) return kAdapterNotFound;
    const auto invalid = [](const sTargetItem& item) { return item.targetid > kLargestTargetId; };
    for (auto item = g_headtargetitemlist.begin(); item != g_headtargetitemlist.end(); ++item) {
        if (invalid(*item)) return kInvalidTargetId;
        for (auto later = std::next(item); later != g_headtargetitemlist.end(); ++later) {
            if (invalid(*later)) return kInvalidTargetId;
            if (later->targetid == item->targetid) return kDuplicateTargetId;
        }
    }
    return kSuccess;
}

uint16_t GetTotalTargetInTargetItemList() { return g_headtargetitemlist.size(); }

void PrintTargetItemList() {
    for (const sTargetItem& item : g_headtargetitemlist) {
        TcliDebug("PrintTargetItemList: %s %s ID %d", item.WWPN.text().c_str(), WwnText(item.portid).c_str(),
                  item.targetid);
    }
}

void FreeTargetItemList() {
    for (const sTargetItem& item : g_headtargetitemlist) TcliDebug("Freeing node id %d...", item.targetid);
    g_headtargetitemlist.clear();
}

int GetPersistentDeviceListSpecificHBA(SDMDevice* device, bool byName) {
    return ForEachStoredBinding(device, byName, [](const FOPORTSUMMARYENTRY& entry) {
        const sWWNEntry stored = BindingOf(entry);
        // Only shown and looked up, never saved back: an entry without room is passed over.
        if (FindPersistentDevice(stored, true) == nullptr)
            static_cast<void>(Append(g_GetDevicePersisListWWNList, stored));
        return true;
    });
}

void GetPersistentDeviceList() {
    FreePersistentDeviceList();
    FOPERSISTENTTARGETENTRYLIST stored{};
    if (ISDFoGetPersistentTargetEntryList(&stored) != SD_OK) return;
    for (const FOPERSISTENTTARGETENTRY& entry : stored.TargetList) {
        const sWWNEntry device{.WWNN = entry.NodeName, .targetid = static_cast<uint16_t>(PersistentDeviceListCount())};
        // The numbers count the entries, so the list ends at the first one without room.
        if (!device.WWNN.isZero() && !Append(g_GetDevicePersisListWWNList, device)) return;
    }
}

sWWNEntry* SearchPersistentDeviceInPersistentDeviceList(const Wwn& wwnn) {
    sWWNEntry* found =
        FindFirst(g_GetDevicePersisListWWNList, [&](const sWWNEntry& entry) { return entry.WWNN == wwnn; });
    if (found != nullptr) TcliDebug("Found persistent device %s ID %d", wwnn.text().c_str(), found->targetid);
    return found;
}

sWWNEntry* SearchPersistentDeviceInPersistentDeviceListByWWPN(const Wwn& wwpn, const Wwn& wwnn) {
    return FindPersistentDevice({.WWNN = wwnn, .WWPN = wwpn}, true);
}

sWWNEntry* SearchPersistentDeviceInPersistentDeviceListByPortId(const PortId& portId) {
    return FindPersistentDevice({.portid = portId}, false);
}

sWWNEntry* FindPersistentDevice(const sTargetItem& item, bool byName) {
    return FindFirst(g_GetDevicePersisListWWNList,
                     [&](const sWWNEntry& entry) { return entry.isTarget(item, byName); });
}

sWWNEntry* SearchDeviceInPersistentDeviceList(const SDMTarget& target) {
    return FindFirst(g_GetDevicePersisListWWNList,
                     [&](const sWWNEntry& entry) { return entry.hasAllIdsOf(BindingOf(target)); });
}

bool SearchTargetIDInPersistentDeviceList(const SDMTarget& target, uint16_t newTargetId) {
    const sWWNEntry* holder = HolderOf(g_GetDevicePersisListWWNList, newTargetId);
    if (holder == nullptr) return true;
    TcliDebug("ID %d belongs to %s", newTargetId, holder->WWPN.text().c_str());
    return holder->isTarget(BindingOf(target), true);
}

size_t PersistentDeviceListCount() { return g_GetDevicePersisListWWNList.size(); }

void PrintPersistentDeviceList() {
    if (g_GetDevicePersisListWWNList.empty()) TcliDebug("PrintPersistentDeviceList: No entry!");
    for (const sWWNEntry& entry : g_GetDevicePersisListWWNList) {
        TcliDebug("PrintPersistentDeviceList:: %s %s %d", entry.WWNN.text().c_str(), WwnText(entry.portid).c_str(),
                  entry.targetid);
    }
}

void FreePersistentDeviceList() {
    for (const sWWNEntry& entry : g_GetDevicePersisListWWNList) {
        TcliDebug("Deallocating Persistent id %d - %s", entry.targetid, entry.WWNN.text().c_str());
    }
    g_GetDevicePersisListWWNList.clear();
}

bool SearchTargetItemList(const sTargetItem& item, bool byName) {
    bool found = false;
    for (const sTargetItem& listed : g_headtargetitemlist) {
        found = false;
        if (!listed.isTarget(item, byName)) continue;
        if (listed.targetid == item.targetid) return true;
        TcliDebug("SearchTargetItemList: %s has ID %d", listed.WWPN.text().c_str(), listed.targetid);
        found = !byName && FindTargetInTargetItemList(listed, false);
    }
    return found;
}

bool FindTargetInTargetItemList(const sTargetItem& item, bool byName) {
    sWWNEntry* own = g_headtargetitemlist.empty() ? nullptr : FindPersistentDevice(item, byName);
    if (own == nullptr || (byName && own->targetid == item.targetid)) return false;
    if (sWWNEntry* holder = HolderOf(g_GetDevicePersisListWWNList, item.targetid)) {
        holder->targetid = own->targetid;
        AddTargetItemToList(*holder, ADD_FROM_COMMAND_LINE);
    }
    own->targetid = item.targetid;
    return true;
}

bool FindAndUpdateTargetInTargetItemList(const sTargetItem& item) {
    const sTargetItem* holder = HolderOf(g_headtargetitemlist, item.targetid);
    return holder != nullptr && !holder->hasAnyIdOf(item);
}

bool isUniqueTargetID(int32_t id) { return std::ranges::find(g_UsedTargetIDList, id) == g_UsedTargetIDList.end(); }

int AddIDToUsedIDList(int32_t id) {
    if (!isUniqueTargetID(id)) return kDuplicateTargetId;
    // An id that cannot be recorded is still free to use; only its record is missing.
    static_cast<void>(Append(g_UsedTargetIDList, id));
    return kSuccess;
}

uint16_t AddIDFromTargetItemList() { return TakeAllIds(g_headtargetitemlist, UINT16_MAX); }

uint16_t AddIDFromFOPortSumary() { return TakeAllIds(g_GetDevicePersisListWWNList, 0); }

uint16_t FindNextAvailableIDFromFOPortSumary() {
    return g_GetDevicePersisListWWNList.empty() ? 0 : g_GetDevicePersisListWWNList.back().targetid + 1;
}

int32_t GetAvailableIDFromTargetItemList(int32_t maxId) {
    for (int32_t id = 0; id <= maxId; ++id) {
        if (isUniqueTargetID(id)) return id;
    }
    return GenRandomTargetID(maxId);
}

int32_t GenRandomTargetID(int32_t maxRange) {
    for (int32_t id = 0; id < maxRange; ++id) {
        if (AddIDToUsedIDList(id) == kSuccess) return id;
    }
    return std::max(maxRange, 1) - 1;
}

void PrintUsedTargetIDList() {
    int position = 0;
    for (const int32_t id : g_UsedTargetIDList) TcliDebug("%3d: Not available ID: %d", position++, id);
}

void FreeUsedTargetIDList() {
    for (const int32_t id : g_UsedTargetIDList) TcliDebug("Freeing node id %d...", id);
    g_UsedTargetIDList.clear();
}

}  // namespace mgapi
