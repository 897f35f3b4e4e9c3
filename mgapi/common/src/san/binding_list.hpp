// Target binding lists.
#pragma once

namespace mgapi {

/// Empties the list of persistent devices.
void FreePersistentDeviceList();

}  // namespace mgapi
