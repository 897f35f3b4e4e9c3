// The parameters of the diagnostic tests.
#pragma once

namespace mgapi {

/// Empties the list of devices that tests leave out.
void DeleteAllDeviceFromDisableDiagList();

}  // namespace mgapi
