// The HBA parameters that the user named on the older front end's command line.
#pragma once

#include "mgapi/common/src/device/device_info.hpp"

namespace mgapi {

/// Checks the settings against the adapter and applies them to the record. Returns 0 or a reported failure.
int UpdateUserNVRAMConfig(SDMDevice* device, HBAParameters& parameters);

}  // namespace mgapi
