// The older front end's reports on adapters.
#pragma once

namespace mgapi {

struct SDMDevice;

/// The lines that name a port and its link state; nothing for null.
void PrintHBAHeader(const SDMDevice* device);

}  // namespace mgapi
