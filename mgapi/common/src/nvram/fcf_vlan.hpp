// A converged port's primary FCF VLAN.
#pragma once

#include <cstdint>

namespace mgapi {

struct SDMDevice;

int getFCFPrimVLANConfig(SDMDevice* device, int32_t& vlanId, uint8_t& flags);
int SetFCFPrimaryVLanIdSettings(SDMDevice* device);

}  // namespace mgapi
