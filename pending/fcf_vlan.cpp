#include "mgapi/common/src/nvram/fcf_vlan.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

int getFCFPrimVLANConfig(SDMDevice*, int32_t&, uint8_t&) { return kFailure; }
int SetFCFPrimaryVLanIdSettings(SDMDevice*) { return kFailure; }

}  // namespace mgapi
