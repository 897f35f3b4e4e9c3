// Putting a port's NVRAM back to the factory defaults in its flash.
#pragma once

#include <string>

namespace mgapi {

struct SDMDevice;

int RestoreDefaultNVRAM(SDMDevice* device);

}  // namespace mgapi
