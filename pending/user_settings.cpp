#include "mgapi/common/src/nvram/user_settings.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

int UpdateUserNVRAMConfig(SDMDevice*, HBAParameters&) { return kFeatureUnsupported; }

}  // namespace mgapi
