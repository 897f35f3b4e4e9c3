// The update of a Vesper adapter, which goes on running from one image set while the other is written.
#pragma once

#include <string>

#include "mgapi/common/src/flash/image_versions.hpp"
#include "mgapi/core/device.hpp"

namespace mgapi {

/// Writes and verifies the idle set, switches to it and, unless `disableReset`, starts its firmware. Returns 0,
/// kRebootRequired or the status of the step that failed; until the switch the old set stays the one that starts.
/// `primaryOnly` has no effect.
int VesperOnlineFlashUpdate(SDMDevice* device, const std::string& path, uint16_t disableReset, uint32_t primaryOnly);

/// Records the image's versions in the memo block of the idle set. Returns 0, kAdapterNotFound (also for an older
/// chip), kRegionVerifyFailed, or the status of the read or read-back that failed.
int UpdateVesperFlashMemoBlockRegion(SDMDevice* device, const FlashComponentVersion& versions);

}  // namespace mgapi
