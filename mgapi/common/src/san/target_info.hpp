// Target lookup and information.
#pragma once

namespace mgapi {

/// Makes the pending configuration byte of every LUN of the local list its current one.
void CoreInitializeTargets();

}  // namespace mgapi
