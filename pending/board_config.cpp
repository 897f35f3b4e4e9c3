#include "mgapi/common/src/fwconfig/board_config.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

int UpdateAdapterSerdesRegionFromFile(SDMDevice*, const std::string&) { return kFeatureUnsupported; }
int SaveAdapterSerdesRegionToFile(SDMDevice*, const std::string&) { return kFeatureUnsupported; }

}  // namespace mgapi
