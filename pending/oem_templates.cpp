#include "mgapi/common/src/nvram/oem_templates.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

int LoadHBAParametersFromTemplateFile(SDMDevice*, uint32_t) { return kFeatureUnsupported; }

}  // namespace mgapi
