#include "mgapi/common/src/diag/beacon.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

int UpdateAdapterBeacon(SDMDevice*, uint32_t) { return kBeaconUnsupported; }
int GetAdapterBeaconStatus(SDMDevice*, uint32_t&) { return kBeaconUnsupported; }

}  // namespace mgapi
