// The HBA parameters that the user of the older front end asked for (User_NVRam_Entry), held against a port.
#pragma once

#include <string_view>

#include "mgapi/common/src/device/device_info.hpp"

namespace mgapi {

/// Applies the first `rows` rows to a record read from the port, and reports a refusal. Returns 0, kAdapterNotFound,
/// kInvalidSetting, kDataRateConflict, or kChangeNotPermitted when no row could be applied. After a failure the
/// record holds the earlier rows.
int UpdateUserNVRAMConfig(SDMDevice* device, HBAParameters& parameters, int rows);

/// The value of the row with this name or alias; -1 when there is none or it was not given.
int32_t SearchUserNVRAMConfig(std::string_view name);

/// Whether a given row differs from the record; false for null.
bool IsConfigChanged(const SDMDevice* device, const HBAParameters& parameters);

/// Whether one of the first `rows` rows takes a reboot, as all but the execution throttle do.
bool CheckForRebootMsg(int rows);

}  // namespace mgapi
