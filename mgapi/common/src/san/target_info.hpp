// Target lookup and information.
#pragma once

#include "support/wwn.hpp"

namespace mgapi {

struct SDMDevice;
struct SDMTarget;

/// Makes the pending configuration byte of every LUN of the local list its current one.
void CoreInitializeTargets();

/// The details of every target of a port. Returns 0, kAdapterNotFound, kTargetNotFound or kAdapterUnsupported.
int PrintTargetInformation(SDMDevice* device, int option);

}  // namespace mgapi
