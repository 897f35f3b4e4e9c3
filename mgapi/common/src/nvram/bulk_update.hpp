// NVRAM updates of many ports.
#pragma once

#include <string>

namespace mgapi {

int DoGlobalNVRAMUpdateAll(const std::string& fileName);

}  // namespace mgapi
