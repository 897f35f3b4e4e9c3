// The read/write buffer test.
#pragma once

namespace mgapi {

/// Empties the result list.
void FreeDiagRWBufferList();

}  // namespace mgapi
