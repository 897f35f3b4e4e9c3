#include "mgapi/common/src/fwconfig/preload.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

int UpdateAdapterFirmwareTableFromFile(SDMDevice*, const std::string&) { return kFeatureUnsupported; }
int SaveAdapterFirmwareTableToFile(SDMDevice*, const std::string&) { return kFeatureUnsupported; }

}  // namespace mgapi
