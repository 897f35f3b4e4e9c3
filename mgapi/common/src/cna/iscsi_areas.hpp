// The flash areas of a converged adapter's iSCSI function.
#pragma once

#include <cstdint>

namespace mgapi {

struct SDMDevice;

/// The port's iSCSI boot mode, 0 when it does not boot so. Returns 0, or a failure with `bootMode` unchanged.
int GetiSCSIBootConfigInfo(SDMDevice* device, uint8_t& bootMode);

}  // namespace mgapi
