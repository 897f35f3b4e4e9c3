// The regions of the adapters with two image sets, in the order of an update, and which set is the active one.
#pragma once

#include <cstdint>
#include <span>

#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/image_status.hpp"

namespace mgapi {

inline constexpr int kImageSet1 = SD_ACTIVE_PRIMARY;
inline constexpr int kImageSet2 = SD_ACTIVE_SECONDARY;

// The regions of set 1.
inline constexpr uint32_t kVesperSequence[] = {
    kRegionSignature,   kRegionBootCode,       kRegionBootCodeExpansion, kRegionPepSoftRom,
    kRegionPepFirmware, kRegionPepBoardConfig, kRegionPreload,           kRegionMpiSoftRom,
    kRegionMpiFirmware, kRegionPcieSerdes,     kRegionFcSoftRom,         kRegionFcBoardConfig,
    kRegionFirmware,    kRegionMemoBlock,      kRegionImageStatus,       kRegionAuxImageStatus};
inline constexpr uint32_t kAnvilSequence[] = {
    kRegionSignature,   kRegionBootCode,    kRegionExtendedMpiFirmware,
    kRegionMpiFirmware, kRegionPepFirmware, kRegionTrunkingPepFirmwareSecondary,
    kRegionFirmware,    kRegionVpd0,        kRegionVpd1,
    kRegionVpd2,        kRegionVpd3};
inline constexpr size_t kAnvilTwoSetRegions = 13;

// These store a list, followed by zeros, and log it. The first two store only zeros for a set that does not exist.
void InitOnlineFlashUpdateSequenceForVesperAdapter(std::span<uint32_t> sequence, int imageSet);
void InitAnvilSecuredOnlineFlashUpdateSequence(std::span<uint32_t> sequence, int imageSet);
void InitAnvilFlashUpdateSequence(std::span<uint32_t> sequence);
/// Both sets share the VPD regions.
void InitAnvilVpdUpdateSequence(std::span<uint32_t> sequence, int imageSet);
/// The record of `imageSet` first.
void InitImageStatusFlashUpdateSequence(std::span<uint32_t> sequence, int imageSet);

// The region of `imageSet` for a region of set 1: as the Anvil update writes it, as Anvil images name it, and on
// Vesper.
uint32_t GetActualRegionToUpdate(uint32_t region, int imageSet);
uint32_t GetAnvilFlashImageILTRegion(uint32_t region, int imageSet);
uint32_t GetActiveRegionNumber(uint32_t region, int imageSet);

/// Whether the adapter's flash has image-status records.
bool isSecuredFlashUpdateSupported(const SDMDevice* device);

/// Whether the set's record is marked, as 1 or 0. Returns 0, kAdapterNotFound (also without that region),
/// kFeatureUnsupported, kRegionUnreadable, or kRomSignatureInvalid for an invalid record.
int GetAdapterImageStatusMask(const SDMDevice* device, int imageSet, uint8_t& mask);

/// The active set's region for a region of set 1. Returns 0 or kAdapterNotFound.
int GetActiveRegionNumberFromHBA(const SDMDevice* device, uint32_t region, uint32_t& activeRegion);

/// ResetImageStatusRecord with a Vesper signature.
void resetVesperImageStatusHeader(ImageStatusRecord* record, int imageSet, bool auxiliary);

/// Makes the set that `active` does not name the active one, then switches the configuration area that `components`
/// names, if any. Returns 0, kImageStatusUpdateFailed or kAuxImageStatusUpdateFailed.
int SwitchImageSet(const SDMDevice& device, SD_ACTIVE_REGIONS& active, uint32_t components);

/// Makes a set the active one without writing an image. Returns as SwitchImageSet does, or kAdapterNotFound,
/// kVirtualPortRefused, kAdapterUnsupported or the failure of CoreGetActiveRegions.
int SetAdapterActiveRegion(const SDMDevice* device, int imageSet, uint32_t components);

/// The version of the adapter's flash layout table; 0 when it cannot be read.
uint16_t GetAdapterFlashLayoutVersion(const SDMDevice* device);

/// Shows which set and which configuration areas are active. Returns 0 or -1.
int DisplayAdapterActiveRegions(const SDMDevice* device);

}  // namespace mgapi
