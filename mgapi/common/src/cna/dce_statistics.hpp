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

/// The option's row, or -1.
int ValidateCNAStatisticsParamName(const char* key);
/// Returns 0, or kMonitorInvalidOption with the reason in `message`.
int ValidateCNAStatisticsParamValue(uint32_t row, uint32_t value, std::string& message);
void AddUserDataForCNAStatistics(const char* key, const char* value);

}  // namespace mgapi
