/*
 * Keeps a working copy of the quality of service settings of virtual ports, grouped in one list
 * for each physical port, and writes changes back to the adapter list. InitializeQoSList fills the
 * copy once; after that the setters work on it alone until CommitChangesToAdapterList carries it
 * over. ValidateQoSTypeAndValue runs a whole request: it finds the port, applies a priority or a
 * bandwidth share, and then commits or restores the list. A port that wants a larger share takes
 * it from unused bandwidth first and then from the other unlocked ports. Callers hold pointers
 * into the lists, and these are checked by address, so they end with FreeQoSList.
 */
#include "mgapi/common/src/san/qos_list.hpp"

#include <algorithm>
#include <cmath>

#include "mgapi/common/src/san/virtual_port_lookup.hpp"
#include "mgapi/common/src/san/vport_qos.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/memory.hpp"

namespace mgapi {

// A deque, because appending a list leaves pointers to the earlier ones intact.
std::deque<QoSvPortList> masterList;

namespace {

using support::Wwn;

constexpr size_t kMostPhysicalPorts = 64;

// Set once the lists are built; FreeQoSList clears it so that the next use builds them anew.
bool QoSListInitialized = false;
int32_t g_UpdateQoSList = 1;

QoSvPortEntry PortEntryOf(const AdapterEntry& entry) {
    return {.vPortId = entry.vPortId,
            .WWPN = entry.WWPN,
            .PortNumber = entry.PortNumber,
            .QoSType = entry.QoSType,
            .QoSVal = entry.QoSVal,
            .QoSSettingLock = entry.QoSSettingLock,
            .QoSSettingEnable = entry.QoSSettingEnable,
            .PortSpeed = entry.PortSpeed,
            .DeviceNumber = entry.Number};
}

/// What a physical port, or its list, holds beside the type.
int16_t ListWideValue(int16_t type) { return type == kQoSTypeBandwidth ? 0 : kQoSPriorityLow; }

// Finds the adapter entry by WWPN at each commit, so a port that has left the adapter list is
// passed over.
void CommitPort(const QoSvPortEntry& port) {
    AdapterEntry* entry = FindAdapterInAdapterListByWWN(port.WWPN);
    if (entry == nullptr) return;
    entry->QoSSettingEnable = port.QoSSettingEnable;
    entry->QoSSettingLock = port.QoSSettingLock;
    entry->QoSType = port.QoSType;
    entry->QoSBwType = port.QoSBwType;
    // A port whose list has just turned to priority can still hold its old percentage, which is no
    // priority; it is committed as low.
    entry->QoSVal = port.QoSType == kQoSTypePriority && !IsQoSPriority(port.QoSVal) ? kQoSPriorityLow : port.QoSVal;
}

template <typename List, typename Test>
int IndexOf(const List& list, Test test) {
    const auto found = std::ranges::find_if(list, test);
    return found != list.end() ? static_cast<int>(found - list.begin()) : -1;
}

int PositionIn(const QoSvPortList& list, const Wwn& wwpn) {
    return IndexOf(list.ports, [&](const QoSvPortEntry& port) { return port.WWPN == wwpn; });
}

// Adds up QoSVal whatever the type of the list, so the sum is a percentage only in a bandwidth
// list.
template <typename Test>
int SumOfShares(const QoSvPortList& list, Test test) {
    int sum = 0;
    for (const QoSvPortEntry& port : list.ports) sum += test(port) ? port.QoSVal : 0;
    return sum;
}

// A lock value other than 0 and 1 counts as neither locked nor unlocked, here and in the sums
// built on these tests.
bool IsUnlocked(const QoSvPortEntry& port) { return port.QoSSettingLock == 0; }
bool IsLocked(const QoSvPortEntry& port) { return port.QoSSettingLock == 1; }
bool IsCovered(const QoSvPortEntry* port) {
    return port != nullptr && port->vPortId < GetMaxVportsSupportQOS(port->DeviceNumber);
}
// Looks the list and the port up separately; that the port belongs to this very list is left to
// the caller.
bool AreValid(const QoSvPortEntry* port, const QoSvPortList* list) {
    return IsVirtualListValid(list) && IsVirtualPortValid(port);
}
bool IsBwType(uint16_t type) { return type == kQoSBwTypePercentage || type == kQoSBwTypeRate; }

// Shared by the two setters for a physical port. A port without a list has nothing to change,
// which counts as success; only a null WWPN is refused.
int SetTypeOfPhysicalPort(const Wwn* physicalWwpn, uint16_t type, int (*set)(QoSvPortList*, uint16_t)) {
    InitializeQoSList();
    if (physicalWwpn == nullptr) return kQosListInvalid;
    QoSvPortList* list = GetPhysicalPortList(*physicalWwpn);
    return list != nullptr ? set(list, type) : kSuccess;
}

// The lock decides whether a share counts as fixed or as available to others, so the remaining
// bandwidth is worked out again after each change.
int SetLock(QoSvPortEntry* port, QoSvPortList* list, int16_t lock) {
    if (!AreValid(port, list)) return kQosListInvalid;
    port->QoSSettingLock = lock;
    return CalculateRemainingPercentageBW(list);
}

// Unlike SetLock, this needs no listed port or list, only a non-null list and a vPortId within
// what the device supports.
int SetLockAndEnable(QoSvPortEntry* port, QoSvPortList* list, int16_t lock) {
    if (list == nullptr || !IsCovered(port)) return kQosStateChangeFailed;
    port->QoSSettingLock = lock;
    port->QoSSettingEnable = 1;
    return CalculateRemainingPercentageBW(list);
}

int ApplyPriority(QoSvPortEntry& port, QoSvPortList& list, int16_t value) {
    // The order matters: SetPriority refuses a port whose type is not priority yet, so the list
    // has to change its type first. Whichever step fails, the caller sees kQosPriorityInvalid.
    const bool applied = IsQoSPriority(value) && SetListQoSType(&list, kQoSTypePriority) == kSuccess &&
                         SetPriority(port, value) == kSuccess;
    return applied ? kSuccess : kQosPriorityInvalid;
}

// The type must be bandwidth before the share is set, as SetQoSValType checks it. A failure can
// leave the list half changed; the caller restores it.
int ApplyShare(QoSvPortEntry& port, QoSvPortList& list, int16_t value, bool& acquired) {
    int status = SetListQoSType(&list, kQoSTypeBandwidth);
    if (status == kSuccess) status = SetListBwType(&list, kQoSBwTypePercentage);
    return status == kSuccess ? SetPercentBwFor(port, list, value, acquired) : status;
}

}  // namespace

int InitializeQoSList() {
    // An empty adapter list does not count as initialized, so a later call tries again once
    // adapters are known.
    if (QoSListInitialized || GetAdapterList().empty()) return kSuccess;
    for (const AdapterEntry& entry : GetAdapterList()) {
        // Virtual ports get no list of their own; CreateVirtualPortList puts them under their
        // physical port.
        if (!IsQoSSupportedDevice(entry.DeviceID) || entry.isVirtual() ||
            entry.InterfaceType == interface_type::kFcoe) {
            continue;
        }
        if (masterList.size() == kMostPhysicalPorts) break;
        const QoSvPortEntry physicalPort = PortEntryOf(entry);
        QoSvPortList* list = nullptr;
        // The list is appended first and then filled in place. A failure is only logged, and the
        // list stays with what it has.
        const int status = support::TryAllocate([&] { list = &masterList.emplace_back(); })
                               ? CreateVirtualPortList(*list, &physicalPort, entry)
                               : kQosListNotAllocated;
        if (status != kSuccess) {
            TcliDebug("InitializeQoSList: Unable to list the vPorts of %s (%d)", entry.WWPN.text().c_str(), status);
        }
    }
    QoSListInitialized = true;
    return kSuccess;
}

// Replaces the whole list, then walks the physical port's slots. The result is that of the last
// port it tried to add; earlier failures appear only in the log.
int CreateVirtualPortList(QoSvPortList& list, const QoSvPortEntry* physicalPort, const AdapterEntry& entry) {
    if (physicalPort == nullptr) return kQosPortMissing;
    list = {.QoSType = physicalPort->QoSType,
            .QoSBwType = physicalPort->QoSBwType,
            .QoSVal = physicalPort->QoSVal,
            .PortNumber = physicalPort->PortNumber,
            .WWPN = physicalPort->WWPN};
    int status = kSuccess;
    for (size_t slot = 0; slot < std::min(entry.WindowsVPortArray.size(), kVirtualPortSlots); ++slot) {
        const Wwn& wwpn = entry.WindowsVPortArray[slot];
        if (!IsWwpnValid(wwpn)) continue;
        // Recorded even if the adapter list does not know the port, so FindTargetVirtualList can
        // still place it. The slot number serves there as the vPortId.
        list.virtualWwpn[slot] = wwpn;
        const AdapterEntry* virtualPort = FindAdapterInAdapterListByWWN(wwpn);
        if (virtualPort == nullptr || !IsQoSSupportedDevice(virtualPort->DeviceID)) continue;
        const QoSvPortEntry port = PortEntryOf(*virtualPort);
        status = AddVirtualPortToVirtualList(&list, &port);
        if (status != kSuccess) TcliDebug("CreateVirtualPortList: Adding %s gave %d", wwpn.text().c_str(), status);
    }
    return status;
}

// Leaves every pointer into the lists dangling; changes not committed by then are lost.
void FreeQoSList() {
    masterList.clear();
    QoSListInitialized = false;
}

int CommitChangesToAdapterList() {
    for (const QoSvPortList& list : masterList) {
        AdapterEntry* physical = FindAdapterInAdapterListByWWN(list.WWPN);
        // A list of another type leaves the physical port's settings alone, but its virtual ports
        // are still committed.
        if (physical != nullptr && (list.QoSType == kQoSTypePriority || list.QoSType == kQoSTypeBandwidth)) {
            physical->QoSType = list.QoSType;
            physical->QoSVal = ListWideValue(list.QoSType);
        }
        std::ranges::for_each(list.ports, CommitPort);
    }
    return kSuccess;
}

void PrintQoSList() {
    for (const QoSvPortList& list : masterList) {
        TcliDebug("PrintQoSList: Port %s, %d%% remaining", list.WWPN.text().c_str(), list.MaxRemainingPercentageBW);
        for (const QoSvPortEntry& port : list.ports) {
            TcliDebug("PrintQoSList: vPort %d %s%s", port.vPortId, port.WWPN.text().c_str(),
                      GetVirtualPortStr(&port).c_str());
        }
    }
}

void SetUpdateQoSListStatus(int32_t status) { g_UpdateQoSList = status; }
int32_t GetUpdateQoSListStatus() { return g_UpdateQoSList; }

QoSvPortList* GetPhysicalPortList(const Wwn& physicalWwpn) {
    return FindFirst(masterList, [&](const QoSvPortList& list) { return list.WWPN == physicalWwpn; });
}

QoSvPortList* GetVirtualPortList(const Wwn& wwpn) {
    const int index = GetVirtualPortListIndex(wwpn);
    return index >= 0 ? &masterList[index] : nullptr;
}

int GetVirtualPortListIndex(const Wwn& wwpn) {
    return IndexOf(masterList, [&](const QoSvPortList& list) { return PositionIn(list, wwpn) >= 0; });
}

QoSvPortEntry* GetVirtualPort(const Wwn& wwpn) {
    QoSvPortList* list = GetVirtualPortList(wwpn);
    // The position cannot be -1 here, since the list was found by searching for the same WWPN.
    return list != nullptr ? &list->ports[PositionIn(*list, wwpn)] : nullptr;
}

int GetVirtualPortIndex(const Wwn& wwpn) {
    const QoSvPortList* list = GetVirtualPortList(wwpn);
    return list != nullptr ? PositionIn(*list, wwpn) : -1;
}

// Searches the recorded slots, not the listed ports, and needs the right slot as well as the right
// WWPN. The range check keeps the vPortId inside the slot array.
int FindTargetVirtualList(const QoSvPortEntry& port) {
    if (port.vPortId >= kVirtualPortSlots) return -1;
    return IndexOf(masterList, [&](const QoSvPortList& list) { return list.virtualWwpn[port.vPortId] == port.WWPN; });
}

// Compares addresses, not contents: a copy of a list is not valid, and neither is null.
bool IsVirtualListValid(const QoSvPortList* list) {
    return std::ranges::any_of(masterList, [&](const QoSvPortList& listed) { return &listed == list; });
}

bool IsVirtualPortValid(const QoSvPortEntry* port) {
    return std::ranges::any_of(masterList, [&](const QoSvPortList& list) {
        return std::ranges::any_of(list.ports, [&](const QoSvPortEntry& listed) { return &listed == port; });
    });
}

int SetPriority(QoSvPortEntry& port, int16_t value) {
    if (port.QoSType != kQoSTypePriority) return kQosTypeInvalid;
    if (!IsQoSPriority(value)) return kQosPriorityInvalid;
    port.QoSVal = value;
    return kSuccess;
}

int SetQosType(QoSvPortEntry& port, uint16_t type) {
    if (type > kQoSTypeBandwidth) return kQosTypeInvalid;
    port.QoSType = static_cast<int16_t>(type);
    return kSuccess;
}

int SetBwType(QoSvPortEntry& port, uint16_t type) {
    if (!IsBwType(type)) return kQosTypeInvalid;
    port.QoSBwType = static_cast<int16_t>(type);
    return kSuccess;
}

// Sets the type of the list and of all its ports, so that they never differ after a success. The
// ports' values are not converted: each keeps its number until it is set.
int SetListQoSType(QoSvPortList* list, uint16_t type) {
    if (type > kQoSTypeBandwidth) return kQosTypeInvalid;
    if (!IsVirtualListValid(list)) return kQosListInvalid;
    int status = kSuccess;
    if (list->QoSType != type) {
        list->QoSType = static_cast<int16_t>(type);
        list->QoSVal = ListWideValue(list->QoSType);
        // The recalculation also sets the list's maximum to 100: a list that turns to bandwidth starts from the whole
        // line rate, not from whatever a priority list left there.
        if (type == kQoSTypeBandwidth) status = InitializePortListValues(list);
    }
    for (QoSvPortEntry& port : list->ports) SetQosType(port, type);
    return status;
}

int SetListBwType(QoSvPortList* list, uint16_t type) {
    if (!IsBwType(type)) return kQosTypeInvalid;
    if (!IsVirtualListValid(list)) return kQosListInvalid;
    list->QoSBwType = static_cast<int16_t>(type);
    for (QoSvPortEntry& port : list->ports) SetBwType(port, type);
    return kSuccess;
}

int SetAdapterListQoSType(const Wwn* physicalWwpn, uint16_t type) {
    return SetTypeOfPhysicalPort(physicalWwpn, type, SetListQoSType);
}

int SetAdapterListQoSBwType(const Wwn* physicalWwpn, uint16_t type) {
    return SetTypeOfPhysicalPort(physicalWwpn, type, SetListBwType);
}

// kQoSNotGiven succeeds without touching anything. `needUpdate` is only ever raised here, never
// cleared, so one flag can collect the outcome of several requests.
int ValidateQoSTypeAndValue(const Wwn& wwpn, int16_t type, int16_t value, bool& needUpdate) {
    if (type == kQoSNotGiven) return kSuccess;
    InitializeQoSList();
    QoSvPortList* list = GetVirtualPortList(wwpn);
    if (list == nullptr) return kQosListInvalid;
    if (type != kQoSTypePriority && type != kQoSTypeBandwidth) return kQosTypeInvalid;

    // A refused request must leave no trace, or the next commit would carry its change of type to every port.
    const QoSvPortList before = *list;
    // Not null, because GetVirtualPortList has just found a list that holds this WWPN.
    QoSvPortEntry& port = *GetVirtualPort(wwpn);
    bool acquired = false;
    const int status =
        type == kQoSTypePriority ? ApplyPriority(port, *list, value) : ApplyShare(port, *list, value, acquired);
    if (status != kSuccess) {
        *list = before;
        return status;
    }
    // Raised also when the share came from unused bandwidth or did not change, since
    // SetPercentBwFor takes that path for any value not below the old one.
    if (acquired) needUpdate = true;
    return CommitChangesToAdapterList();
}

int SetMaxPercentageBW(QoSvPortList& list, uint16_t value) {
    if (value > MAX_BW_PERCENTAGE) return kQosPercentageInvalid;
    list.MaxPercentageBW = static_cast<int16_t>(value);
    return kSuccess;
}

// Works out what the enabled unlocked ports may share: the maximum less the locked shares of
// enabled ports and less the shares of disabled ports. With a maximum of 100, 30 locked and 10
// disabled, 60 remain. Shares of enabled unlocked ports are not taken off.
int CalculateRemainingPercentageBW(QoSvPortList* list) {
    if (list == nullptr) return kQosListInvalid;
    const int locked =
        SumOfShares(*list, [](const auto& port) { return IsLocked(port) && port.QoSSettingEnable == 1; });
    const int reserved = SumOfShares(*list, [](const auto& port) { return port.QoSSettingEnable == 0; });
    // Returns before the remaining value is written, so a refused calculation leaves the previous
    // one in place.
    if (locked > list->MaxPercentageBW) return kQosBandwidthExceeded;
    list->MaxRemainingPercentageBW = static_cast<int16_t>(list->MaxPercentageBW - locked - reserved);
    return kSuccess;
}

int InitializePortListValues(QoSvPortList* list) {
    if (list == nullptr) return kFailure;
    SetMaxPercentageBW(*list, MAX_BW_PERCENTAGE);
    return CalculateRemainingPercentageBW(list);
}

// In a bandwidth list each new port brings its share into the sums. If the locked shares then
// exceed the maximum, the error is returned but the port stays listed.
int AddNodeToPortList(QoSvPortList& list, const QoSvPortEntry& port) {
    if (list.ports.size() >= kVirtualPortSlots) return kQosListFull;
    list.ports.push_back(port);
    return list.QoSType == kQoSTypeBandwidth ? InitializePortListValues(&list) : kSuccess;
}

// Turns a failed allocation into kQosPortNotAdded; otherwise the status of AddNodeToPortList
// passes through.
int AddVirtualPortToVirtualList(QoSvPortList* list, const QoSvPortEntry* port) {
    int status = kQosPortNotAdded;
    if (list == nullptr || port == nullptr || !support::TryAllocate([&] { status = AddNodeToPortList(*list, *port); }))
        return kQosPortNotAdded;
    return status;
}

// Starts from `included`, so a caller can add a share that no port holds yet.
int GetTotalPercentageBW(const QoSvPortList& list, int included) {
    return included +
           SumOfShares(list, [](const auto& port) { return port.QoSSettingEnable == 0 || port.QoSSettingEnable == 1; });
}

int GetUnlockedPercentBw(const QoSvPortList& list) { return SumOfShares(list, IsUnlocked); }
int GetLockedPercentBw(const QoSvPortList& list) { return SumOfShares(list, IsLocked); }

int GetNumOfUnlockedPorts(const QoSvPortList& list) {
    return static_cast<int>(std::ranges::count_if(list.ports, IsUnlocked));
}

int GetNumOfLockedPorts(const QoSvPortList& list) {
    return static_cast<int>(std::ranges::count_if(list.ports, IsLocked));
}

// Returns a number of ports, not a sum of shares: the unlocked ones beside `port`, told apart by
// WWPN.
int GetUnlockedReservedPercentBw(const QoSvPortEntry& port, const QoSvPortList& list) {
    return static_cast<int>(std::ranges::count_if(
        list.ports, [&](const QoSvPortEntry& other) { return other.WWPN != port.WWPN && IsUnlocked(other); }));
}

// Stores the share first and then lets the recalculation judge it. Only a locked, enabled port can
// fail there: with another such port at 70, a request for 40 makes 110 and the old share comes
// back.
int SetQoSValType(QoSvPortEntry& port, QoSvPortList& list, int16_t value) {
    if (value < 0 || value > MAX_BW_PERCENTAGE) return kQosPercentageInvalid;
    if (port.QoSType != kQoSTypeBandwidth) return kQosTypeInvalid;
    const int16_t old = port.QoSVal;
    port.QoSVal = value;
    const int status = CalculateRemainingPercentageBW(&list);
    if (status != kSuccess) port.QoSVal = old;
    return status;
}

// A smaller share needs nothing from the others and is set directly. An equal or larger one first
// makes room, and the value is then stored at the end, because StealPercentFromOthers changes only
// the other ports.
int SetPercentBwFor(QoSvPortEntry& port, QoSvPortList& list, int16_t value, bool& acquired) {
    if (value >= port.QoSVal) {
        if (const int status = StealPercentBwFor(port, list, value)) return status;
        acquired = true;
    }
    return SetQoSValType(port, list, value);
}

// Example with a maximum of 100 and enabled, unlocked ports A 20, B 30 and C 50: nothing is
// unused, and A asks for 50. The others hold 80, so the quotient 50 / 80 is 0 and they go down
// point by point, by 30 in all, to B 15 and C 35.
int StealPercentBwFor(QoSvPortEntry& port, QoSvPortList& list, int16_t value) {
    if (const int status = CalculateRemainingPercentageBW(&list)) return status;
    if (value > list.MaxRemainingPercentageBW) return kQosBandwidthExceeded;
    const int unlocked = GetUnlockedPercentBw(list);
    const int unused = list.MaxRemainingPercentageBW - unlocked;
    // Enough is free, so no other port has to give anything.
    if (value <= unused) return SetQoSValType(port, list, value);

    // A whole quotient: the others either give up everything, or go down point by point. When the others hold
    // nothing (a locked port asking for more than its share) the divisor is not positive, and its quotient would
    // be negative and raise the others instead: they give 0.
    const int others = unlocked - port.QoSVal;
    const int quotient = others > 0 ? (value - unused) / others : 0;
    return StealPercentFromOthers(port, list, value, quotient);
}

// Sorts the larger key first, so on equal shares the higher vPortId leads: 20% gives 5125 for id 5
// and 5123 for id 3.
bool CompareBw(const sortElement& a, const sortElement& b) {
    // Above every vPortId, so that the share decides and the id only breaks a tie.
    constexpr int kShareWeight = 256;
    const auto key = [](const sortElement& element) { return element.QoSVal * kShareWeight + element.vPortId; };
    return key(a) > key(b);
}

namespace {

/// Lists the other unlocked ports, enabled or not, from the largest share down. Only the log sees this order: the
/// passes below take from each port in the list's own order.
void LogGivers(const QoSvPortEntry& port, const QoSvPortList& list) {
    std::vector<sortElement> givers;
    for (const QoSvPortEntry& other : list.ports) {
        if (other.WWPN != port.WWPN && IsUnlocked(other)) givers.push_back({other.vPortId, other.QoSVal});
    }
    std::ranges::sort(givers, CompareBw);
    for (const sortElement& giver : givers)
        TcliDebug("StealPercentFromOthers: vPort %u holds %d%%", giver.vPortId, giver.QoSVal);
}

}  // namespace

// Lowers the other unlocked ports until the new share fits, in two stages: a cut by `fraction`,
// then single points. `port` itself keeps its old share; the caller sets the new one.
int StealPercentFromOthers(const QoSvPortEntry& port, QoSvPortList& list, int16_t value, double fraction) {
    const auto canGive = [&](const QoSvPortEntry& other) {
        return other.WWPN != port.WWPN && IsUnlocked(other) && other.QoSVal > 0;
    };
    // All cuts go to a copy, so a request that cannot be met leaves the list as it was.
    QoSvPortList draft = list;
    for (QoSvPortEntry& other : draft.ports) {
        if (!canGive(other) || other.QoSSettingEnable != 1) continue;
        // The quotient can exceed 1: a port going from 60 to 100 against another's 40 gives 100 /
        // 40 = 2, and the factor -1 would make the share negative without the lower bound.
        other.QoSVal = static_cast<int16_t>(std::max(0L, std::lround((1 - fraction) * other.QoSVal)));
    }

    // The draft still counts the port's old share, which the new one replaces, so it is taken off
    // again.
    int excess = GetTotalPercentageBW(draft, value) - port.QoSVal - list.MaxPercentageBW;
    if (excess > 0) LogGivers(port, draft);
    while (excess > 0) {
        // Disabled ports may give here, though the first stage spared them. As some port can give,
        // each pass takes at least one point and the loop ends.
        if (std::ranges::none_of(draft.ports, canGive)) return kQosBandwidthExceeded;
        for (QoSvPortEntry& other : draft.ports) {
            // The excess can run out in the middle of a pass; the ports after that point keep
            // their share.
            if (excess == 0 || !canGive(other)) continue;
            --other.QoSVal;
            --excess;
        }
    }
    // Overwrites the entries in place, so `port` and other references into the list stay valid.
    std::ranges::copy(draft.ports, list.ports.begin());
    return kSuccess;
}

// A null port, or one beyond what the device supports, reads as locked and disabled, so it looks
// like one that cannot be changed.
int IsVirtualPortLocked(const QoSvPortEntry* port) { return IsCovered(port) ? port->QoSSettingLock : 1; }
int IsVirtualPortEnabled(const QoSvPortEntry* port) { return IsCovered(port) ? port->QoSSettingEnable : 0; }

int LockVirtualPort(QoSvPortEntry* port, QoSvPortList* list) { return SetLock(port, list, 1); }
int UnlockVirtualPort(QoSvPortEntry* port, QoSvPortList* list) { return SetLock(port, list, 0); }
int LockAndEnableVirtualPort(QoSvPortEntry* port, QoSvPortList* list) { return SetLockAndEnable(port, list, 1); }
int UnlockAndEnableVirtualPort(QoSvPortEntry* port, QoSvPortList* list) { return SetLockAndEnable(port, list, 0); }

// A port that is enabled already keeps its value. A newly enabled one starts at low priority in a
// priority list, or keeps its share in a bandwidth list if that fits.
int EnableVirtualPort(QoSvPortEntry* port, QoSvPortList* list) {
    if (!AreValid(port, list)) return kQosListInvalid;
    if (!IsCovered(port)) return kQosUnsupported;
    if (port->QoSSettingEnable != 0) return kSuccess;
    port->QoSSettingEnable = 1;
    if (port->QoSType == kQoSTypePriority) return SetPriority(*port, kQoSPriorityLow);
    if (port->QoSType != kQoSTypeBandwidth) return kQosTypeInvalid;
    // Enabling a locked port moves its share into the locked sum. With 80 locked elsewhere and 30
    // here the sum is 110, over a maximum of 100, so the port is enabled with no share.
    if (CalculateRemainingPercentageBW(list) == kQosBandwidthExceeded) port->QoSVal = 0;
    return kSuccess;
}

// The port keeps its share, and later calculations hold it back from the others as reserved.
int DisableVirtualPort(QoSvPortEntry* port, QoSvPortList* list) {
    if (!AreValid(port, list)) return kQosListInvalid;
    port->QoSSettingEnable = 0;
    return kSuccess;
}

}  // namespace mgapi
