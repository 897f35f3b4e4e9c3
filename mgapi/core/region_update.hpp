// Writing flash regions, image-status records and NVRAM. Results are core codes.
#pragma once

#include <cvsdm/sd_api.h>

#include <cstdint>

#include "support/bytes.hpp"

namespace mgapi {

struct SDMDevice;

/// Writes a region, waiting out a reset for up to five minutes. Sets `disableReset` when the device library says
/// that the data is stored but not activated. Returns 0, kCoreReadBackMismatch when the device library found the
/// region different from what was sent, or -1.
int CoreUpdateOptionRomEx(const SDMDevice* device, support::ByteView data, uint32_t region, bool& disableReset);

/// 0 when the region reads back as `expected`; -1 for null, kCoreOutOfMemory without room for the region,
/// kCoreReadBackMismatch, or kCoreRegionReadFailed (also when the sizes differ).
int CoreCheckOptionRomData(const SDMDevice* device, uint32_t region, uint32_t regionSize, support::ByteView expected);

/// Makes the inactive image set the active one. With `readRegions`, `regions` is first read from the adapter. The new
/// record is written first, so an interruption always leaves one set marked.
int CoreUpdateImageStatus(const SDMDevice* device, SD_ACTIVE_REGIONS& regions, bool readRegions);

/// Switches one configuration area of a 64 Gb adapter to its other copy: the lowest kAux bit of `request`, or the
/// board configuration when there is none.
int CoreUpdateAuxImageStatus(const SDMDevice* device, SD_ACTIVE_REGIONS& regions, bool readRegions, uint32_t request);

/// Whether the image has the NVRAM signature and sums to 0; false for null.
bool CoreIsValidNvram(const SDMDevice* device, support::ByteView image);

/// Stores a valid image as it is, with nothing of the port's carried over, and with `activate` starts it.
int CoreUpdateNVRam(const SDMDevice* device, support::MutableByteView image, bool activate);

}  // namespace mgapi
