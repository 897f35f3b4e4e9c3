// The settings of a test, on the older front end's console.
#pragma once

#include "mgapi/common/src/diag/parameters.hpp"

namespace mgapi {

/// The settings as configured. `mode` is a DiagMode.
void PrintCurrDiagnosticsParams(const SDMDevice* device, const sDiagnosticsParameter& parameters, int mode);

/// The settings of the pass in progress. For the echo test, a destination that is still zero becomes the attached
/// switch.
void PrintDiagnosticsDataParams(const SDMDevice* device, sDiagnosticsParameter& parameters, int mode);

/// Logs what kind of connection the port has, and returns that as a value of uPortConnectionMode.
uint8_t LogConnectionMode(const char* worker, const SDMDevice& device);

/// One step of a spinner. A negative counter leaves the cursor as it is.
void UpdateProgressIndicator(char& cursor, int counter);

}  // namespace mgapi
