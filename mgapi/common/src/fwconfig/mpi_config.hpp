// The configuration table of the management processor.
#pragma once

#include <string>

namespace mgapi {

struct SDMDevice;

int UpdateAdapterMpiCfgFromDatFile(SDMDevice* device, const std::string& path);
int SaveAdapterMpiCfgToDatFile(SDMDevice* device, const std::string& path);

}  // namespace mgapi
