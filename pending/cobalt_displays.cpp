#include "mgapi/common/src/cna/cobalt_logs.hpp"
#include "mgapi/common/src/cna/cobalt_statistics.hpp"
#include "mgapi/common/src/cna/dcbx.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {

sCobaltLog* FindLogEntryInCobaltLogTableList(int32_t) { return nullptr; }
int DisplayCobaltLogDataPerLogID(SDMDevice*, int32_t) { return kFailure; }
int GetCobaltStatisticsNSL(SDMDevice*, int32_t) { return kFailure; }
int DisplayCNAGeneralInfo(SDMDevice*, bool, bool) { return kFailure; }
int GetCnaDcbxParametersInfo(SDMDevice*, int, bool, bool) { return kFailure; }

}  // namespace mgapi
