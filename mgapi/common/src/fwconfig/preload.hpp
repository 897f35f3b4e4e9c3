// The firmware preload table.
#pragma once

#include <string>

namespace mgapi {

struct SDMDevice;

int UpdateAdapterFirmwareTableFromFile(SDMDevice* device, const std::string& path);
int SaveAdapterFirmwareTableToFile(SDMDevice* device, const std::string& path);

}  // namespace mgapi
