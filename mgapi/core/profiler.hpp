// Logs the entry, the exit and the duration of the management API's calls. Each thread has its own stack of calls.
#pragma once

#include <cstdint>

namespace mgapi {

void ProfilerEnterFunction(const char* name);
/// Closes the newest open call of that name, discarding any opened after it.
void ProfilerExitFunction(const char* name);
/// The same, with the call's status in the line.
void ProfilerExitFunction2(const char* name, int32_t status);

}  // namespace mgapi
