#include "mgapi/core/device_configuration.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

int SaveDeviceConfiguration(SDMDevice&) { return kFailure; }
int UpdateDeviceConfiguration(SDMDevice&, uint16_t) { return kFailure; }

}  // namespace mgapi
