// Persistent bindings of targets to SCSI target IDs, while they are read, edited and written back.
//
// A port binds either by name (node WWN and port WWN together) or by port ID; `byName` says which. The lists are
// process-wide and belong to the older front end's one thread. Whoever reads another port empties them first.
#pragma once

#include <cstdint>
#include <vector>

#include "mgapi/core/device.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/foapi/records.hpp"

namespace mgapi {

/// The store holds nothing for the port, or nothing for the target.
inline constexpr int kNoBindingData = kInvalidTarget;

inline constexpr uint16_t kLargestTargetId = 255;
inline constexpr uint16_t kLargestAutomaticTargetId = 254;

struct sTargetItem {
    support::Wwn WWNN;
    support::Wwn WWPN;
    PortId portid{};
    uint16_t targetid = 0;

    bool isTarget(const sTargetItem& other, bool byName) const {
        return byName ? WWNN == other.WWNN && WWPN == other.WWPN : portid == other.portid;
    }
    /// Equal in all three identifiers, or in at least one.
    bool hasAllIdsOf(const sTargetItem& other) const { return isTarget(other, true) && isTarget(other, false); }
    bool hasAnyIdOf(const sTargetItem& other) const {
        return WWNN == other.WWNN || WWPN == other.WWPN || portid == other.portid;
    }
};
using sWWNEntry = sTargetItem;

sTargetItem BindingOf(const SDMTarget& target);
sTargetItem BindingOf(const FOPORTSUMMARYENTRY& entry);

enum ADD_TYPE { ADD_FROM_COMMAND_LINE, ADD_FROM_PERSISTENT_STORAGE };

/// Reads the port's stored targets. Returns 0, also when there are none, kPersistentDataUnreadable, or kOutOfMemory
/// without room for their copy.
int ReadStoredTargets(const SDMDevice& device, std::vector<FOPORTSUMMARYENTRY>& entries);

/// The target's stored ID, or else its current one.
/// Returns 0, kAdapterNotFound, kTargetNotFound or kPersistentDataUnreadable.
int GetTargetIdFromFOPortSummaryPerAdapter(const SDMDevice* device, const SDMTarget* target, uint16_t& targetId);

// ---- The command list: bindings that the user typed

extern std::vector<sTargetItem> g_cmdtargetitemlist;

/// Returns 0, kDuplicateTargetId or kOutOfMemory. A target that is listed already takes the new ID only from the
/// command line.
int AddTargetItemToList(const sTargetItem& item, ADD_TYPE origin);

// ---- The binding list: the bindings of one port

extern std::vector<sTargetItem> g_headtargetitemlist;

/// Appends the port's stored bindings. Returns 0, kAdapterNotFound, kPersistentDataUnreadable, kNoBindingData, or
/// kOutOfMemory when the list had no room for one of them.
int GetTargetItemBindingListfromHBA(SDMDevice* device, bool byName);
/// Appends the item without any test. Returns 0, or kOutOfMemory with the list as it was.
int AddConfiguredTargetItemToList(const sTargetItem& item);
/// Binds a target. One that is bound already swaps IDs with the holder of its new one; a new one is refused with
/// kDuplicateTargetId when an unrelated target holds the ID, and with kOutOfMemory when there is no room for it.
int AddNewEntryToTargetItemList(const sTargetItem& item, bool byName);
/// Removes the first item with all three identifiers. Returns its position (0 for the first), or kEntryNotFound.
int DeleteEntryInTargetItemList(const sTargetItem& item);
/// Gives `newId` to the holder of the item's ID (by name) or of its port ID. Returns the position, or -1.
int UpdateTargetEntryInTargetItemList(const sTargetItem& item, uint16_t newId, bool byName);

sTargetItem* SearchTargetInTargetItemList(const sTargetItem& item, bool byName);
sTargetItem* SearchPersistentDeviceInTargetItemList(const SDMTarget& target);
/// The position, or -1.
int FindLocationInTargetItemList(const sTargetItem& item, bool byName);
/// Whether the item's ID is free, or held by a target that shares one of its names.
bool isUniqueID(const sTargetItem& item);
/// Checks each item, then every later item for an invalid ID or the same ID; the first fault in that order decides.
/// Returns 0, kAdapterNotFound, kDuplicateTargetId or kInvalidTargetId.
int checkForInvalidAndDuplicateID(const SDMDevice* device);

uint16_t GetTotalTargetInTargetItemList();
void PrintTargetItemList();
void FreeTargetItemList();

// ---- The persistent-device list: the stored targets as they are

extern std::vector<sWWNEntry> g_GetDevicePersisListWWNList;

/// Appends the port's stored targets; results as for GetTargetItemBindingListfromHBA, but one without room is passed
/// over.
int GetPersistentDeviceListSpecificHBA(SDMDevice* device, bool byName);
/// Replaces the list by the node names of the whole store, numbered from 0.
void GetPersistentDeviceList();

sWWNEntry* SearchPersistentDeviceInPersistentDeviceList(const support::Wwn& wwnn);
sWWNEntry* SearchPersistentDeviceInPersistentDeviceListByWWPN(const support::Wwn& wwpn, const support::Wwn& wwnn);
sWWNEntry* SearchPersistentDeviceInPersistentDeviceListByPortId(const PortId& portId);
/// By whichever of the last two the binding mode asks for.
sWWNEntry* FindPersistentDevice(const sTargetItem& item, bool byName);
sWWNEntry* SearchDeviceInPersistentDeviceList(const SDMTarget& target);
/// Whether the ID is free or the target's own.
bool SearchTargetIDInPersistentDeviceList(const SDMTarget& target, uint16_t newTargetId);

size_t PersistentDeviceListCount();
void PrintPersistentDeviceList();
void FreePersistentDeviceList();

// ---- Reconciling those two, for the older way of saving

/// Whether the binding list has the target with this ID. By port ID, a last item with another ID is reconciled
/// with FindTargetInTargetItemList, whose answer then counts.
bool SearchTargetItemList(const sTargetItem& item, bool byName);
/// Gives the target's persistent-device entry the item's ID, and queues a swap for the holder of that ID.
/// Returns whether it did.
bool FindTargetInTargetItemList(const sTargetItem& item, bool byName);
/// Whether an unrelated target holds the item's ID. Changes nothing.
bool FindAndUpdateTargetInTargetItemList(const sTargetItem& item);

// ---- The IDs that are taken, while targets are bound automatically

extern std::vector<int32_t> g_UsedTargetIDList;

bool isUniqueTargetID(int32_t id);
/// Returns 0, or kDuplicateTargetId when it is taken already.
int AddIDToUsedIDList(int32_t id);
/// Take every ID of a list and return the last: for an empty binding list 0xFFFF, for the other 0.
uint16_t AddIDFromTargetItemList();
uint16_t AddIDFromFOPortSumary();
uint16_t FindNextAvailableIDFromFOPortSumary();
/// The lowest free ID up to `maxId`, without taking it; when there is none, one that is taken.
int32_t GetAvailableIDFromTargetItemList(int32_t maxId);
/// Takes the lowest free ID below `maxRange`; when there is none, returns the last ID of the range.
int32_t GenRandomTargetID(int32_t maxRange);

void PrintUsedTargetIDList();
void FreeUsedTargetIDList();

}  // namespace mgapi
