// The firmware's own counters, and the monitor of lost buffer-to-buffer credits among them.
#pragma once

#include "mgapi/core/port_properties.hpp"

namespace mgapi {

/// Reads the block, after a pause when the port was read in this very second. `statistics` may be null, and is written
/// only on success. Returns 0, kFeatureUnsupported, kAdapterNotFound or kPrivateStatisticsUnreadable.
int GetAdapterFwPrivateStatsData(SDMDevice* device, SFWPRIVATESTATS* statistics);

inline int32_t g_HBAFwPrivateStatsResult = -1;

/// The monitor. Returns the last read's result, kAdapterNotFound, kOptionDisabled or kFileCloseFailed.
int StartAdapterGetBBCRStats(SDMDevice* device);
/// Its starter, which returns g_HBAFwPrivateStatsResult after a run, or the monitor's own failure (see StartMonitor).
int CreateGetBBCreditStatsThread(SDMDevice* device);

void PrintHBABBCRHeader();
void PrintHBABBCreditStats(const SDMDevice& device, int32_t portNumber, const SFWPRIVATESTATS& statistics);

}  // namespace mgapi
