// The core device database: one record for each port that the driver exposes, holding the port's open handle.
// It has no lock; it is built and emptied under the management API's access lock.
#pragma once

#include <cstdint>
#include <string>

#include "mgapi/core/device.hpp"

namespace mgapi {

SDMDeviceList& GetDeviceList();

/// Forgets every record without closing its handle.
void InitDeviceList();

/// Appends a copy of the record; -1 when an equal device is already there.
int AddDeviceToDeviceList(const SDMDevice& device);

/// The first record that is the same port (IsSamePort), or that has the port WWN; null when there is none.
SDMDevice* FindDeviceInDeviceList(const SDMDevice& device);
SDMDevice* FindSDMAPIAdapterByWWPN(const support::Wwn& wwpn);

/// Releases what a record holds: its targets, its event registration and its handle. The record stays in its list.
/// Returns 0, or -1 for null.
int DeleteDevice(SDMDevice* device);

/// Deletes every record; returns 0.
int RemoveAllDevicesFromDeviceList();

/// Appends the target; -1 when an equal one is already there.
int AddTargetToTargetList(SDMDevice& device, SDMTarget target);

/// Gives the device a new, empty target list. Copies of the device keep the old targets.
int RemoveAllTargetsFromTargetList(SDMDevice& device);

/// The first target of the port that matches, or null.
SDMTarget* FindTargetInTargetList(SDMDevice& device, const SDMTarget& target);
SDMTarget* FindTargetByWWNNInTargetList(SDMDevice& device, const support::Wwn& wwnn);
SDMTarget* FindTargetByWWNNAndWWPNInTargetList(SDMDevice& device, const support::Wwn& wwnn, const support::Wwn& wwpn);

/// Searches the targets of every port of the database; by port WWN alone when `wwnn` is null.
SDMTarget* FindTargetInTargetListPrim(const support::Wwn* wwnn, const support::Wwn& wwpn);

/// The target's LUN of that number, or null.
SDMLun* FindLunInLunList(SDMTarget& target, uint16_t lunId);

/// Reads an opened port, discovers its targets and adds it to the database. A read that fails is logged and leaves
/// its fields zero. A duplicate is closed and dropped.
void CreateNewSDMDevice(int handle, uint32_t instance);

/// Appends a record for each driver instance that opens; returns 0.
int CoreInitializeDevices();

/// Rebuilds the database, keeping each port's link-down state, and raises an alarm of the given kind; returns 0.
int CoreReinitializeDevices(int coreAlarmType);

/// A hook that does nothing; returns 0.
int CheckAndAddNewTargets(SDMDevice& device);

/// Stores and activates every port's pending target and LUN configuration, then rebuilds. Returns 0 or the first
/// failure; -1 for an empty database.
int ApplyDeviceConfiguration();

/// Asks the driver to put one target in the place of another, then rebuilds (which ends the life of a database
/// record passed as `device`). Returns 0 or -1.
int CoreTargetDeviceReplacement(SDMDevice& device, const support::Wwn& oldWwnn, const support::Wwn& oldWwpn,
                                const PortId& oldPortId, const support::Wwn& newWwnn, const support::Wwn& newWwpn,
                                const PortId& newPortId);

/// The identity of the program that writes flash, which updates record there.
uint8_t CoreGetToolId();
void CoreSetToolId(uint8_t id);
const std::string& CoreGetToolVersion();
void CoreSetToolVersion(uint8_t major, uint8_t minor, uint8_t sub, uint8_t build);

/// Whether a build discovers targets and LUNs: 1 (at first) or 0. Other values are ignored.
uint8_t CoreGetTargestLUNDiscoveryOption();
void CoreSetTargestLUNDiscoveryOption(uint8_t value);

}  // namespace mgapi
