// The link error counters of a port and its targets. For one thread at a time.
#pragma once

#include <mgapi/sensors.h>

#include <cstdint>

#include "support/clock.hpp"

namespace mgapi {

struct SDMDevice;

using sLinkStat = MGAPI_LinkStat;
using LinkStatList = PMGAPI_LinkStatList;

/// The number of the monitor's poll. The first one stores the baselines.
inline int32_t g_iRunCount = 1;
/// Counts are shown against the baselines, and as 0 without one.
inline bool g_bResetStat = false;
/// For the next read only: counts are shown against the baselines; new baselines are stored.
inline bool g_bRefreshCurrent = false;
inline bool g_bRefreshTotal = false;
/// Ends the monitor. While it is raised a read leaves the targets out.
extern support::StopSignal g_bStopLinkStatus;

/// One record for the port, then one for each target; null when memory runs out. A null device gives one record whose
/// status is kAdapterNotFound.
LinkStatList GetLinkStatus(SDMDevice* device);
LinkStatList GetFCoELinkStatus(SDMDevice* device);

/// Records without counts for the port and for each target that answers; null as above, and for a null device.
LinkStatList ResetCurrentLinkStatus(SDMDevice* device);

/// Accepts null.
void FreeLinkStatusResultList(LinkStatList list);

/// Whether it is the port's own record.
bool IsAdapterRecord(const sLinkStat& record);

// The baselines.

/// Stores a copy. Returns 0, or 5 for null.
int AddLinkStatusToLinkStatusList(const sLinkStat* record);
/// The first with the record's port id and names, or null.
const sLinkStat* FindDeviceInLinkStatusList(const sLinkStat& record);
void DeleteAllDevicesInLinkStatusList();

// Each of the resets returns 0, kAdapterNotFound or the status named.

/// Clears the driver's statistics of the port; kCounterResetFailed.
int ResetLinkStatus(SDMDevice* device);
/// Clears the firmware's counters that `option` names (SD_PRIV_STATS_CLEAR_*); kFirmwareCounterResetFailed.
int ResetFwPrivStatsCounters(const SDMDevice* device, uint16_t option);
/// Clears the firmware's link counters and reports it; kCounterResetFailed.
int ResetLinkStatusCounters(SDMDevice* device);

}  // namespace mgapi
