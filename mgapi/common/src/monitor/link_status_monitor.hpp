// The older front end's monitor of the link error counters, with its own options, display and CSV files.
#pragma once

#include <cstdio>
#include <string>

#include "mgapi/common/src/monitor/link_status.hpp"

namespace mgapi {

// AutoPoll, SetRate and LogToFile, by name or alias.
void AddUserDataForLinkStatus(const char* key, const char* value);
/// The value as a number, and as text unless `value` is null; -1 for an unknown key.
int GetLinkStatusUserConfig(const char* key, std::string* value);
void PrintUserDataForLinkStatus();

/// The monitor returns 0 or kAdapterNotFound; its starter that, or -1 when no thread starts.
int StartGetLinkStatus(SDMDevice* device);
int CreateThreadForLinkStatus(SDMDevice* device);

void PrintLinkStatHeader();
void PrintFCoELinkStatHeader();
void PrintLinkStatusResult(const SDMDevice* device, const sLinkStat* list);
void PrintFCoELinkStatusResult(const SDMDevice* device, const sLinkStat* list);

// Each appends the rows of the port, or of the targets; nothing without a file name.
void ExportFcHBALinkStatusResultToCsvFile(const sLinkStat* list, const std::string& fileName);
void ExportFcTargetLinkStatusResultToCsvFile(const sLinkStat* list, const std::string& fileName);
void ExportFcoeHBALinkStatusResultToCsvFile(const sLinkStat* list, const std::string& fileName);
void ExportFcoeTargetLinkStatusResultToCsvFile(const sLinkStat* list, const std::string& fileName);

/// Column heads and every row.
void SaveLinkStatusToLogFile(const sLinkStat* list, FILE* stream);

}  // namespace mgapi
