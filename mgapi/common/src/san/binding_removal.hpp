// Removing target bindings from the store. Each operation reports its outcome, and returns 0, kAdapterNotFound,
// kPersistentDataUnreadable, kNoBindingData, or kEntryNotFound when nothing was removed.
#pragma once

#include "mgapi/core/device.hpp"

namespace mgapi {

/// Stores the port's bindings without that of the discovered target with this node name.
int UnbindSingleTarget(SDMDevice* device, const support::Wwn& wwnn);
/// Its last step: stores the binding list as it stands.
int UnbindTargetByNodeName(SDMDevice* device);

/// Remove a target from the store of every port; the first only when it is bound on this one.
int removeTargetPersistentDataSpecificTarget3(SDMDevice* device, const support::Wwn& wwnn);
int unbindSpecificTargetPerHBA(SDMDevice* device, const support::Wwn& wwnn);

/// Remove all that is stored for a port: when it has stored targets, and when the store lists it.
int UnbindAllTargetsSpecificHBA(SDMDevice* device);
int UnbindAllTargetsSingleHBA(SDMDevice* device);
int UnbindAllTargetsAllHBAs();

/// Returns the store's own status, without a message about it.
int removeAllTargetPersistentDataSpecificHBA(SDMDevice* device);
int DeleteAllTargetPersistentBindingAllHBAs();

}  // namespace mgapi
