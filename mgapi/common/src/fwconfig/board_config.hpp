// The FC board configuration.
#pragma once

#include <string>

namespace mgapi {

struct SDMDevice;

int UpdateAdapterSerdesRegionFromFile(SDMDevice* device, const std::string& path);
int SaveAdapterSerdesRegionToFile(SDMDevice* device, const std::string& path);

}  // namespace mgapi
