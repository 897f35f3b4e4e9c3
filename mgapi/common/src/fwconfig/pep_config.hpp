// The PEP board configuration.
#pragma once

#include <cstdint>
#include <string>

namespace mgapi {

struct SDMDevice;

int UpdateAdapterPEPBoardConfigFromFile(SDMDevice* device, const std::string& path, bool allPorts,
                                        uint32_t adapterType);

}  // namespace mgapi
