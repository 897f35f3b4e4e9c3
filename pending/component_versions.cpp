#include "mgapi/common/src/flash/component_versions.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

int RetrieveFirmwareMBImageVersionFromAdapter(SDMDevice*, std::string&) { return kFeatureUnsupported; }

}  // namespace mgapi
