#include "mgapi/common/src/nvram/defaults.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

int RestoreDefaultNVRAM(SDMDevice*) { return kFeatureUnsupported; }

}  // namespace mgapi
