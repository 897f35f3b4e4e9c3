// Flash updates of the first converged adapters.
#pragma once

namespace mgapi {

struct SDMDevice;
struct MultibootVersions;

/// Fills those of the Existing fields that the adapter can tell. Returns 0 or a status of the front end.
int GetExistingCNAFlashImageVersions(SDMDevice* device, MultibootVersions& versions);

/// The existing multi-boot version, from the firmware of a 4 Gb or 8 Gb adapter.
int getMBImageVersionInFirmwareFromAdapter(SDMDevice* device, MultibootVersions& versions);

}  // namespace mgapi
