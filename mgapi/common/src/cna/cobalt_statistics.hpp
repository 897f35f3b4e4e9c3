// The counters of the Cobalt management processor.
#pragma once

#include <cstdint>

namespace mgapi {

struct SDMDevice;

int GetCobaltStatisticsNSL(SDMDevice* device, int32_t cobaltPort);

}  // namespace mgapi
