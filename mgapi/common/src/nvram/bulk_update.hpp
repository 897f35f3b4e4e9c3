// NVRAM updates of every port, of an adapter's global NVRAM, and from a port's own template.
#pragma once

#include <string>

namespace mgapi {

struct SDMDevice;

// The first two report each port and go on after a failure. They return 0 when some port was updated or there was
// nothing to do, kAdapterNotFound without ports, else the last failure.

/// Serves the 8 Gb adapters. Ends at once with kFlashTypeUnsupported for one that takes no flash updates, and with
/// kRegionUnreadable for one without the region.
int DoGlobalNVRAMUpdateAll(const std::string& fileName);

int DoRawNVRAMUpdateAll(const std::string& fileName);

/// Reports the outcome. Returns 0, kAdapterNotFound, kVirtualPortRefused, kFeatureUnsupported, kWrongDataFile (also
/// for another chip), kRegionUnreadable, a status of updateGlobalNvramBuffer or an SD status.
int UpdateAdapterGlobalNVRAMFromFile(SDMDevice* device, const std::string& fileName);

/// Writes the values of the port's template, whose path it gives. Returns 0, kAdapterNotFound, kFeatureUnsupported,
/// or a status of getFileSize, updateNvramBuffer or updateNVRam.
int LoadNVRAMDefaultToSpecificHBA(SDMDevice* device, std::string& templatePath);

}  // namespace mgapi
