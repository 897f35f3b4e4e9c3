// Shows the stored choice for each LUN. A null device gives kInvalidTargetId where nothing else is said, and a store
// that cannot be read kPersistentDataUnreadable.
#pragma once

#include "mgapi/core/device.hpp"

namespace mgapi {

/// As text only. Prints nothing when either record is null or the store cannot be read.
void DisplaySelectiveLunsThisOneTarget(SDMDevice* device, SDMTarget* target);

/// Returns 0, kInvalidTargetId (no device), kPersistentDataUnreadable, kOutOfMemory, kNoBindingData (nothing stored
/// for the target, or it is not discovered) or kLunNotFound.
int retrieveLunDataSpecificTargetSpecificLun(SDMDevice* device, const support::Wwn& wwnn, const support::Wwn& wwpn,
                                             uint16_t lunId);
/// Returns 0, kAdapterNotFound, kNoBindingData or, in XML mode, kTargetNotFound.
int retrieveLunDataSpecificTarget(SDMDevice* device, const support::Wwn& wwnn, const support::Wwn& wwpn);
/// Returns 0 or kNoBindingData.
int retrieveLunDataAll(SDMDevice* device);

inline constexpr int kLunIsEnabled = 9;
inline constexpr int kLunIsDisabled = 10;

/// Answers with one of those two, with kNoBindingData, or with 0 when the store or the target lacks the LUN.
int retrieveLunDataSpecificTargetSpecificLunOnMenu(SDMDevice* device, const support::Wwn& wwnn,
                                                   const support::Wwn& wwpn, uint16_t lunId);

}  // namespace mgapi
