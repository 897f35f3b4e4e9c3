#include "mgapi/common/src/xml/statistics_reports.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

int XML_EmitHBAStatisticsResult(SDMDevice*, const STATEntry*, bool, bool) { return kFailure; }
int XML_EmitLinkStatusResult(SDMDevice*, const MGAPI_LinkStat*, bool, bool) { return kFailure; }
int XML_EmitFCoELinkStatusResult(SDMDevice*, const MGAPI_LinkStat*, bool, bool) { return kFailure; }
int XML_EmitSANCongestionV2StatsResult(SDMDevice*, const MGAPI_SANCONGMGMTV2*, bool, bool) { return kFailure; }

}  // namespace mgapi
