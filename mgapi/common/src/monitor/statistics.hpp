// A port's traffic and error counters.
#pragma once

namespace mgapi {

struct SDMDevice;
struct STATEntry;

/// Samples the port, which also renews its DeviceStatistics. Returns the shared record of the sample, or null.
STATEntry* GetHBAStatistics(SDMDevice* device);

/// Forgets every sample.
void FreeHBAStatisticList();

}  // namespace mgapi
