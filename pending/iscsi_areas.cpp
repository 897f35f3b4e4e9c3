#include "mgapi/common/src/cna/iscsi_areas.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

int GetiSCSIBootConfigInfo(SDMDevice*, uint8_t&) { return kAdapterUnsupported; }

}  // namespace mgapi
