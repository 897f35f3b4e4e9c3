// The targets chosen for a beacon or link-speed request.
#pragma once

namespace mgapi {

/// Empties the list.
void FreeBeaconTargetList();

}  // namespace mgapi
