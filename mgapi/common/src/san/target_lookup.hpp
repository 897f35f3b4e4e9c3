// Finding one of a port's discovered targets. Each lookup gives the first that matches, or null.
#pragma once

#include "mgapi/core/device.hpp"

namespace mgapi {

SDMTarget* FindTargetInTargetListByPortID(SDMDevice* device, const PortId& portId);
SDMTarget* FindTargetInTargetListByWWNN(SDMDevice* device, const support::Wwn& wwnn);
/// Refreshes each target that it looks at.
SDMTarget* FindTargetInTargetListByWWPN(SDMDevice* device, const support::Wwn& wwpn);

/// Reads the properties of the target at this position of the list anew. They stay when the driver fails, or has
/// another target at that position, as it does once the list has dropped one.
SDMTarget& RefreshedTarget(SDMDevice& device, size_t position);

}  // namespace mgapi
