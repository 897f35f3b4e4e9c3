// What other back ends use of the diagnostic calls.
#pragma once

#include <mgapi/nvram.h>

namespace mgapi {

/// Whether the boot settings name a primary or an alternate boot target.
bool NamesBootTarget(const MGAPI_HBAParameters& settings);

}  // namespace mgapi
