// OEM templates.
#pragma once

#include <cstdint>
#include <string>

namespace mgapi {

struct SDMDevice;

int LoadHBAParametersFromTemplateFile(SDMDevice* device, uint32_t oemType);

}  // namespace mgapi
