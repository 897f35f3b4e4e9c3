// The engine's access to an image's layout table and card lists, and its checks of them. `image` is the whole image.
#pragma once

#include <mgapi/cvfu.h>

#include "mgapi/common/src/flash/card_types.hpp"
#include "mgapi/common/src/flash/image_layout.hpp"

namespace mgapi {

// What the engine has in common with the update procedures.
inline constexpr auto& cvfuILT_Header_CompareSignature = ILT_Header_CompareSignature;
inline constexpr auto& cvfuILT_Header_GetTableVersion = ILT_Header_GetTableVersion;
inline constexpr auto& cvfuILT_Header_GetTableLength = ILT_Header_GetTableLength;
inline constexpr auto& cvfuILT_Header_GetTableCheckSum = ILT_Header_GetTableCheckSum;
inline constexpr auto& cvfuILT_Header_GetNumOfRegionEntries = ILT_Header_GetNumOfRegionEntries;
inline constexpr auto& cvfuILT_Header_GetImageVersion = ILT_Header_GetImageVersion;
inline constexpr auto& cvfuILT_Header_GetImageVersionNoSeparator = ILT_Header_GetImageVersionNoSeparator;
inline constexpr auto& cvfuILT_Region_GetTimeStampEntry = ILT_Region_GetTimeStampEntry;
inline constexpr auto& cvfuILT_CardType_Header_GetCardListHeader = ILT_CardType_Header_GetCardListHeader;
inline constexpr auto& cvfuILT_CardType_Header_GetNumOfCardTypeList = ILT_CardType_Header_GetNumOfCardTypeList;
inline constexpr auto& cvfuILT_CardTypeList_GetCardTypeListByIndex = ILT_CardTypeList_GetCardTypeListByIndex;
inline constexpr auto& cvfuResetSwapBit = ResetSwapBit;
inline constexpr auto& ILT_HEADER2 = formats::ILT_HEADER_V2;

constexpr size_t cvfuILT_Header_GetImageHeaderSize() { return sizeof(formats::ILT_Header_t); }

/// Null, with a line in the log, for a row that is not there.
const ILT_Region_t* cvfuILT_Region_GetRegionByIndex(support::ByteView image, uint16_t index);

/// An adapter as the card lists name it. A subsystem id of formats::kAnySubsystemId matches any.
struct CardIdentity {
    uint32_t deviceID;
    uint32_t subsysDeviceId = formats::kAnySubsystemId;
    uint32_t subsysVendorId = formats::kAnySubsystemId;
};

/// Whether the entry is for the adapter's family and names its subsystem ids.
bool cvfuILT_CardTypeList_CompareSignature(const formats::ILT_CardTypeList_Entry_t* entry, const CardIdentity& card);
bool cvfuILT_CardTypeList_SearchSignatureInDefaultCardList(support::ByteView image, const CardIdentity& card);

// The adapter's card type, or formats::kCardTypeNotFound. Only the K4K form visits default lists like any other.
int16_t cvfuILT_CardTypeList_GetMyCardTypeFromCardList(support::ByteView image, const CardIdentity& card);
int16_t cvfuILT_K4KCardTypeList_GetMyCardTypeFromCardList(support::ByteView image, const CardIdentity& card);

/// Whether a row with that mask is for the card type.
bool cvfuCardTypeCompare(uint16_t rowMask, uint16_t cardType);
/// The number of rows for an adapter; a negative card type counts as 0.
int cvfuHowManyImagesForCardType(support::ByteView image, int16_t cardType, uint16_t chipVersion);

/// Whether the rows and card lists lie inside the image and keep to the engine's limits.
bool cvfuILT_ValidateILTHeader(support::ByteView image);

/// Returns 0, CVFU_WRONG_IMAGE, CVFU_LAYOUT_SIGNATURE_MISMATCH or CVFU_LAYOUT_INVALID. A wrong checksum is only logged.
CVFU_STATUS cvfuValidateILTImageHeader(const CardIdentity& card, support::ByteView image);

/// Whether the image has the firmware and the rows for a K4K adapter of that revision. Returns 0, CVFU_WRONG_IMAGE,
/// CVFU_LAYOUT_SIGNATURE_MISMATCH or CVFU_CHIP_REVISION_NOT_IN_IMAGE.
CVFU_STATUS cvfuValidateILTChipVersion(uint16_t chipVersion, support::ByteView image);

/// Copies the row's component to the start of `out`. Returns 0, or -1 for no row or one that does not fit.
int cvfuGetSpecificImageComponentInBuffer(support::MutableByteView out, support::ByteView image,
                                          const ILT_Region_t* row);

/// Copies the table to the start of `updated`, with the local time and a new checksum. False when it does not fit.
bool cvfuUdpateTimeStamp(support::MutableByteView updated, support::ByteView image);

}  // namespace mgapi
