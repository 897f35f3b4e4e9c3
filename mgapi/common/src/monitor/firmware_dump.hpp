// Saving firmware dumps for the older front end. A dump is always appended to its file.
#pragma once

#include <cstdint>
#include <string>

namespace mgapi {

struct SDMDevice;

/// Fetches the dump and reports nothing. Returns 0, kAdapterNotFound, kAdapterUnsupported, a device-library status
/// (SD_ERR_ADAPTER_NOT_READY when there is no dump) or a core result (-1 when the file cannot be written).
int GetAdapterFirmwareDump(SDMDevice* device, uint32_t dumpType, const std::string& fileName);

/// One port's dump, with a report. Returns 0, kVirtualPortRefused, kAdapterUnsupported or one of the kDump codes
/// (kDumpFailed for null).
int GetAdapterPortFirmwareDump(SDMDevice* device, uint32_t dumpType, const std::string& fileName);
int GetAdapterPortFirmwareDumpRaw(SDMDevice* device, const std::string& fileName);

/// The dumps of every physical port of the adapter. Returns the result of the last port that failed, else that of the
/// last port; a port that merely has no dump, or no dump that it supports, is no failure.
int GetAdapterFirmwareDumpAll(SDMDevice* device, uint32_t dumpType, const std::string& fileName);

// No dump can be forced. These say so and return kDumpUnsupported, and kMpiDumpNotForced or kAdapterNotFound.
int ForceAdapterFirmwareDump(SDMDevice* device);
int ForceAdapterMpiFwDump(SDMDevice* device);

/// The management processor's dump, through this port or through the adapter's first port that has one. They return 0,
/// kAdapterNotFound, kAdapterUnsupported (the first only), kOutOfMemory, kMpiDumpUnavailable or kMpiDumpNotRetrieved.
int GetAdapterMpiFwDump(SDMDevice* device, const std::string& fileName);
int GetAdapterMpiFwDumpAll(SDMDevice* device, const std::string& fileName);

}  // namespace mgapi
