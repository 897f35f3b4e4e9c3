// Rewrites the option-ROM headers of the boot code in an adapter's flash for the adapter's current identity.
#pragma once

#include "mgapi/core/device.hpp"

namespace mgapi {

/// Repairs the boot code that the adapter runs from; nothing is activated. Returns 0, -1 for no device,
/// kVirtualPortRefused, kUpdateFailed, or the status of the read or header update that failed.
int FixAdapterOptionRomBootCode(const SDMDevice* device);

/// Repairs every adapter through its first port. Returns 0, kAdapterNotFound without any, or the last failure.
int FixAllAdaptersOptionRomBootCode();

}  // namespace mgapi
