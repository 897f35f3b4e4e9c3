// Target binding lists.
#pragma once

namespace mgapi {

/// Where an item of a list came from.
enum ADD_TYPE { ADD_FROM_COMMAND_LINE = 0, ADD_FROM_PERSISTENT_STORAGE = 1 };

/// Empties the list of persistent devices.
void FreePersistentDeviceList();

}  // namespace mgapi
