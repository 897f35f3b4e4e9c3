// XML reports of the monitors' readings. A reading may be null; a null device gives kAdapterNotFound.
#pragma once

#include <mgapi/congestion.h>
#include <mgapi/sensors.h>

namespace mgapi {

struct SDMDevice;
struct STATEntry;

/// Returns the sample's status, or -1 without one.
int XML_EmitHBAStatisticsResult(SDMDevice* device, const STATEntry* sample, bool withMainHeader, bool withHbaHeader);
int XML_2_EmitHBAStatisticsResult(SDMDevice* device, const STATEntry* sample, bool withMainHeader, bool withHbaHeader);

// These return 0.
int XML_EmitLinkStatusResult(SDMDevice* device, const MGAPI_LinkStat* list, bool withMainHeader, bool withHbaHeader);
int XML_2_EmitLinkStatusResult(SDMDevice* device, const MGAPI_LinkStat* list, bool withMainHeader, bool withHbaHeader);
int XML_EmitFCoELinkStatusResult(SDMDevice* device, const MGAPI_LinkStat* list, bool withMainHeader,
                                 bool withHbaHeader);
int XML_EmitSANCongestionV2StatsResult(SDMDevice* device, const MGAPI_SANCONGMGMTV2* list, bool withMainHeader,
                                       bool withHbaHeader);

}  // namespace mgapi
