// The driver's table of QoS levels for the LUNs of each target, and its copy in flash.
// All return 0, -1 for null, or kCoreNotSupported while the driver has the feature switched off.
#pragma once

#include <cstdint>

#include <cvsdm/sd_api.h>

namespace mgapi {

struct SDMDevice;

using LUN_QOS = SD_LUN_QOS;

int CoreIsLunQoSEnable(const SDMDevice* device);

/// Fills in the levels of the target that the record names; -1 when the driver fails. An answer for another target
/// leaves the record as it was and gives 0, which only `filled` tells.
int CoreGetTargetLunQoSData(const SDMDevice* device, LUN_QOS& table, bool* filled = nullptr);

/// Replaces them; -1 when the driver fails or does not know the target.
int CoreSetTargetLunQoSConfig(const SDMDevice* device, const LUN_QOS& table);

/// Writes the tables of all the port's targets to the flash area of that hardware port. Also returns
/// kCoreOutOfMemory, kCoreRegionReadFailed, kCoreRegionWriteFailed, and -1 for more targets than the area holds.
int CoreSaveTargetLunQoSConfig(const SDMDevice* device, int hardwarePort);

}  // namespace mgapi
