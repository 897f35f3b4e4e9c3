// The list on which changes to virtual ports' QoS are worked out, and the rules for sharing a port's bandwidth.
//
// It is copied from the adapter entries on first use and never again; results go back to them only through
// CommitChangesToAdapterList. Nothing reaches the adapter. Routines that return an int return 0 or a kQos status.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "mgapi/common/src/device/adapter_entry_list.hpp"

namespace mgapi {

/// A type, lock or enable that a request leaves as it is.
inline constexpr int16_t kQoSNotGiven = -1;
inline constexpr int16_t kQoSBwTypePercentage = 1;

struct QoSvPortEntry {
    uint16_t vPortId = 0;
    support::Wwn WWPN;
    uint32_t PortNumber = 0;
    int16_t QoSType = 0;
    int16_t QoSBwType = 0;
    int16_t QoSVal = 0;
    int16_t QoSSettingLock = 0;    ///< 1: the rules leave the value alone
    int16_t QoSSettingEnable = 0;  ///< 0: the share counts as reserved
    uint32_t PortSpeed = 0;
    uint32_t DeviceNumber = 0;
};

/// The virtual ports of one physical port.
struct QoSvPortList {
    int16_t QoSType = 0;
    int16_t QoSBwType = 0;
    int16_t QoSVal = 0;
    int16_t MaxPercentageBW = 0;
    int16_t MaxRemainingPercentageBW = 0;  ///< what the locked and the reserved shares leave
    uint32_t PortNumber = 0;
    support::Wwn WWPN;
    std::array<support::Wwn, kVirtualPortSlots> virtualWwpn;
    std::deque<QoSvPortEntry> ports;  ///< in slot order
};

// ---- The master list

extern std::deque<QoSvPortList> masterList;

/// Builds it, unless that has been done or there are no adapter entries yet.
int InitializeQoSList();
int CreateVirtualPortList(QoSvPortList& list, const QoSvPortEntry* physicalPort, const AdapterEntry& entry);
void FreeQoSList();
int CommitChangesToAdapterList();
/// To the debug log.
void PrintQoSList();

/// 0 while a virtual port is being created, else 1.
void SetUpdateQoSListStatus(int32_t status);
int32_t GetUpdateQoSListStatus();

// Lookups give null or -1 when there is no such port.
QoSvPortList* GetPhysicalPortList(const support::Wwn& physicalWwpn);
QoSvPortList* GetVirtualPortList(const support::Wwn& wwpn);
int GetVirtualPortListIndex(const support::Wwn& wwpn);
QoSvPortEntry* GetVirtualPort(const support::Wwn& wwpn);
/// The position within its list.
int GetVirtualPortIndex(const support::Wwn& wwpn);
/// The index of the list that has the port's WWPN in the port's slot.
int FindTargetVirtualList(const QoSvPortEntry& port);

/// Whether the record is part of the master list.
bool IsVirtualListValid(const QoSvPortList* list);
bool IsVirtualPortValid(const QoSvPortEntry* port);

// ---- Types and values

int SetPriority(QoSvPortEntry& port, int16_t value);
int SetQosType(QoSvPortEntry& port, uint16_t type);
int SetBwType(QoSvPortEntry& port, uint16_t type);

/// These give the type to the list and to all its ports.
int SetListQoSType(QoSvPortList* list, uint16_t type);
int SetListBwType(QoSvPortList* list, uint16_t type);
/// The same by physical port; 0 when it has no list. Nothing is committed.
int SetAdapterListQoSType(const support::Wwn* physicalWwpn, uint16_t type);
int SetAdapterListQoSBwType(const support::Wwn* physicalWwpn, uint16_t type);

/// Changes a virtual port's type and value by the rules, and commits when they allow it. Sets `needUpdate` when the
/// port's share did not shrink.
int ValidateQoSTypeAndValue(const support::Wwn& wwpn, int16_t type, int16_t value, bool& needUpdate);

// ---- Bandwidth accounting, in percent

int SetMaxPercentageBW(QoSvPortList& list, uint16_t value);
int CalculateRemainingPercentageBW(QoSvPortList* list);
/// Makes the maximum 100 and recalculates; -1 for null.
int InitializePortListValues(QoSvPortList* list);

/// Appends a copy, and recalculates a list that goes by bandwidth.
int AddNodeToPortList(QoSvPortList& list, const QoSvPortEntry& port);
/// kQosPortNotAdded without a list, a port or room for its copy.
int AddVirtualPortToVirtualList(QoSvPortList* list, const QoSvPortEntry* port);

/// `included` and every port's share.
int GetTotalPercentageBW(const QoSvPortList& list, int included);
int GetUnlockedPercentBw(const QoSvPortList& list);
int GetLockedPercentBw(const QoSvPortList& list);
int GetNumOfUnlockedPorts(const QoSvPortList& list);
int GetNumOfLockedPorts(const QoSvPortList& list);
/// Despite its name, the number of the other unlocked ports.
int GetUnlockedReservedPercentBw(const QoSvPortEntry& port, const QoSvPortList& list);

/// Stores a share; the old one stays when the list cannot carry it.
int SetQoSValType(QoSvPortEntry& port, QoSvPortList& list, int16_t value);
/// Stores a share after making room for it. Sets `acquired` when it is no smaller than the old one.
int SetPercentBwFor(QoSvPortEntry& port, QoSvPortList& list, int16_t value, bool& acquired);
/// Makes that room.
int StealPercentBwFor(QoSvPortEntry& port, QoSvPortList& list, int16_t value);
/// Cuts the other unlocked shares by `fraction`, then by one point each in turn until `value` fits. Changes nothing
/// when it cannot be made to fit.
int StealPercentFromOthers(const QoSvPortEntry& port, QoSvPortList& list, int16_t value, double fraction);

/// A port that can give up bandwidth, as the debug log lists them.
struct sortElement {
    uint16_t vPortId;
    int16_t QoSVal;
};
/// Whether `a` comes before `b`: the larger share first, and of equal shares the higher vPortId.
bool CompareBw(const sortElement& a, const sortElement& b);

// ---- Locking and enabling. A port beyond those that QoS covers counts as locked and disabled, as does null.

int IsVirtualPortLocked(const QoSvPortEntry* port);
int IsVirtualPortEnabled(const QoSvPortEntry* port);

int LockVirtualPort(QoSvPortEntry* port, QoSvPortList* list);
int UnlockVirtualPort(QoSvPortEntry* port, QoSvPortList* list);
int LockAndEnableVirtualPort(QoSvPortEntry* port, QoSvPortList* list);
int UnlockAndEnableVirtualPort(QoSvPortEntry* port, QoSvPortList* list);
/// A priority starts again at low, and a share that the list cannot carry at 0.
int EnableVirtualPort(QoSvPortEntry* port, QoSvPortList* list);
int DisableVirtualPort(QoSvPortEntry* port, QoSvPortList* list);

// ---- Labels such as "[Priority]" (qos_text.cpp). The port may be null.

const char* PrintQoSType(const QoSvPortEntry* port);
const char* PrintBwType(const QoSvPortEntry* port);
const char* PrintPriorityLevel(const QoSvPortEntry* port);
const char* PrintLock(const QoSvPortEntry* port);
const char* PrintEnable(const QoSvPortEntry* port);

/// All that applies to the port as one display line, with a bar for a share.
std::string GetVirtualPortStr(const QoSvPortEntry* port);

}  // namespace mgapi
