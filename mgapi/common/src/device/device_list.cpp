/*
 * Builds and serves the process-wide list of port records that lookups and reports walk. A refresh
 * takes the list's lock, tears down what is still up, starts the core again and runs a build of
 * three steps: filter and sort the core database's records, put virtual ports behind their
 * physical ports, and group the result by serial number. The steps hand their lists on as values
 * but also work through the adapter entry list, which the first fills, the second looks up and the
 * third replaces, so their order is fixed. Lookups return pointers into the finished list.
 */
#include "mgapi/common/src/device/device_list.hpp"

#include <algorithm>
#include <map>

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/diag/buffer_test.hpp"
#include "mgapi/common/src/diag/exclusions.hpp"
#include "mgapi/common/src/diag/loopback.hpp"
#include "mgapi/common/src/flash/update_request.hpp"
#include "mgapi/common/src/monitor/link_status.hpp"
#include "mgapi/common/src/monitor/statistics.hpp"
#include "mgapi/common/src/monitor/temperature.hpp"
#include "mgapi/common/src/san/binding_list.hpp"
#include "mgapi/common/src/san/lun_qos.hpp"
#include "mgapi/common/src/san/target_info.hpp"
#include "mgapi/common/src/san/target_selection.hpp"
#include "mgapi/common/src/san/virtual_port_lookup.hpp"
#include "mgapi/common/src/san/virtual_ports.hpp"
#include "mgapi/common/src/san/virtual_san.hpp"
#include "mgapi/common/src/san/vport_qos.hpp"
#include "mgapi/common/src/util/host_info.hpp"
#include "mgapi/common/src/util/lookup.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/config.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/device_database.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/osd/os.hpp"
#include "mgapi/osd/topology.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {

uint32_t g_ResourcesDeallocated = 0;

namespace {

using support::Wwn;

// Upper limit for a QoS value that is a share of bandwidth. Priorities have a limit of their own,
// kQoSPriorityHigh.
constexpr uint32_t kHighestBandwidthShare = 100;

// Records sit in list nodes that do not move, so a pointer to one stays good until the list is
// cleared or assigned, which RemoveAllDevicesFromMyDeviceList and BuildTCLIDevices do.
SDMDeviceList g_MyDeviceList;

// Gives the matching records in list order. The pointers own nothing, and no match gives an empty
// vector, not an error.
template <typename Test>
std::vector<SDMDevice*> PortsWhere(Test test) {
    std::vector<SDMDevice*> ports;
    for (SDMDevice& port : g_MyDeviceList) {
        if (test(port)) ports.push_back(&port);
    }
    return ports;
}

/// Which ports of the core database the configuration file wants left out.
struct PortFilter {
    // Both preferences are read when the filter is made, so one sort applies the same answers to
    // every record.
    bool dropOldestChips = TCLIPreferenceGetKeyValue("node.hba.cva22xx.support.disable") != 0;
    bool keepTargetMode = TCLIPreferenceGetKeyValue("node.hba.subsystem.targetmode.enable") != 0;

    bool keeps(const SDMDevice& port) const {
        // One name that is not zero is enough to get past this test. A record with neither is
        // dropped, since the sort and the lookups go by these names.
        if (port.nodeWwn().isZero() && port.portWwn().isZero()) {
            TcliDebug("SortAdapterList: Skipping HBA=%d WWNN=%s WWPN=%s", port.DeviceNumber,
                      port.nodeWwn().text().c_str(), port.portWwn().text().c_str());
            return false;
        }
        const ChipType chip = CoreGetHCPType(&port);
        // Chip constants are compared by size, so this covers kChip2200 and all below it. Such a
        // port does not reach the target-mode rule.
        if (chip <= kChip2200) return !dropOldestChips;
        // Chips other than kChipVesper pass at once. A kChipVesper port is dropped when the
        // preference is off and isTargetModeEP holds for it.
        return chip != kChipVesper || keepTargetMode || !isTargetModeEP(&port);
    }
};

/// MSA2 arrays are shown as array controllers whose LUNs are disks, whatever their INQUIRY data says.
void CorrectArrayTypes(SDMDevice& port) {
    // Works on the database record itself, before SortAdapterList copies it, so the database, the
    // port's copy and a twin all carry the corrected types.
    for (SDMTarget& target : port.TargetList) {
        if (!target.product().starts_with("MSA2")) continue;
        target.TargetType = kTargetTypeArrayController;
        for (SDMLun& lun : target.LunList) lun.LunInquiryHeader[0] = kTargetTypeDisk;
    }
}

// Stores the physical port's entry, then one for each of its virtual ports that the core knows.
// Slots with an invalid name, or a name that no core record has, are passed over.
// AddVirtualPortsToAdapterList looks its ports up in these entries.
void AddLookupEntries(const AdapterEntry& physicalPort) {
    AddAdapterToAdapterList(physicalPort);
    for (const Wwn& wwpn : physicalPort.WindowsVPortArray) {
        SDMDevice* virtualPort = IsWwpnValid(wwpn) ? FindSDMAPIAdapterByWWPN(wwpn) : nullptr;
        if (virtualPort == nullptr) continue;
        // The description is the physical port's; the other details are filled in from the virtual
        // port's own record.
        AdapterEntry entry{.Description = physicalPort.Description};
        CreateAdapterEntryFromSDMDevice(virtualPort, &entry);
        AddAdapterToAdapterList(std::move(entry));
    }
}

void InsertInOrder(SDMDeviceList& sorted, const SDMDevice& port, bool isVMwareDriver) {
    // Finds the first record that sorts after the new one and inserts before it. With 10 and 30
    // listed, 20 goes before 30, and a second 20 goes behind the first, because equal records
    // compare as 0. That is how a twin, which has its port's WWPN, lands behind that port. With no
    // larger record the place is the end.
    const auto place = std::ranges::find_if(
        sorted, [&](const SDMDevice& listed) { return FindLocationInList(&listed, &port, isVMwareDriver) > 0; });
    sorted.insert(place, port);
}

void AppendVirtualPort(SDMDeviceList& list, const SDMDevice& port) {
    // A record joins the list if it is virtual, but the adapter entry list is updated from it
    // either way.
    if (port.isVirtual()) list.push_back(port);
    FindAndUpdateAdapterInAdapterListBySDMDevice(port);
}

// These virtual ports are found through the physical port and its serial number, not through the
// slots of its entry. Their QoS values are taken as found, while AppendVirtualPortsOfSlots
// corrects them.
void AppendVMwareVirtualPorts(SDMDeviceList& list, const SDMDevice& port, const std::string& serialNumber) {
    ForEachVMwareVirtualPort(port, serialNumber, [&](uint32_t /*index*/, const SDMDevice& found) {
        if (IsWwpnValid(found.portWwn())) AppendVirtualPort(list, found);
    });
}

void NormaliseQoS(SDMDevice& port, bool typesDiffer) {
    const ChipType chip = CoreGetHCPType(&port);
    if (chip < kChip2532 || chip == kChip8432) return;
    // The type has to change before the limit is picked. If the types differ, a priority port
    // becomes a bandwidth port and its value is held to 100, not to kQoSPriorityHigh: 150 becomes
    // 100 and 40 stays 40.
    if (typesDiffer) port.QoSType = kQoSTypeBandwidth;
    port.QoS =
        std::min<uint32_t>(port.QoS, port.QoSType != kQoSTypePriority ? kHighestBandwidthShare : kQoSPriorityHigh);
}

void AppendVirtualPortsOfSlots(SDMDeviceList& list, const AdapterEntry& entry, bool qosTypesDiffer) {
    for (const Wwn& wwpn : entry.WindowsVPortArray) {
        const SDMDevice* found = IsWwpnValid(wwpn) ? FindSDMAPIAdapterByWWPN(wwpn) : nullptr;
        if (found == nullptr) continue;
        // A copy, so that the port number and the corrected QoS stay out of the core database.
        SDMDevice port = *found;
        // A virtual port takes the port number of the physical port whose entry lists it.
        port.DeviceFlashSequenceNumber = static_cast<int32_t>(entry.PortNumber);
        NormaliseQoS(port, qosTypesDiffer);
        AppendVirtualPort(list, port);
    }
}

void FinishRecords() {
    // Two passes: models, entries and versions are finished for the whole list before
    // AddjustVirtualPortsQoS runs for any port.
    for (SDMDevice& port : g_MyDeviceList) {
        if (!port.isVirtual()) {
            updateModelStrForSingleBIOSHBA(&port);
            UpdateAdapterEntryList(&port);
        }
        if (isSingleBIOSChipOEM(&port) == kSingleBiosOemBoard) UpdateHBAVersionForOEM(&port);
    }
    for (SDMDevice& port : g_MyDeviceList) AddjustVirtualPortsQoS(&port);
}

void TearDown() {
    // The polling loop is told to stop before the core and the lists it works on go away. The log
    // file is closed after the steps that may still write to it. The flag is set at the end and
    // keeps the next TCLIReinitializeDevices from tearing down a second time.
    OSSStopCorePollingLoop();
    CoreUninitialize();
    FreeMyDeviceList(true);
    TCLIUnInitializeLogFile();
    g_ResourcesDeallocated = 1;
}

}  // namespace

SDMDeviceList& GetMyDeviceList() { return g_MyDeviceList; }

std::recursive_mutex& DeviceListLock() {
    // A local static is made on first use, and safely so between threads, so the lock also exists
    // for code that runs before this file's globals are set up.
    static std::recursive_mutex lock;
    return lock;
}

std::vector<SDMDevice*> PhysicalPorts() {
    return PortsWhere([](const SDMDevice& port) { return port.isPhysical(); });
}

bool SameAdapter(std::string_view serialNumber, std::string_view other) {
    return support::striscmp(serialNumber, other) == 0;
}

std::vector<SDMDevice*> PortsOfAdapter(std::string_view serialNumber) {
    return PortsWhere([&](const SDMDevice& port) { return SameAdapter(GetAdapterSerialNo(&port), serialNumber); });
}

std::vector<SDMDevice*> PortsOfAdapter(const SDMDevice& port) {
    const std::string serialNumber = GetAdapterSerialNo(&port);
    // Without a serial number there is nothing to group by, so the port is matched through
    // IsSamePort instead.
    if (!serialNumber.empty()) return PortsOfAdapter(serialNumber);
    return PortsWhere([&](const SDMDevice& listed) { return IsSamePort(listed, port); });
}

std::vector<SDMDevice*> FirstPortOfEachAdapter(bool withVirtualPorts) {
    std::vector<SDMDevice*> leaders;
    std::string previous;
    for (SDMDevice& port : g_MyDeviceList) {
        // A skipped virtual port leaves the previous serial number alone. For records with A1, A1,
        // a1 and B7 the result is the first and the fourth.
        if (port.isVirtual() && !withVirtualPorts) continue;
        const std::string serialNumber = GetAdapterSerialNo(&port);
        if (!SameAdapter(serialNumber, previous)) leaders.push_back(&port);
        // Kept whole, not cut to the 31 characters of a fixed buffer: two serial numbers that differ only past
        // there still name two adapters.
        previous = serialNumber;
    }
    return leaders;
}

SDMDevice* FindPortByNames(const Wwn& wwnn, const Wwn& wwpn) {
    return FindFirst(g_MyDeviceList,
                     [&](const SDMDevice& port) { return port.portWwn() == wwpn && port.nodeWwn() == wwnn; });
}

SDMDevice* FindDeviceInTCLIDeviceList(const SDMDevice& device) {
    return FindFirst(g_MyDeviceList, [&](const SDMDevice& port) { return IsSamePort(port, device); });
}

int TCLIReinitializeDevices() {
    tcfxDiagnosticsPrint("Refreshing...\n");
    TcliDebug("TCLIReinitializeDevices: Enter...");
    // Stopping the polling loop only asks it to end: its pass may still be walking the list.
    const std::lock_guard rebuilding(DeviceListLock());
    // After a separate teardown the flag is already 1, and the rebuild goes straight on to
    // starting the core.
    if (g_ResourcesDeallocated == 0) TearDown();

    // The core must be up and its devices known before BuildTCLIDevices, which copies from the
    // core database. The host type and the fabric scanning option are read ahead of the build as
    // well.
    CorePreInitialize();
    CoreInitialize();
    CoreInitializeDevices();
    OSSPostInitializeDevices();
    getHostSystemType();
    TCLIGetFabricScanningOption();
    BuildTCLIDevices();
    CoreInitializeTargets();

    // Cleared once all steps are through, so that the next call tears down again.
    g_ResourcesDeallocated = 0;
    tcfxPrint("Done.");
    return kSuccess;
}

/// One step of the rebuild. When memory runs out the step says so and gives no ports, so that the steps after it
/// build an empty list.
template <typename Step>
SDMDeviceList Built(const char* name, Step&& step) {
    SDMDeviceList ports;
    if (!support::TryAllocate([&] { ports = step(); })) {
        TcliDebug("%s: Unable to allocate memory!", name);
        ports.clear();
    }
    return ports;
}

// Takes no lock of its own, so the caller must hold DeviceListLock().
void BuildTCLIDevices() {
    // Entries of an earlier build would be taken for this one's lookup entries.
    RemoveAllAdaptersFromAdapterList();
    const SDMDeviceList sorted = Built("SortAdapterList", [] { return SortAdapterList(GetDeviceList()); });
    SDMDeviceList expanded =
        Built("AddVirtualPortsToAdapterList", [&] { return AddVirtualPortsToAdapterList(sorted); });
    // Until this assignment the global list still holds its former content, so the steps above
    // must work from their arguments. FinishRecords walks the global list and therefore comes
    // after it.
    g_MyDeviceList = Built("BuildTCLIDeviceList", [&] { return BuildTCLIDeviceList(std::move(expanded)); });
    FinishRecords();
    if (TCLIPreferenceGetKeyValue("node.hba.virtual.vf.enable") != 0) CreateUservSANs();
}

int RemoveAllDevicesFromMyDeviceList() {
    g_MyDeviceList.clear();
    return kSuccess;
}

// Takes no lock; TearDown calls it under the one that TCLIReinitializeDevices holds. Any new list
// kept per port has to be freed here too, or its entries outlive the records they belong to.
void FreeMyDeviceList(bool vportOptions) {
    DeleteAllDeviceFromDisableDiagList();
    FreePersistentDeviceList();
    FreeBeaconTargetList();
    FreeHBAStatisticList();
    DeleteAllDevicesInLinkStatusList();
    FreeDiagLoopBackList();
    FreeDiagRWBufferList();
    FreeHBABoardTempList();
    RemoveAllDevicesFromMyDeviceList();
    RemoveAllAdaptersFromAdapterList();
    if (vportOptions) FreeUserVportOptions();
    FreeUservSANList();
    freeUserOptionROMReq();
    FreeQoSLunList();
}

SDMDeviceList SortAdapterList(SDMDeviceList& database) {
    const PortFilter filter;
    const bool isVMwareDriver = DetectLinuxVmWareDriver();
    SDMDeviceList sorted;
    int saffronPorts = 0;
    for (SDMDevice& record : database) {
        if (!filter.keeps(record)) continue;
        CorrectArrayTypes(record);

        // Copied after the type correction. The port number set next goes into the copy alone.
        SDMDevice port = record;
        if (port.isPhysical()) port.DeviceFlashSequenceNumber = GetAdapterPciPhysicalPortNumber(&port);
        const AdapterEntry entry = CreateLookupEntry(port, GetSerialNo(&port), isVMwareDriver);
        if (port.isPhysical()) {
            SetMaxSupportedVPortsByDriver(&port, port.driverVersion());
            AddLookupEntries(entry);
            InsertInOrder(sorted, port, isVMwareDriver);
        }

        // A Saffron adapter has two ports and one FCoE engine, which is reached through the first.
        if (isSaffronHBA(&record) && saffronPorts++ % 2 == 0) {
            // The counter moves for Saffron records alone, because the && stops at the first test:
            // counts 0 and 2 give a twin, 1 and 3 do not. Ports are thus paired by their order in
            // the database, and one that the filter dropped is not counted.
            SDMDevice twin = record;
            twin.DeviceNodeProperty.InterfaceType = interface_type::kFcoe;
            InsertInOrder(sorted, twin, isVMwareDriver);
        }
    }
    return sorted;
}

SDMDeviceList AddVirtualPortsToAdapterList(const SDMDeviceList& physicalPorts) {
    const bool isVMwareDriver = DetectLinuxVmWareDriver();
    SDMDeviceList expanded;
    for (const SDMDevice& source : physicalPorts) {
        // The reference stays valid while virtual ports are appended behind it, because list nodes
        // do not move.
        SDMDevice& port = expanded.emplace_back(source);
        const std::string serialNumber = isVMwareDriver ? GetSerialNo(&port) : std::string();
        const AdapterEntry* entry = FindAndUpdateAdapterInAdapterListBySDMDevice(port);
        // The record is in the result already. These tests decide just whether virtual ports are
        // looked for.
        if (port.isFcoeFunction() || port.isVirtual() || entry == nullptr) continue;
        if (CoreGetHCPType(&port) < kFirstChipWithVirtualPorts) continue;

        const bool qosTypesDiffer = DetectQoSTypeInconsistenciesPerHBA(&port);
        if (isVMwareDriver) {
            AppendVMwareVirtualPorts(expanded, port, serialNumber);
        } else {
            AppendVirtualPortsOfSlots(expanded, *entry, qosTypesDiffer);
        }
    }
    TcliDebug("AddVirtualPortsToAdapterList: Total number of HBAs=%zu", expanded.size());
    return expanded;
}

SDMDeviceList BuildTCLIDeviceList(SDMDeviceList ports) {
    std::map<const SDMDevice*, std::string> serialNumbers;
    // Each serial number is read once and kept under the record's address. Sorting a list relinks
    // its nodes without moving them, so the addresses stay good as keys. The sort is also stable,
    // so ports with equal serial numbers keep their WWPN order, with virtual ports behind their
    // physical port.
    for (const SDMDevice& port : ports) serialNumbers[&port] = GetAdapterSerialNo(&port);
    ports.sort([&](const SDMDevice& a, const SDMDevice& b) { return serialNumbers[&a] < serialNumbers[&b]; });

    RemoveAllAdaptersFromAdapterList();
    BuildAdapterEntryList(ports);
    return ports;
}

int FindLocationInList(const SDMDevice* existing, const SDMDevice* added, bool isVMwareDriver) {
    if (existing == nullptr || added == nullptr) return 0;
    if (isVMwareDriver && (existing->isVirtual() || added->isVirtual())) {
        return GetStringPortID(existing->portId()).compare(GetStringPortID(added->portId()));
    }
    // Bytes are compared as unsigned values from the first on, so a name with 7F sorts before one
    // with 80 in the same place.
    return std::memcmp(existing->DevicePortProperty.WWN, added->DevicePortProperty.WWN, Wwn::kSize);
}

bool UsesVMwareDriver(const SDMDevice& device) {
    return isCurrDriverType(&device, "-vm") || isCurrDriverType(&device, "vmw");
}

bool DetectLinuxVmWareDriver() {
    // Asks the core database, not the local list, because the build steps need the answer while
    // that list is still to be filled. One matching port is enough.
    const bool found = std::ranges::any_of(GetDeviceList(), UsesVMwareDriver);
    TcliDebug("DetectLinuxVmWareDriver: returns %d", found);
    return found;
}

int TCLIUpdateCoreDevices() {
    TCLIGetFabricScanningOption();
    // Any value but 1 leaves the topology as it is, and the call still returns success.
    if (CoreGetFabricScanning() == 1) OSSUpdateCoreDevices();
    return kSuccess;
}

}  // namespace mgapi
