// Binds the flash-update engine to the converged adapters that this library manages.
#pragma once

namespace mgapi {

/// Registers the callbacks for their device ids. A second call changes nothing.
void fcCVFUInit();

}  // namespace mgapi
