#include "mgapi/common/src/fwconfig/mpi_config.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

int UpdateAdapterMpiCfgFromDatFile(SDMDevice*, const std::string&) { return kFeatureUnsupported; }
int SaveAdapterMpiCfgToDatFile(SDMDevice*, const std::string&) { return kFeatureUnsupported; }

}  // namespace mgapi
