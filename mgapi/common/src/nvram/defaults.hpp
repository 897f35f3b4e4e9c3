// Putting a port's NVRAM back to the factory defaults that its flash holds: inside the BIOS image or, on the 64 Gb
// adapters, in a region for each port. A null device gives kAdapterNotFound unless a comment says otherwise.
#pragma once

#include <cstdint>

#include "support/bytes.hpp"

namespace mgapi {

struct SDMDevice;

/// Restores and reports. Returns 0, kVirtualPortRefused, kImageDoesNotFit, kNvramUnreadable, kOutOfMemory,
/// kDriverUnsupported, kAdapterUnsupported, or kNvramImageInvalid for any other failure.
int RestoreDefaultNVRAM(SDMDevice* device);

/// The same for every port; kNvramImageInvalid when one failed.
int RestoreNVRAMDefaultAllHBAs();

/// The restore itself. kImageDoesNotFit means that the BIOS image has no defaults, or those of another board.
int RestoreNVRAMDefault(SDMDevice* device);

/// From the port's own region. Returns 0, kAdapterUnsupported, kOutOfMemory, a status of the region readers, or
/// kNvramImageInvalid when the region is listed without a size, its image is invalid or it could not be stored.
int RestoreNVRAMDefaultFromFlash(SDMDevice* device);

/// 0 when nothing stands against that, else the reason.
int IsNvramRestoreDefaultFromFlashSupport(const SDMDevice* device);

/// Returns 0, or kSignatureInvalid for an image with a wrong signature or sum.
int ValidateNvramData(const SDMDevice* device, support::ByteView image);

/// The minimum link speed of a 32 Gb port, 0 for any other. Returns 0; -1 for null.
int GetAdapterNvramMinLinkSpeed(const SDMDevice* device, uint32_t& speed);
bool IsFixedDataRate(const SDMDevice* device);

}  // namespace mgapi
