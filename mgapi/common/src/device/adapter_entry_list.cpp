#include "mgapi/common/src/device/adapter_entry_list.hpp"

#include <algorithm>

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/san/virtual_port_lookup.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/device_database.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/memory.hpp"

namespace mgapi {
namespace {

using support::Wwn;

AdapterEntryList g_AdapterList;

bool HaveSameNames(const AdapterEntry& a, const AdapterEntry& b) { return a.WWPN == b.WWPN && a.WWNN == b.WWNN; }

bool IsEntryOf(const AdapterEntry& entry, const SDMDevice& device) {
    return entry.WWPN == device.portWwn() && entry.WWNN == device.nodeWwn();
}

AdapterEntry* FindBySerialNumberAndNames(const AdapterEntry& entry) {
    AdapterEntry* listed = FindAdapterInAdapterList(entry);
    return listed != nullptr && listed->SerialNumber == entry.SerialNumber ? listed : nullptr;
}

AdapterEntry* EntryOfPhysicalPort(const SDMDevice* device) {
    return device != nullptr && device->isPhysical() ? FindAdapterInAdapterListBySDMDevice(device) : nullptr;
}

std::vector<AdapterEntry*> VirtualPortEntriesOfPhysicalPort(const SDMDevice* device) {
    return EntryOfPhysicalPort(device) != nullptr ? VirtualPortEntriesOfDevice(device) : std::vector<AdapterEntry*>();
}

bool IsOtherPortOfAdapter(const SDMDevice& other, const SDMDevice& device, const std::string& serialNumber) {
    return other.nodeWwn() != device.nodeWwn() && other.portWwn() != device.portWwn() &&
           other.DeviceNumber != device.DeviceNumber && SameAdapter(GetAdapterSerialNo(&other), serialNumber);
}

/// Whether `listed` is a port that is not virtual of the adapter of `entry`, a virtual port. A known serial number
/// names the adapter, compared exactly, letter case and all, unlike the lists' grouping. A port without one is an
/// adapter of its own, so its physical port is the one whose slots hold it, the one that it was made on; a virtual
/// port that no port holds has none. Their addresses cannot stand in for that: another adapter's port on the same
/// switch area, or any port not logged in, has the same first two bytes.
bool IsPhysicalPortOf(const AdapterEntry& listed, const AdapterEntry& entry) {
    if (listed.isVirtual()) return false;
    if (!entry.SerialNumber.empty()) return listed.SerialNumber == entry.SerialNumber;
    if (!entry.isVirtual()) return HaveSameNames(listed, entry);
    return IsWwpnValid(entry.WWPN) &&
           std::ranges::find(listed.WindowsVPortArray, entry.WWPN) != listed.WindowsVPortArray.end();
}

std::string ModelAndName(const SDMDevice& device) { return device.model() + " " + device.portWwn().text(); }

int GiveVersionsToOtherPorts(const SDMDevice& device, const DEVICENODEPROPERTY& property) {
    TcliDebug("UpdateOtherPortDeviceNodeProperty: HBA %d %s", device.DeviceNumber, ModelAndName(device).c_str());
    const int portIndex = GetPortIndex(&device);
    TcliDebug("UpdateOtherPortDeviceNodeProperty: portIndex=%d", portIndex);
    const std::string serialNumber = GetAdapterSerialNo(&device);

    int result = kAdapterNotFound;
    for (SDMDevice& other : GetMyDeviceList()) {
        if (!IsOtherPortOfAdapter(other, device, serialNumber)) continue;
        const int otherIndex = GetPortIndex(&other);
        TcliDebug("UpdateOtherPortDeviceNodeProperty: portIndex2=%d", otherIndex);
        if (otherIndex == portIndex) continue;
        TcliDebug("UpdateOtherPortDeviceNodeProperty: Updating HBA %d %s...", other.DeviceNumber,
                  ModelAndName(other).c_str());
        CopyVersionFields(other.DeviceNodeProperty, property);
        result = kSuccess;
    }
    return result;
}

bool HasLowerPortId(const sHBAPortInfo& a, const sHBAPortInfo& b) {
    const auto log = [](const char* label, const sHBAPortInfo& port) {
        TcliDebug("ComparePortID: %s vp_id=%d %s %s\n", label, port.VportId, port.PortName.text().c_str(),
                  WwnTextLower(port.PortId).c_str());
    };
    log("p1", a);
    log("p2", b);
    return a.PortId < b.PortId;
}

}  // namespace

AdapterEntryList& GetAdapterList() { return g_AdapterList; }

uint32_t GetCountOfEntryInAdapterList() { return static_cast<uint32_t>(g_AdapterList.size()); }

int RemoveAllAdaptersFromAdapterList() {
    for (const AdapterEntry& entry : g_AdapterList) {
        TcliDebug("RemoveAllAdaptersFromAdapterList: Freeing HBA %d", entry.Number);
    }
    g_AdapterList.clear();
    return kSuccess;
}

int AddNewAdapterToAdapterList(AdapterEntry entry) {
    TcliDebug("AddNewAdapterToAdapterList: Enter...");
    int result = FindAdapterInAdapterList(entry) == nullptr ? kSuccess : kFailure;
    if (result == kSuccess) {
        TcliDebug("AddNewAdapterToAdapterList: instance=%d model=%s interface=%d", entry.Number, entry.Model.c_str(),
                  entry.InterfaceType);
        // A list that runs out of room for the entry is left as it was.
        if (!support::TryAllocate([&] { g_AdapterList.push_back(std::move(entry)); })) result = kFailure;
    }
    TcliDebug("AddNewAdapterToAdapterList: Exit %d", result);
    return result;
}

int AddAdapterToAdapterList(AdapterEntry entry) {
    TcliDebug("AddAdapterToAdapterList: Enter...");
    TcliDebug("AddAdapterToAdapterList: instance=%d model=%s interface=%d wwpn=%s", entry.Number, entry.Model.c_str(),
              entry.InterfaceType, entry.WWPN.text().c_str());
    int result = FindAdapterInAdapterList(entry) == nullptr ? kSuccess : kFailure;
    if (result == kSuccess) {
        const auto place = std::ranges::find_if(g_AdapterList, [&](const AdapterEntry& listed) {
            return FindLocationInAdapterEntryList(&listed, &entry) > 0;
        });
        if (!support::TryAllocate([&] { g_AdapterList.insert(place, std::move(entry)); })) result = kFailure;
    }
    TcliDebug("AddAdapterToAdapterList:  exit %d", result);
    return result;
}

int DeleteAdapterNodeFromAdapterList(const AdapterEntry& entry) {
    const auto listed =
        std::ranges::find_if(g_AdapterList, [&](const AdapterEntry& other) { return HaveSameNames(other, entry); });
    if (listed == g_AdapterList.end()) return kFailure;
    TcliDebug("DeleteAdapterNodeFromAdapterList: Found %s instance %d vid %d", WwnTextLower(listed->WWPN.bytes).c_str(),
              listed->Number, listed->vPortId);
    g_AdapterList.erase(listed);
    return kSuccess;
}

int CompareAdapterEntryWWPN(const AdapterEntry& a, const AdapterEntry& b) {
    return std::memcmp(a.WWPN.bytes.data(), b.WWPN.bytes.data(), Wwn::kSize);
}

int FindLocationInAdapterEntryList(const AdapterEntry* existing, const AdapterEntry* added) {
    if (existing == nullptr || added == nullptr) return 0;
    const bool descending =
        !existing->isVirtual() && !added->isVirtual() &&
        ((isK4KAdapter(*existing) && isK4KAdapter(*added)) || (isTundraAdapter(*existing) && isTundraAdapter(*added)));
    const int order =
        descending ? CompareAdapterEntryWWPN(*added, *existing) : CompareAdapterEntryWWPN(*existing, *added);
    TcliDebug("FindLocationInAdapterEntryList: returns %d", order);
    return order;
}

AdapterEntry* FindAdapterInAdapterList(const AdapterEntry& entry) {
    return FindFirst(g_AdapterList, [&](const AdapterEntry& listed) { return HaveSameNames(listed, entry); });
}

AdapterEntry* FindAdapterInAdapterListBySDMDevice(const SDMDevice* device) {
    if (device == nullptr) return nullptr;
    return FindFirst(g_AdapterList, [&](const AdapterEntry& entry) { return IsEntryOf(entry, *device); });
}

AdapterEntry* FindAdapterInAdapterListByWWN(const Wwn& wwpn) {
    AdapterEntry* found = FindFirst(g_AdapterList, [&](const AdapterEntry& entry) { return entry.WWPN == wwpn; });
    if (found != nullptr) {
        TcliDebug("FindAdapterInAdapterListByWWN: Found HBA %d %s", found->Number, wwpn.text().c_str());
    }
    return found;
}

AdapterEntry* FindVirtualPortInAdapterListByVPortID(uint16_t vPortId) {
    return FindFirst(g_AdapterList,
                     [&](const AdapterEntry& entry) { return entry.isVirtual() && entry.vPortId == vPortId; });
}

SDMDevice* FindDeviceInDeviceListByAdapterEntry(const AdapterEntry* entry) {
    return entry != nullptr ? FindPortByNames(entry->WWNN, entry->WWPN) : nullptr;
}

AdapterEntry* FindPhysicalAdapterEntryByVirtualPortInAdapterList(const AdapterEntry& entry) {
    return FindFirst(g_AdapterList, [&](const AdapterEntry& listed) { return IsPhysicalPortOf(listed, entry); });
}

SDMDevice* FindPhysicalPortByVirtualPortInAdapterList(const AdapterEntry& entry) {
    const AdapterEntry* physical = FindPhysicalAdapterEntryByVirtualPortInAdapterList(entry);
    return physical != nullptr ? FindSDMAPIAdapterByWWPN(physical->WWPN) : nullptr;
}

std::vector<AdapterEntry*> VirtualPortEntriesOfDevice(const SDMDevice* device) {
    const AdapterEntry* entry = FindAdapterInAdapterListBySDMDevice(device);
    return entry != nullptr ? VirtualPortEntriesOf(*entry) : std::vector<AdapterEntry*>();
}

std::vector<AdapterEntry*> VirtualPortEntriesOf(const AdapterEntry& physicalPort) {
    std::vector<AdapterEntry*> entries;
    for (const Wwn& wwpn : physicalPort.WindowsVPortArray) {
        if (!IsWwpnValid(wwpn)) continue;
        if (AdapterEntry* entry = FindAdapterInAdapterListByWWN(wwpn)) entries.push_back(entry);
    }
    return entries;
}

bool DetectSupportedAdapter() {
    return std::ranges::any_of(g_AdapterList, [](const AdapterEntry& entry) { return entry.EnableStatus != 0; });
}

bool isAdapterSupported(const SDMDevice* device, uint16_t* chipType) {
    const AdapterEntry* entry = FindAdapterInAdapterListBySDMDevice(device);
    if (entry == nullptr) return false;
    if (chipType != nullptr) *chipType = entry->ChipType;
    TcliDebug("isAdapterSupported: %s SP=%d EnableStatus=%d", entry->WWPN.text().c_str(), entry->ChipType,
              entry->EnableStatus);
    return entry->EnableStatus != 0;
}

int GetPortIndex(const SDMDevice* device) {
    const AdapterEntry* entry = FindAdapterInAdapterListBySDMDevice(device);
    return entry != nullptr ? static_cast<int>(entry->PortNumber) : 1;
}

AdapterEntry* UpdateAdapterEntryInAdapterList(const AdapterEntry& entry) {
    AdapterEntry* listed = FindBySerialNumberAndNames(entry);
    if (listed == nullptr) return nullptr;
    TcliDebug("UpdateAdapterEntryInAdapterList: Updating wwpn %s physical port=%d", entry.WWPN.text().c_str(),
              entry.PortNumber);
    listed->QoSSettingEnable = entry.QoSSettingEnable;
    listed->QoSSettingLock = entry.QoSSettingLock;
    listed->QoSType = entry.QoSType;
    listed->QoSBwType = entry.QoSBwType;
    listed->QoSVal = entry.QoSVal;
    listed->PortNumber = entry.PortNumber;
    listed->vPortId = entry.vPortId;
    return listed;
}

int UpdateAdapterEntryList(const SDMDevice* device) {
    AdapterEntry* entry = FindAdapterInAdapterListBySDMDevice(device);
    if (entry == nullptr) return kAdapterNotFound;
    if (entry->isVirtual()) entry->vPortId = GetVirtualPortID(*device);
    UpdateAdapterEntryInAdapterList(*entry);
    return kSuccess;
}

AdapterEntry* FindAndUpdateAdapterInAdapterListBySDMDevice(const SDMDevice& device) {
    // A device's serial number and port index are its entry's own, so only the virtual-port id can be out of date.
    AdapterEntry* entry = FindAdapterInAdapterListBySDMDevice(&device);
    if (entry != nullptr && device.isVirtual()) entry->vPortId = GetVirtualPortID(device);
    return entry;
}

int UpdateAdapterEntryNodeInAdapterList(const AdapterEntry* entry, uint8_t toggle, bool forceUpdate) {
    if (entry == nullptr) return kAdapterNotFound;
    if (AdapterEntry* listed = FindBySerialNumberAndNames(*entry)) {
        *listed = *entry;
        listed->ConfigStatus = forceUpdate ? toggle : static_cast<uint8_t>(listed->ConfigStatus == 0);
    }
    return kSuccess;
}

int UpdateAllAdapterEntryNodesInAdapterList(const SDMDevice* device, uint8_t toggle) {
    if (device == nullptr) return kAdapterNotFound;
    for (AdapterEntry* entry : VirtualPortEntriesOfPhysicalPort(device)) entry->ConfigStatus = toggle;
    return kSuccess;
}

bool CheckAdapterEntryConfigStatusInAdapterList(const SDMDevice* device) {
    return std::ranges::any_of(VirtualPortEntriesOfPhysicalPort(device),
                               [](const AdapterEntry* entry) { return entry->ConfigStatus == 1; });
}

int CheckvPortConfigStatusInAdapterList(const SDMDevice* device, uint8_t state) {
    if (device == nullptr) return kAdapterNotFound;
    return std::ranges::any_of(VirtualPortEntriesOfPhysicalPort(device),
                               [state](const AdapterEntry* entry) { return entry->ConfigStatus != state; });
}

AdapterEntry* UpdatePhysicalAdapterEntryByVirtualPortInAdapterList(const AdapterEntry& entry) {
    // A virtual port's address differs from its physical port's only in the last byte.
    AdapterEntry* physical = FindFirst(g_AdapterList, [&](const AdapterEntry& listed) {
        return listed.InterfaceType == interface_type::kPhysical && IsPhysicalPortOf(listed, entry) &&
               listed.PortID[0] == entry.PortID[0] && listed.PortID[1] == entry.PortID[1];
    });
    if (physical == nullptr) return nullptr;
    physical->QoSType = entry.QoSType;
    physical->QoSBwType = entry.QoSBwType;
    physical->QoSVal = entry.QoSType == kQoSTypeBandwidth ? int16_t{0} : kQoSPriorityLow;
    return physical;
}

int UpdatePhysicalAdapterEntryVportArray(const SDMDevice* device, AdapterEntry& entry) {
    if (device == nullptr) return kAdapterNotFound;
    if (device->isVirtual()) return kVirtualPortRefused;
    for (uint32_t slot = 0; slot < kVirtualPortSlots; ++slot) {
        const auto port = FindVPortByVPortID(device->DeviceNumber, slot);
        if (!port || !IsWwpnValid(port->wwpn)) continue;
        entry.WindowsVPortArray.resize(kVirtualPortSlots);
        entry.WindowsVPortArray[slot] = port->wwpn;
        entry.vPortId = static_cast<uint16_t>(port->id);
    }
    return kSuccess;
}

int UpdateFlashAccessAdapterEntry(const SDMDevice* device, uint32_t token) {
    AdapterEntry* entry = EntryOfPhysicalPort(device);
    if (entry == nullptr) return kAdapterNotFound;
    entry->FlashUpdateToken = token;
    return kSuccess;
}

int UpdateAdapterEntryVportList(AdapterEntryList& /*list*/) {
    TcliDebug("UpdateAdapterEntryVportList: Enter...");
    TcliDebug("UpdateAdapterEntryVportList: exit\n");
    return kSuccess;
}

SDMDevice* FindSDMDeviceInSDMDeviceList(uint32_t deviceNumber) {
    return FindFirst(GetDeviceList(), [&](const SDMDevice& device) { return device.DeviceNumber == deviceNumber; });
}

SDMDevice* FindAdapterPortMultiPortHBA(const SDMDevice* device) {
    if (device == nullptr) return nullptr;
    const auto log = [](const SDMDevice& port) {
        TcliDebug("FindAdapterPortMultiPortHBA: HBA %s", ModelAndName(port).c_str());
    };
    const std::string serialNumber = GetAdapterSerialNo(device);
    log(*device);
    SDMDevice* found = FindFirst(
        GetDeviceList(), [&](const SDMDevice& other) { return IsOtherPortOfAdapter(other, *device, serialNumber); });
    if (found != nullptr) log(*found);
    return found;
}

int DeleteSDMDeviceFromSDMDeviceList(const SDMDevice& device) {
    SDMDeviceList& list = GetMyDeviceList();
    const auto listed = std::ranges::find_if(list, [&](const SDMDevice& other) { return other.hasNamesOf(device); });
    if (listed == list.end()) return kFailure;
    TcliDebug("DeleteSDMDeviceFromSDMDeviceList: Found %s instance %d",
              WwnTextLower(listed->DevicePortProperty.WWN).c_str(), listed->DeviceNumber);
    list.erase(listed);
    return kSuccess;
}

void CopyVersionFields(DEVICENODEPROPERTY& to, const DEVICENODEPROPERTY& from) {
    const auto copy = [](auto& field, const auto& source) {
        support::CopyBytes(support::MutableBytesOf(field), support::BytesOf(source));
    };
    copy(to.FirmwareVersion, from.FirmwareVersion);
    copy(to.OptionRomVersion, from.OptionRomVersion);
    copy(to.BIFwVersion, from.BIFwVersion);
    copy(to.BIEfiVersion, from.BIEfiVersion);
    copy(to.BIFCodeVersion, from.BIFCodeVersion);
}

int UpdateOtherPortDeviceNodeProperty(const SDMDevice* device, const DEVICENODEPROPERTY& property) {
    TcliDebug("UpdateOtherPortDeviceNodeProperty: Begin");
    const int result = device != nullptr ? GiveVersionsToOtherPorts(*device, property) : kAdapterNotFound;
    TcliDebug("UpdateOtherPortDeviceNodeProperty: Exit %d", result);
    return result;
}

void SortVirtualPortArray(std::span<sHBAPortInfo> ports, VirtualPortOrder order) {
    std::ranges::stable_sort(ports, [order](const sHBAPortInfo& a, const sHBAPortInfo& b) {
        switch (order) {
            case VirtualPortOrder::ByPortName: return a.PortName < b.PortName;
            case VirtualPortOrder::ByPortId: return HasLowerPortId(a, b);
            case VirtualPortOrder::ByVportId: return a.VportId < b.VportId;
            default: return a.InstanceNumber < b.InstanceNumber;
        }
    });
}

}  // namespace mgapi
