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

}  // namespace mgapi
