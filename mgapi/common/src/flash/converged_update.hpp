// Flash updates of the K4K, Tundra and Steppe families.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mgapi/common/src/flash/multiboot_versions.hpp"
#include "mgapi/core/device.hpp"
#include "support/bytes.hpp"

namespace mgapi {

// These write the image file for the pending "all" request. They return 0 (also when only the VPD could not be
// updated), the status of the check that refused the file, or kUpdateFailed when regions are left unwritten.
int CNAK4ORevA0ptionROMRegionUpdate(SDMDevice* device, const std::string& path, uint16_t disableReset);
int CNATundraOptionROMRegionUpdate(SDMDevice* device, const std::string& path, uint16_t disableReset);
int CNASteppeOptionROMRegionUpdate(SDMDevice* device, const std::string& path, uint16_t disableReset);

// Each family's regions in the order of writing, with its VPD regions last.
std::vector<uint32_t> InitK4KFlashUpdateSequence(uint32_t chipRevision);
std::vector<uint32_t> InitTundraPFlashUpdateSequence(uint32_t chipRevision);
std::vector<uint32_t> InitSteppeFlashUpdateSequence(uint32_t chipRevision);

// These write one region and return the device library's status; not activated counts as 0.

/// kFlashUnsupported without a device or data, or for a region that the pending request does not cover.
SD_UINT32 FCUpdateK4KOptionRom(const SDMDevice* device, support::ByteView data, uint32_t region, uint16_t disableReset);
/// For NIC boot code under an "all" request; else kAdapterNotFound.
SD_UINT32 EthernetUpdateK4KOptionRom(const SDMDevice* device, support::ByteView data, uint32_t region,
                                     uint16_t disableReset);
/// Any region, with resets allowed.
SD_UINT32 FCUpdateTundraOptionRom(const SDMDevice* device, support::ByteView data, uint32_t region);

/// Prints the new versions and returns 0.
int DisplayCNAK4KFlashComponentVersions(const MultibootVersions* versions);

}  // namespace mgapi
