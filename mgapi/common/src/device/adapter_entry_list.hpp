// The adapter entry list: what is known about a port beyond its device record, keyed by node and port WWN.
// It is rebuilt with the local device list; entries keep their addresses until then.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <span>
#include <string>
#include <vector>

#include "mgapi/core/device.hpp"

namespace mgapi {

inline constexpr size_t kVirtualPortSlots = 126;

/// Values of the QoSType of entries and devices.
inline constexpr int16_t kQoSTypePriority = 0;
inline constexpr int16_t kQoSTypeBandwidth = 1;
/// Values of QoSVal for the priority type.
inline constexpr int16_t kQoSPriorityLow = 1;
inline constexpr int16_t kQoSPriorityMedium = 3;
inline constexpr int16_t kQoSPriorityHigh = 5;
/// The QoSBwType of a bandwidth that is shown as a rate, not as a percentage.
inline constexpr int16_t kQoSBwTypeRate = 2;
/// The vSANBound of a port in no virtual SAN.
inline constexpr int16_t kNoVirtualSan = -1;

using MacAddressBytes = std::array<uint8_t, 6>;

struct AdapterEntry {
    uint32_t Number = 0;  ///< the device's DeviceNumber
    uint32_t OSNumber = 0;
    uint32_t PortNumber = 0;  ///< the physical port on the adapter, from 1
    int32_t Handle = 0;
    uint8_t ConfigStatus = 0;  ///< 1 marks a virtual port as selected
    uint8_t PciDeviceNumber = 0;
    uint8_t PciBusNumber = 0;
    uint8_t PciFuncNumber = 0;
    uint32_t BeaconStatus = 0;
    uint32_t EnableStatus = 0;  ///< nonzero when the adapter may be managed
    uint16_t NVRAMType = 0;
    uint16_t vPortId = 0;
    uint16_t SubVendorID = 0;
    uint16_t SubSystemID = 0;
    uint16_t DeviceID = 0;
    uint16_t ChipType = 0;
    uint16_t NumberOfPorts = 0;
    support::Wwn WWNN{};
    support::Wwn WWPN{};
    MacAddressBytes MacAddress{};
    std::string Model;
    std::string SerialNumber;
    std::string cPortName;
    std::string cNodeName;
    std::string Description;
    PortId PortID{};
    uint16_t InterfaceType = 0;
    int16_t vSANBound = 0;
    int16_t QoSType = 0;
    int16_t QoSBwType = 0;
    int16_t QoSSettingLock = 0;
    int16_t QoSSettingEnable = 0;
    int16_t QoSVal = 0;
    uint32_t PortSpeed = 0;
    /// The WWPN of each virtual port by its index: kVirtualPortSlots of them, or none on a chip without virtual
    /// ports. A slot is free when IsWwpnValid rejects it.
    std::vector<support::Wwn> WindowsVPortArray;
    std::string cAdapterState;
    std::string FwPreloadVersion;
    std::string SerdesTableVersion;
    uint8_t VpType = 0;
    uint32_t FlashUpdateToken = 0;

    [[nodiscard]] bool isVirtual() const { return InterfaceType == interface_type::kVirtual; }
};

using AdapterEntryList = std::list<AdapterEntry>;

AdapterEntryList& GetAdapterList();
uint32_t GetCountOfEntryInAdapterList();

/// Empties the list; returns 0.
int RemoveAllAdaptersFromAdapterList();

// ---- Adding and removing. Each returns 0, or -1 when the entry's names are already (or not) listed.

/// Appends the entry.
int AddNewAdapterToAdapterList(AdapterEntry entry);

/// Inserts the entry before the first one for which FindLocationInAdapterEntryList is positive.
int AddAdapterToAdapterList(AdapterEntry entry);

/// Removes the entry with the same names, which may be the given one itself.
int DeleteAdapterNodeFromAdapterList(const AdapterEntry& entry);

/// The order of two entries by WWPN, like strcmp.
int CompareAdapterEntryWWPN(const AdapterEntry& a, const AdapterEntry& b);

/// The same, but reversed between two physical K4K ports and between two physical Tundra ports; 0 for a null entry.
int FindLocationInAdapterEntryList(const AdapterEntry* existing, const AdapterEntry* added);

// ---- Lookups. Each returns the first match, or null.

AdapterEntry* FindAdapterInAdapterList(const AdapterEntry& entry);
AdapterEntry* FindAdapterInAdapterListBySDMDevice(const SDMDevice* device);
AdapterEntry* FindAdapterInAdapterListByWWN(const support::Wwn& wwpn);
AdapterEntry* FindVirtualPortInAdapterListByVPortID(uint16_t vPortId);

/// The entry's record in the local device list.
SDMDevice* FindDeviceInDeviceListByAdapterEntry(const AdapterEntry* entry);

/// The first port of the same adapter that is not virtual: its entry, and its record in the core database. For a
/// virtual port without a serial number, the port that it was made on.
AdapterEntry* FindPhysicalAdapterEntryByVirtualPortInAdapterList(const AdapterEntry& entry);
SDMDevice* FindPhysicalPortByVirtualPortInAdapterList(const AdapterEntry& entry);

/// The entries that a port's virtual-port slots name, in slot order.
std::vector<AdapterEntry*> VirtualPortEntriesOf(const AdapterEntry& physicalPort);
/// The same for the device's own entry, whatever kind of port it is; none when it has no entry.
std::vector<AdapterEntry*> VirtualPortEntriesOfDevice(const SDMDevice* device);

/// Whether any adapter is enabled for management.
bool DetectSupportedAdapter();

/// Whether the port's adapter is enabled. When it has an entry, the entry's ChipType is stored through `chipType`.
bool isAdapterSupported(const SDMDevice* device, uint16_t* chipType = nullptr);

/// The physical port number, from 1; also 1 for null or a port without entry.
int GetPortIndex(const SDMDevice* device);

// ---- Updates. The status is 0, or 8 for a null argument.

/// Copies the QoS settings, port number and virtual-port id into the listed entry of the same serial number and
/// names; returns that entry or null.
AdapterEntry* UpdateAdapterEntryInAdapterList(const AdapterEntry& entry);

/// Renews the virtual-port id in the device's entry; 8 also when there is none.
int UpdateAdapterEntryList(const SDMDevice* device);

/// The same, returning the entry or null.
AdapterEntry* FindAndUpdateAdapterInAdapterListBySDMDevice(const SDMDevice& device);

/// Replaces the listed entry of the same serial number and names, then sets its ConfigStatus to `toggle` when
/// `forceUpdate` is set and inverts it otherwise.
int UpdateAdapterEntryNodeInAdapterList(const AdapterEntry* entry, uint8_t toggle, bool forceUpdate);

/// Sets the ConfigStatus of all virtual ports of a physical port.
int UpdateAllAdapterEntryNodesInAdapterList(const SDMDevice* device, uint8_t toggle);

/// Whether some virtual port of a physical port has ConfigStatus 1.
bool CheckAdapterEntryConfigStatusInAdapterList(const SDMDevice* device);

/// 1 when some virtual port of a physical port has another ConfigStatus than `state`, else 0; 8 for null.
int CheckvPortConfigStatusInAdapterList(const SDMDevice* device, uint8_t state);

/// Gives a virtual port's physical port the same QoS type; returns the physical port's entry or null.
AdapterEntry* UpdatePhysicalAdapterEntryByVirtualPortInAdapterList(const AdapterEntry& entry);

/// Fills the entry's slots with the virtual ports that the driver reports; 286 for a virtual port.
int UpdatePhysicalAdapterEntryVportArray(const SDMDevice* device, AdapterEntry& entry);

/// Stores the flash-update token; 8 unless the device is a physical port with an entry.
int UpdateFlashAccessAdapterEntry(const SDMDevice* device, uint32_t token);

/// A hook that does nothing; returns 0.
int UpdateAdapterEntryVportList(AdapterEntryList& list);

// ---- Device records

/// The core database's record of a driver instance, or null.
SDMDevice* FindSDMDeviceInSDMDeviceList(uint32_t deviceNumber);

/// Another port of the same adapter from the core database, or null.
SDMDevice* FindAdapterPortMultiPortHBA(const SDMDevice* device);

/// Removes the record with the same names from the local list. Its targets and handle stay with the core database.
/// Returns 0, or -1 when there is none.
int DeleteSDMDeviceFromSDMDeviceList(const SDMDevice& device);

/// Copies the firmware and boot-code versions, which a flash update changes.
void CopyVersionFields(DEVICENODEPROPERTY& to, const DEVICENODEPROPERTY& from);

/// Gives those versions to the adapter's other ports in the local list. Returns 0, or 8 when there are none.
int UpdateOtherPortDeviceNodeProperty(const SDMDevice* device, const DEVICENODEPROPERTY& property);

struct sHBAPortInfo {
    int32_t InstanceNumber = 0;
    int32_t VportId = 0;
    support::Wwn PortName{};
    support::Wwn NodeName{};
    mgapi::PortId PortId{};
};

enum class VirtualPortOrder { ByInstanceNumber = 0, ByPortName = 1, ByPortId = 2, ByVportId = 3 };

void SortVirtualPortArray(std::span<sHBAPortInfo> ports, VirtualPortOrder order);

}  // namespace mgapi
