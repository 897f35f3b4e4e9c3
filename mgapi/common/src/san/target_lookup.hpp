// Finding one of a port's discovered targets. Each lookup gives the first that matches, or null.
#pragma once

#include "mgapi/core/device.hpp"

namespace mgapi {

SDMTarget* FindTargetInTargetListByPortID(SDMDevice* device, const PortId& portId);
SDMTarget* FindTargetInTargetListByWWNN(SDMDevice* device, const support::Wwn& wwnn);
/// Refreshes each target that it looks at.
SDMTarget* FindTargetInTargetListByWWPN(SDMDevice* device, const support::Wwn& wwpn);

/// The port's target with the same names and address as the given one.
SDMTarget* FindTargetInSpecificHBA(SDMDevice* device, const SDMTarget& target);
/// The first whose first LUN is 0. A target without LUNs ends the search.
SDMTarget* FindFirstTargetFromDevice(SDMDevice* device);

/// The lookups by port WWN and by port id, which report a target that is not found.
SDMTarget* FindTargetOrReport(SDMDevice& device, const support::Wwn& wwpn);
SDMTarget* FindTargetOrReport(SDMDevice& device, const PortId& portId);

// ---- Across the local device list

SDMTarget* FindTargetInAllDeviceList(const support::Wwn& wwpn);
/// As the last port that sees it has it.
SDMTarget* FindTarget(const support::Wwn& wwnn, const support::Wwn& wwpn);
/// The local record of the same port, if it holds the target.
SDMDevice* FindWhichHBAConnected(const SDMDevice* device, const SDMTarget* target);
size_t GetTotalTargetCount();

// ---- One port's targets. Null gives 0 or false.

size_t GetDiscTargetCount(const SDMDevice* device);
uint16_t GetCurrentTargetID(const SDMTarget* target);
bool IsNvmeTarget(const SDMTarget* target);
/// Whether the secure-port entry in the record is this target's own.
bool HasSecurePortEntry(const SDMTarget& target);

/// Gives the target at this position of the list the properties that the driver has at the same position, and
/// returns the SD status. They stay when the driver fails.
SD_UINT32 RefreshTarget(SDMDevice& device, size_t position);
SDMTarget& RefreshedTarget(SDMDevice& device, size_t position);

}  // namespace mgapi
