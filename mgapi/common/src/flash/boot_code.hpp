// The versions of the boot code in an image or in flash, and each family's check of a boot-code component.
#pragma once

#include <cstdint>

#include "mgapi/common/src/flash/boot_versions.hpp"

namespace mgapi {

// These record the versions of a chain in the fields of the function with that PCI device id. They return 0,
// kBootImageUnknown, kBootChainBroken, or kBootFunctionUnknown for a device id that is not of the reader's family.
int GetImageVersions(support::ByteView chain, MultibootVersions& versions, uint16_t deviceId);
int GetK4KImageVersions(support::ByteView chain, MultibootVersions& versions, uint16_t deviceId);
int GetTundraImageVersions(support::ByteView chain, MultibootVersions& versions, uint16_t deviceId);
int GetSteppeImageVersions(support::ByteView chain, MultibootVersions& versions, uint16_t deviceId);
int GetAnvilImageVersions(support::ByteView chain, MultibootVersions& versions, uint16_t deviceId);
int GetImageBootCodesVersion(support::ByteView chain, FlashComponentVersion& versions, uint16_t deviceId);

/// Records what it can of the row's chain, and always passes.
bool GetFCBootCodeVersion(support::ByteView image, const ILT_Region_t& row, uint16_t deviceId,
                          FlashComponentVersion& versions);

// Whether the row's chain is fit for the function; its versions are recorded. On K4K and the older converged chips a
// flash layout table locator must follow the chain.
bool ValidateNICBootCode(support::ByteView image, const ILT_Region_t& row, uint16_t deviceId,
                         MultibootVersions& versions);
bool ValidateFCoEBootCode(support::ByteView image, const ILT_Region_t& row, uint16_t deviceId,
                          MultibootVersions& versions);
bool ValidateK4KNICBootCode(support::ByteView image, const ILT_Region_t& row, uint16_t deviceId,
                            MultibootVersions& versions);
bool ValidateK4KiSCSIBootCode(support::ByteView image, const ILT_Region_t& row, uint16_t deviceId,
                              MultibootVersions& versions);
bool ValidateK4KFCoEBootCode(support::ByteView image, const ILT_Region_t& row, uint16_t deviceId,
                             MultibootVersions& versions);
bool ValidateTundraNICBootCode(support::ByteView image, const ILT_Region_t& row, uint16_t deviceId,
                               MultibootVersions& versions);
bool ValidateTundraiSCSIBootCode(support::ByteView image, const ILT_Region_t& row, uint16_t deviceId,
                                 MultibootVersions& versions);
bool ValidateTundraFCoEBootCode(support::ByteView image, const ILT_Region_t& row, uint16_t deviceId,
                                MultibootVersions& versions);
bool ValidateTundraFCBootCode(support::ByteView image, const ILT_Region_t& row, uint16_t deviceId,
                              MultibootVersions& versions);
bool ValidateSteppeNICBootCode(support::ByteView image, const ILT_Region_t& row, uint16_t deviceId,
                               MultibootVersions& versions);
bool ValidateSteppeiSCSIBootCode(support::ByteView image, const ILT_Region_t& row, uint16_t deviceId,
                                 MultibootVersions& versions);
bool ValidateSteppeFCoEBootCode(support::ByteView image, const ILT_Region_t& row, uint16_t deviceId,
                                MultibootVersions& versions);
bool ValidateAnvilFCBootCode(support::ByteView image, const ILT_Region_t& row, uint16_t deviceId,
                             MultibootVersions& versions);
bool ValidateVesperFCBootCode(support::ByteView image, const ILT_Region_t& row, uint16_t deviceId,
                              FlashComponentVersion& versions);

/// Never passes: the K4K reader has no fields for a partition.
bool ValidateK4KNICPartition(support::ByteView image, const ILT_Region_t& row, uint16_t deviceId,
                             MultibootVersions& versions);

}  // namespace mgapi
