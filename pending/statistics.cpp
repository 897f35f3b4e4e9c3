#include "mgapi/common/src/monitor/statistics.hpp"

namespace mgapi {

STATEntry* GetHBAStatistics(SDMDevice*) { return nullptr; }

void FreeHBAStatisticList() {}

}  // namespace mgapi
