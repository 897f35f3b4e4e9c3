// The chip families by which the commands decide what an adapter supports. They overlap, and they know fewer device
// ids than the management library's own tables do.
#pragma once

#include <mgapi/mgapi.h>

namespace fcplugin {

// Each is false for a chip of another vendor.
bool Is4GAdapter(const MGAPI_CHIPPROPERTY& chip);
bool Is8GAdapter(const MGAPI_CHIPPROPERTY& chip);
bool Is10GAdapter(const MGAPI_CHIPPROPERTY& chip);
bool IsPewterAdapter(const MGAPI_CHIPPROPERTY& chip);
bool IsK4KAdapter(const MGAPI_CHIPPROPERTY& chip);
bool IsTundraAdapter(const MGAPI_CHIPPROPERTY& chip);
bool IsTundraFCAdapter(const MGAPI_CHIPPROPERTY& chip);
bool IsTundraCNAAdapter(const MGAPI_CHIPPROPERTY& chip);
bool IsFerruleAdapter(const MGAPI_CHIPPROPERTY& chip);
bool IsAnvilAdapter(const MGAPI_CHIPPROPERTY& chip);
bool IsVesperAdapter(const MGAPI_CHIPPROPERTY& chip);
/// Goes by the subsystem ids.
bool IsDellAdapter(const MGAPI_CHIPPROPERTY& chip);

/// Ferrule, Anvil or Vesper.
bool IsFerruleOrLater(const MGAPI_CHIPPROPERTY& chip);
/// Those three, or the Fibre Channel kind of Tundra.
bool IsTundraFCOrLater(const MGAPI_CHIPPROPERTY& chip);
/// The 4, 8 and 10 Gb families, to which a fabric can assign neither a WWN nor a boot LUN.
bool LacksFabricAssignment(const MGAPI_CHIPPROPERTY& chip);

}  // namespace fcplugin
