#include "mgapi/common/src/monitor/private_statistics.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

int GetAdapterFwPrivateStatsData(SDMDevice*, SFWPRIVATESTATS*) { return kPrivateStatisticsUnreadable; }

}  // namespace mgapi
