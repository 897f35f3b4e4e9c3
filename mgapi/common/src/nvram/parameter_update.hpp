// Writing the user's HBA parameters (user_settings.hpp) to one port or to all, with a report of the outcome.
#pragma once

#include "mgapi/core/device.hpp"

namespace mgapi {

/// Returns 0, kAdapterNotFound, kFeatureUnsupported, kNvramUnreadable, kNvramWriteFailed or the status of
/// UpdateUserNVRAMConfig.
int SetAdapterNVRAM(SDMDevice* device, NVRAMUPDATETYPE mode);

/// Returns the last failure. A port that refuses the settings is passed over, and counts only when no port took them.
int SetAllAdapterNVRAM(NVRAMUPDATETYPE mode);

}  // namespace mgapi
