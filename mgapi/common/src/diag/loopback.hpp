// The loopback test.
#pragma once

namespace mgapi {

/// Empties the result list.
void FreeDiagLoopBackList();

}  // namespace mgapi
