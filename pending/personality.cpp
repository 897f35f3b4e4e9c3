#include "mgapi/common/src/fwconfig/personality.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

int GetAdapterFeatureMask(SDMDevice*, uint8_t&) { return kFailure; }

}  // namespace mgapi
