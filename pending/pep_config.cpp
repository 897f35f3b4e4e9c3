#include "mgapi/common/src/fwconfig/pep_config.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

int UpdateAdapterPEPBoardConfigFromFile(SDMDevice*, const std::string&, bool, uint32_t) { return kFeatureUnsupported; }

}  // namespace mgapi
