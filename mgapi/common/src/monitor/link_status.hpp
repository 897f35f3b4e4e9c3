// The link error counters of a port and its targets.
#pragma once

#include <mgapi/sensors.h>

#include <cstdint>

namespace mgapi {

struct SDMDevice;

using sLinkStat = MGAPI_LinkStat;
using LinkStatList = PMGAPI_LinkStatList;

/// One record for the port, then one for each target; null when memory runs out.
LinkStatList GetLinkStatus(SDMDevice* device);
LinkStatList GetFCoELinkStatus(SDMDevice* device);

/// Accepts null.
void FreeLinkStatusResultList(LinkStatList list);

/// Clears the firmware's counters. Returns 0, kAdapterNotFound or kCounterResetFailed.
int ResetLinkStatusCounters(SDMDevice* device);

/// Empties the list of monitored devices.
void DeleteAllDevicesInLinkStatusList();

/// Clears the firmware's counters that `option` names (SD_PRIV_STATS_CLEAR_*).
int ResetFwPrivStatsCounters(const SDMDevice* device, uint16_t option);

}  // namespace mgapi
