// Quality of service of virtual ports.
#pragma once

#include <cstdint>

namespace mgapi {

struct SDMDevice;

/// Whether the port's virtual ports use more than one QoS type.
bool DetectQoSTypeInconsistenciesPerHBA(SDMDevice* device);

/// Keeps the bandwidth shares of a port's virtual ports within 100 percent. Returns 0; 8 for null.
int AddjustVirtualPortsQoS(SDMDevice* device);

/// A share of the port's line rate in Gb/s.
float PercentageToSpeed(int16_t percentage, uint32_t portSpeed);

}  // namespace mgapi
