// The engine's readers of boot-code versions, and each family's check of a boot-code component.
#pragma once

#include "mgapi/common/src/flash/boot_versions.hpp"

namespace mgapi {

// These record the versions of a chain in the fields of the function with the device id `kind`. They return 0,
// kBootImageUnknown, kBootChainBroken or kBootFunctionUnknown. Steppe images are walked with the Tundra kinds.
int cvfuGetImageBootVersions(support::ByteView chain, MultibootVersions& versions, uint16_t kind);
int cvfuGetK4KImageBootVersions(support::ByteView chain, MultibootVersions& versions, uint16_t kind);
int cvfuGetTundraImageBootVersions(support::ByteView chain, MultibootVersions& versions, uint16_t kind);

// Whether the row's chain is fit for the device; its versions are recorded. On Pewter and K4K a flash layout table
// locator must follow the chain.
bool cvfuValidateNICBootCode(support::ByteView image, const ILT_Region_t& row, uint16_t deviceID,
                             MultibootVersions& versions);
bool cvfuValidateFCoEBootCode(support::ByteView image, const ILT_Region_t& row, uint16_t deviceID,
                              MultibootVersions& versions);
bool cvfuValidateK4KNICBootCode(support::ByteView image, const ILT_Region_t& row, uint16_t deviceID,
                                MultibootVersions& versions);
bool cvfuValidateK4KFCoEBootCode(support::ByteView image, const ILT_Region_t& row, uint16_t deviceID,
                                 MultibootVersions& versions);
bool cvfuValidateK4KiSCSIBootCode(support::ByteView image, const ILT_Region_t& row, uint16_t deviceID,
                                  MultibootVersions& versions);
bool cvfuValidateTundraFCBootCode(support::ByteView image, const ILT_Region_t& row, uint16_t deviceID,
                                  MultibootVersions& versions);
bool cvfuValidateTundraNICBootCode(support::ByteView image, const ILT_Region_t& row, uint16_t deviceID,
                                   MultibootVersions& versions);
bool cvfuValidateTundraFCoEBootCode(support::ByteView image, const ILT_Region_t& row, uint16_t deviceID,
                                    MultibootVersions& versions);
bool cvfuValidateTundraiSCSIBootCode(support::ByteView image, const ILT_Region_t& row, uint16_t deviceID,
                                     MultibootVersions& versions);
/// Never passes: the K4K walk has no fields for a partition.
bool cvfuValidateK4KNICPartition(support::ByteView image, const ILT_Region_t& row, uint16_t deviceID,
                                 MultibootVersions& versions);

}  // namespace mgapi
