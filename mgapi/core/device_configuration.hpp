// The persistent configuration of a port's targets and LUNs.
#pragma once

#include <cstdint>

namespace mgapi {

struct SDMDevice;

/// Write the pending configuration to the persistent store, and to the driver. Both return 0 or -1.
int SaveDeviceConfiguration(SDMDevice& device);
int SaveLinuxDeviceConfiguration(SDMDevice& device);
int UpdateDeviceConfiguration(SDMDevice& device, uint16_t updateMode);

}  // namespace mgapi
