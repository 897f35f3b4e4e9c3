#include "mgapi/common/src/flash/older_converged_update.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

int GetExistingCNAFlashImageVersions(SDMDevice*, MultibootVersions&) { return kFeatureUnsupported; }

int getMBImageVersionInFirmwareFromAdapter(SDMDevice*, MultibootVersions&) { return kFailure; }

}  // namespace mgapi
