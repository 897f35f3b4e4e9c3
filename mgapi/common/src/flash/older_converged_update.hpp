// Flash updates of the first converged adapters, and the comparison of an adapter's versions with a file's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mgapi/core/device.hpp"
#include "support/bytes.hpp"

namespace mgapi {

struct MultibootVersions;

/// Writes the image file for the pending "all" request. Returns 0, the status of the check that refused the file or of
/// the region that failed, kUpdateFailed when nothing was written, kVpdVersionUpdateFailed when a VPD was not taken by
/// the flash or could not be read back, or kOutOfMemory.
int CNAOptionROMRegionUpdate(SDMDevice* device, const std::string& path, uint16_t disableReset);

/// The regions in the order of writing.
std::vector<uint32_t> InitCNAFlashUpdateSequence();

// These write one region of their function. They return the device library's status, or kAdapterNotFound without a
// device or data and for a region that the pending request does not cover.
SD_UINT32 EthernetUpdateOptionRom(const SDMDevice* device, support::ByteView data, uint32_t region,
                                  uint16_t disableReset);
SD_UINT32 FCUpdateOptionRom(const SDMDevice* device, support::MutableByteView data, uint32_t region,
                            uint16_t disableReset);

// ---- Versions (existing_versions.cpp)

/// Fills those of the Existing fields that the adapter can tell. Returns 0 or a status of the front end.
int GetExistingCNAFlashImageVersions(SDMDevice* device, MultibootVersions& versions);

/// The existing multi-boot version, from the firmware of a 4 Gb or 8 Gb adapter.
int getMBImageVersionInFirmwareFromAdapter(SDMDevice* device, MultibootVersions& versions);

/// Also the version and the build date of the file. Returns 0, a failure of the file, or kLayoutSignatureMismatch.
int GetExistingAndNewFlashImageVersions(SDMDevice* device, const std::string& path, MultibootVersions& versions);

/// Positive when the new multi-boot version sorts behind the existing one; 0 when they are equal, and for null.
int CompareCNAFlashImageVersion(const MultibootVersions* versions);

enum PreUpdateInfo { kImageUnusable = -2, kImageUnreadable = -1, kSameImageVersion = 0, kOtherImageVersion = 1 };
PreUpdateInfo GetFlashImageVersionPreUpdateInfo(SDMDevice* device, const std::string& path,
                                                MultibootVersions& versions);

/// Prints the new versions and returns 0.
int DisplayFlashComponentVersions(const MultibootVersions* versions);
void PrintCNAFlashImageVersionFromAdapter(SDMDevice* device);

}  // namespace mgapi
