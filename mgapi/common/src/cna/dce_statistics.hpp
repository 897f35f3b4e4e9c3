// The Ethernet counters of a converged port.
#pragma once

#include <cstdint>

#include <string>

#include <vector>

namespace mgapi {

struct SDMDevice;

struct CnaCounter {
    std::string Name;
    uint64_t Value;
};

/// One sample of DCE_64BitStatTable, decoded and sorted. Returns the status of GetCnaStatisticsInfo.
int SampleCnaStatistics(SDMDevice* device, std::vector<CnaCounter>& counters);

}  // namespace mgapi
