#include "mgapi/common/src/cna/dce_statistics.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

int SampleCnaStatistics(SDMDevice*, std::vector<CnaCounter>&) { return kFailure; }

}  // namespace mgapi
