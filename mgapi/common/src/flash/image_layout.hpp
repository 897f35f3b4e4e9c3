// The update procedures' access to an image's layout table, and the checks they run before they write anything.
// `image` is the whole image, with the table at its start. To loop over the rows, use `formats::ImageLayout`.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "mgapi/common/src/flash/image_context.hpp"
#include "mgapi/common/src/flash/image_versions.hpp"

namespace mgapi {

/// What `ValidateILTRegionLen` answers for a component that is larger than its flash region.
inline constexpr int kComponentTooLarge = -4;

bool ILT_Header_CompareSignature(support::ByteView image);
uint16_t ILT_Header_GetTableVersion(support::ByteView image);
uint16_t ILT_Header_GetTableLength(support::ByteView image);
uint16_t ILT_Header_GetTableCheckSum(support::ByteView image);
/// Counts the header row too.
uint16_t ILT_Header_GetNumOfRegionEntries(support::ByteView image);
bool ILT_Header_IsTableVersionMatched(support::ByteView image, uint16_t newestVersion);
/// A figure for the log only.
int ILT_Header_GetImageHeaderSize();
/// "02.05.13" and "020513".
std::string ILT_Header_GetImageVersion(support::ByteView image);
std::string ILT_Header_GetImageVersionNoSeparator(support::ByteView image);

// Null for a row that is not there.
const ILT_Region_t* ILT_Region_GetRegionByIndex(support::ByteView image, size_t index);
const formats::ILT_Timestamp_t* ILT_Region_GetTimeStampEntry(support::ByteView image);

/// Returns 0 or kLayoutSignatureMismatch.
int GetILTImageBuildDate(support::ByteView image, MultibootVersions& versions);

/// Copies the row's component to the start of `out`. Returns 0, or -1 for no row or one that does not fit.
int GetSpecificImageComponentInBuffer(support::MutableByteView out, support::ByteView image, const ILT_Region_t* row);

/// Compares the first row of that code with its flash region. Returns 0, also without a row, or kComponentTooLarge.
int ValidateILTRegionLen(support::ByteView image, uint32_t regionCode, uint32_t flashRegionSize);

/// Copies the table to the start of `updated`, with the local time and a new checksum. False when it does not fit.
bool UdpateTimeStamp(support::MutableByteView updated, support::ByteView source);
/// The same for either updater. Without a local time the originator is set only when `alwaysSign` is.
bool StampLayoutTable(ImageLog log, support::MutableByteView updated, support::ByteView source, bool alwaysSign);
/// Logs the time stamp and returns 0.
int GetImageTimeStamp(support::ByteView image);

// The region codes that each family's header check looks for, followed by zeros.
void ILT_InitK4KRegionsToUpdate(std::span<uint32_t> slots, uint16_t chipRev);
void ILT_InitTundraRegionsToUpdate(std::span<uint32_t> slots, uint16_t chipRev);
void ILT_InitSteppeRegionsToUpdate(std::span<uint32_t> slots, uint16_t chipRev);
void ILT_InitAnvilSecuredOnlineRegionsToUpdate(std::span<uint32_t> slots, uint16_t chipRev);
void ILT_InitVesperOnlineRegionsToUpdate(std::span<uint32_t> slots, uint16_t chipRev);

// The header checks; the first serves K4K and the older converged chips. Once one has returned 0, the table and every
// component lie inside the image. Failures: kNoCardType (also for less than a row), kLayoutSignatureMismatch,
// kLayoutVersionUnknown, kComponentMissing for anything outside the image, kChipRevisionMismatch.
int ValidateILTImageHeader(uint32_t subsysDeviceId, uint32_t subsysVendorId, support::ByteView image, uint16_t chipRev);
int ValidateTundraILTImageHeader(uint32_t subsysDeviceId, uint32_t subsysVendorId, support::ByteView image,
                                 uint16_t chipRev);
int ValidateSteppeILTImageHeader(uint32_t subsysDeviceId, uint32_t subsysVendorId, support::ByteView image,
                                 uint16_t chipRev);
int ValidateAnvilILTImageHeader(uint32_t subsysDeviceId, uint32_t subsysVendorId, support::ByteView image,
                                uint16_t chipRev);
int ValidateVesperILTImageHeader(uint32_t subsysDeviceId, uint32_t subsysVendorId, support::ByteView image,
                                 uint16_t chipRev);

// The sequence checks log how many codes of an update sequence have a row, and never refuse a missing one.
// They return 0 (also for no image), kLayoutSignatureMismatch or kLayoutVersionUnknown.
int ValidateILTImageRegionsToUpdate(support::ByteView image, std::span<const uint32_t> sequence);
int ValidateTundraILTImageRegionsToUpdate(support::ByteView image, std::span<const uint32_t> sequence);
int ValidateSteppeILTImageRegionsToUpdate(support::ByteView image, std::span<const uint32_t> sequence);
int ValidateAnvilILTImageRegionsToUpdate(support::ByteView image, std::span<const uint32_t> sequence);
int ValidateVesperILTImageRegionsToUpdate(support::ByteView image, std::span<const uint32_t> sequence);

}  // namespace mgapi
