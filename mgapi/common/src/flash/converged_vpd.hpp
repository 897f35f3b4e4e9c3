// Writes the versions of a new image into the VPD regions of an adapter's flash. `size` is the region's, and
// `written`, unless null, receives what was written. Every write is read back; the device library makes once more one
// that the driver refused. Besides what they name, these return 0, kAdapterNotFound, kVpdBlank, kVpdCorrupted (the
// region held no VPD to update), the status of the keyword's update, or the device library's status of the last
// write (SD_ERR_DATA_COMPARE when it did not hold). IsVpdUnrecorded tells the failures that leave the old versions.
#pragma once

#include <cstdint>

#include "mgapi/common/src/flash/multiboot_versions.hpp"
#include "support/bytes.hpp"

namespace mgapi {

struct SDMDevice;

// K4K and later. A region code that is not a VPD region's, or a region that cannot be read within 90 seconds, gives
// kRegionUnreadable; a blank VPD gives kVpdBlank and one without its tags kVpdCorrupted.

/// Whether the region holds a VPD that can be updated.
int CheckForValidVpdRegion(const SDMDevice* device, uint32_t region, uint32_t size);
/// Sets the image's version and reads the region back. kVpdKeywordWriteFailed is for "VV".
int UpdateK4KVpdRegion(const SDMDevice* device, const MultibootVersions& versions, uint32_t region, uint32_t size,
                       support::Bytes* written, uint16_t disableReset);
/// That for the NIC's region.
int UpdateAndRestoreK4KVPD(const SDMDevice* device, const MultibootVersions& versions, uint32_t size,
                           uint16_t disableReset);
/// That for any region; a blank one gives 0.
int UpdateAndRestoreTundraFcVPD(const SDMDevice* device, const MultibootVersions& versions, uint32_t size,
                                uint32_t region, uint16_t disableReset);

/// Whether a status of these says that the region may still hold the versions before: the flash did not take the new
/// VPD, or a region that the layout lists could not be read (kRegionUnreadable, kRegionInvalid, kLayoutUnreadable). A
/// VPD that was not there to be updated is not: a blank one, one without its tags, or a region that the layout lacks.
bool IsVpdUnrecorded(int status);

/// The VPD status of the last update that stored one.
void UpdateVpdRetCode(int32_t status);
int32_t GetVpdUpdateRetCode();

// The first converged adapters. A region that cannot be read gives kRegionInvalid, a layout that cannot be read
// kLayoutUnreadable; one that the layout lacks reads as blank.

/// Sets the versions of boot code, firmware and image. Another region than the two FC ones gives kRegionUnreadable.
int UpdateFCVpdRegion(const SDMDevice* device, const MultibootVersions& versions, uint32_t region, uint32_t size,
                      support::Bytes* written, uint16_t disableReset);
/// Sets the version of the image. Another region than the two NIC ones gives kWrongRegion.
int UpdateNicVpdRegion(const SDMDevice* device, support::ByteView image, uint32_t region, uint32_t size,
                       support::Bytes* written, uint16_t disableReset);

// These update both ports' copies, and rebuild a damaged one from the other. A copy that could not be read, or that
// the flash did not take, decides the status even when the other held no VPD.
int UpdateAndRestoreFCVpds(const SDMDevice* device, const MultibootVersions& versions, uint32_t size,
                           uint16_t disableReset);
int UpdateAndRestoreNicVpds(const SDMDevice* device, support::ByteView image, uint32_t size, uint16_t disableReset);

}  // namespace mgapi
