// What the Cobalt operations share in their messages and reports.
#pragma once

#include <string>

#include "mgapi/common/src/util/report.hpp"

namespace mgapi {

struct SDMDevice;

/// The adapter's description as the reports show it: at most 128 characters.
std::string CobaltAdapterDescription(const SDMDevice& device);
/// "HBA Model ... : <display model>" and "HBA Description ... : <description>".
void PrintCobaltAdapterLines(const SDMDevice& device);
/// The host's name, or "" when it cannot be had; the status of GetHostInformation goes to `status`.
std::string CobaltHostName(int& status);

/// "Unable to find the specified FCoE engine!", as a console line or an XML error document; returns `status`.
int ReportNoFcoeEngine(int status);
/// "Unable to allocate memory for temporary buffer!"; kOutOfMemory.
int ReportNoTemporaryBuffer();
/// "Selected port is not a FCoE engine  (HBA Instance %lu - %s)!"; kAdapterNotFound.
int ReportNotFcoeEngine(const SDMDevice& device);

}  // namespace mgapi
