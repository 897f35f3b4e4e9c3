// The firmware's own counters.
#pragma once

#include "mgapi/core/port_properties.hpp"

namespace mgapi {

/// Returns 0, kFeatureUnsupported, kAdapterNotFound or kPrivateStatisticsUnreadable.
int GetAdapterFwPrivateStatsData(SDMDevice* device, SFWPRIVATESTATS* statistics);

}  // namespace mgapi
