// Reads and writes whole flash regions, with retries while the adapter is busy.
#pragma once

#include <cstdint>

#include "mgapi/core/device.hpp"
#include "support/bytes.hpp"

namespace mgapi {

/// Reads the region into `buffer`. Returns 0 (also for a region that the layout lacks), kAdapterNotFound,
/// kRegionInvalid, kLayoutUnreadable or kOutOfMemory.
int getHBAOptionROMInfos(const SDMDevice* device, support::MutableByteView buffer, uint32_t region);

/// Returns 0, kAdapterNotFound, kRegionUnreadable, kRegionInvalid, kLayoutUnreadable or kOutOfMemory.
int GetOptionROMRegionSize(const SDMDevice* device, uint32_t region, uint32_t& size);

/// Writes the region and returns the device library's status.
SD_UINT32 AppUpdateOptionRomEx3(const SDMDevice* device, support::ByteView data, uint32_t region,
                                uint16_t& disableReset);

}  // namespace mgapi
