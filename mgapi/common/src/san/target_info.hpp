// Target lookup and information.
#pragma once

#include "support/wwn.hpp"

namespace mgapi {

struct SDMDevice;
struct SDMTarget;

/// Makes the pending configuration byte of every LUN of the local list its current one.
void CoreInitializeTargets();

/// The port's first target of that name, or null. Each target on the way is read afresh from the driver.
SDMTarget* FindTargetInTargetListByWWPN(SDMDevice* device, const support::Wwn& wwpn);

/// The target at a position of the list, after it took on what the driver reports for that index, if anything.
SDMTarget& RefreshedTarget(SDMDevice& port, size_t position);

}  // namespace mgapi
