// The older front end's reports on adapters.
#pragma once

#include <cstdio>

namespace mgapi {

struct SDMDevice;

/// The lines that name a port and its link state; nothing for null.
void PrintHBAHeader(const SDMDevice* device);

/// Writes the comment lines that name the host and the port at the top of a saved file; to standard output when the
/// stream is null. Returns the host query's status, or -1 for a null device.
int DisplayAdapterHostInfo(const SDMDevice* device, FILE* stream);

}  // namespace mgapi
