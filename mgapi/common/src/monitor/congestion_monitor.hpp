// The older front end's monitors of the congestion counters.
#pragma once

#include <cstdio>

#include "mgapi/common/src/monitor/congestion.hpp"

namespace mgapi {

/// One monitor for each generation. They return 0, kFileCloseFailed, kFeatureUnsupported, kAdapterNotFound,
/// kDriverUnsupported or (the first only) kCongestionUnavailable; a failed read is not a failure of the monitor.
int SANCongMgmtV2Statistics(SDMDevice* device);
int SANCongMgmtStatistics(SDMDevice* device);

/// Prints the port's names and congestion state, for which it renews DevicePortProperty. Nothing for null or without
/// `show`.
void DisplayAdapterPortScmrStats(SDMDevice* device, bool show);

/// That, and the counters of every entry. Nothing for a null list.
void PrintSANCongestionV2Stats(SDMDevice* device, const SANCONGMGMTV2* list);
void PrintSANCongestionStats(SDMDevice* device, const SANCONGMGMT* list);

/// One row for each entry. Nothing without both streams, or when the fabric has no congestion management.
void ExportSANCongestionV2StatsToCSVFile(FILE* portStream, FILE* targetStream, const SANCONGMGMTV2* list);

}  // namespace mgapi
