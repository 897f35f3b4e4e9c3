// The local device list: the ports that the management API and the front end work on.
//
// It holds copies of the core database's physical ports, each followed by its virtual ports and, for every other
// Saffron port, by an FCoE twin. Adapters are in the order of their serial numbers, their ports in WWPN order.
// Pointers into the list die with a rebuild, which must not run while another thread walks it.
#pragma once

#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

#include "mgapi/core/device.hpp"

namespace mgapi {

SDMDeviceList& GetMyDeviceList();

// ---- Walking the list

/// The Fibre Channel ports that are neither virtual nor an FCoE function.
std::vector<SDMDevice*> PhysicalPorts();

/// Whether two serial numbers name one adapter: they are equal, ignoring case, and not empty. A port that gives no
/// serial number is an adapter of its own: on a host whose serial numbers cannot be read, taking them for one
/// adapter would let an operation on one adapter reach every other.
bool SameAdapter(std::string_view serialNumber, std::string_view other);

/// Every record, of any kind, of the adapter with this serial number (case is ignored), or of this port's adapter.
/// An empty serial number names no adapter, and a port that gives none is an adapter of its own.
std::vector<SDMDevice*> PortsOfAdapter(std::string_view serialNumber);
std::vector<SDMDevice*> PortsOfAdapter(const SDMDevice& port);

/// The records, in the list's order, whose serial number differs, ignoring case, from that of the record before
/// them: the ports of one adapter follow each other. An empty serial number differs from every other.
std::vector<SDMDevice*> FirstPortOfEachAdapter(bool withVirtualPorts);

/// The first record with these names, or null. A Saffron port comes before its twin.
SDMDevice* FindPortByNames(const support::Wwn& wwnn, const support::Wwn& wwpn);

/// The first record that is the same port (IsSamePort), or null.
SDMDevice* FindDeviceInTCLIDeviceList(const SDMDevice& device);

// ---- Building it

/// Held by the builds, the rebuild and the teardowns of the list, and by each pass of the event polling loop (on the
/// menu thread, which takes it first to wait for the first build, or on a worker of its own): that loop is the only
/// walk beside the command thread, as the monitor, beacon and diagnostics workers run while their starter waits.
/// Never held across a sleep or a wait for another thread. The thread that holds it may take it again: a signal's
/// clean-up can interrupt the holder.
std::recursive_mutex& DeviceListLock();

/// 1 from a teardown until the next completed rebuild.
extern uint32_t g_ResourcesDeallocated;

/// Rebuilds the core database, this list and the adapter entry list; returns 0.
int TCLIReinitializeDevices();

/// Rebuilds this list and the adapter entry list from the core database as it is.
void BuildTCLIDevices();

/// Empties the list; returns 0.
int RemoveAllDevicesFromMyDeviceList();

/// Empties the list, the adapter entry list and all else that is kept per port; with `vportOptions` also the user's
/// virtual-port options.
void FreeMyDeviceList(bool vportOptions);

/// Step 1 of a build: the physical ports to keep and their twins, in WWPN order. Leaves lookup entries for them and
/// their virtual ports in the adapter entry list.
SDMDeviceList SortAdapterList(SDMDeviceList& database);

/// Step 2: the same with each port's virtual ports behind it.
SDMDeviceList AddVirtualPortsToAdapterList(const SDMDeviceList& physicalPorts);

/// Step 3: the same in the order of serial numbers. Replaces the lookup entries with the final adapter entries.
SDMDeviceList BuildTCLIDeviceList(SDMDeviceList ports);

/// The order of two records, like strcmp: by WWPN, or by port ID when one is a virtual port of the VMware driver.
/// 0 when either is null.
int FindLocationInList(const SDMDevice* existing, const SDMDevice* added, bool isVMwareDriver);

/// Whether the port, or any port of the core database, runs the VMware driver.
bool UsesVMwareDriver(const SDMDevice& device);
bool DetectLinuxVmWareDriver();

/// Rebuilds the cached fabric topology when fabric scanning is on; returns 0.
int TCLIUpdateCoreDevices();

}  // namespace mgapi
