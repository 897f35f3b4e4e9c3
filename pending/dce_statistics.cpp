#include "mgapi/common/src/cna/dce_statistics.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

int SampleCnaStatistics(SDMDevice*, std::vector<CnaCounter>&) { return kFailure; }

int ValidateCNAStatisticsParamName(const char*) { return -1; }
int ValidateCNAStatisticsParamValue(uint32_t, uint32_t, std::string&) { return -1; }
void AddUserDataForCNAStatistics(const char*, const char*) {}

}  // namespace mgapi
