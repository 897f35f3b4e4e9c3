// An adapter's personality: Fibre Channel or converged.
#pragma once

#include <cstdint>

namespace mgapi {

struct SDMDevice;

/// The two feature bits of the board; 2 allows a change of personality. Returns 0 or a status.
int GetAdapterFeatureMask(SDMDevice* device, uint8_t& mask);

}  // namespace mgapi
