#include "mgapi/common/src/nvram/bulk_update.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

int DoGlobalNVRAMUpdateAll(const std::string&) { return kFailure; }

}  // namespace mgapi
