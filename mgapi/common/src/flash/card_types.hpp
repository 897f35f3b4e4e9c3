// Which rows of an image are for an adapter: its card type, found in the image's lists, and its chip revision.
#pragma once

#include <cstdint>

#include "mgapi/common/src/flash/image_context.hpp"

namespace mgapi {

// What `ValidateImageChipRevision` answers for a row that may not be written.
inline constexpr int kRowForOtherRevision = -3;  // also for a region that the rule does not know
inline constexpr int kCrbInitNeedsRevision = -12;
inline constexpr int kFirmwareForOtherGeneration = -13;
inline constexpr int kResetSequenceHasRevision = -15;
inline constexpr int kMiniDumpTemplateHasRevision = -16;

// The card-type section; null or 0 for what is not there.
const formats::ILT_CardType_Header_t* ILT_CardType_Header_GetCardListHeader(support::ByteView image);
uint16_t ILT_CardType_Header_GetNumOfCardTypeList(support::ByteView image);
const formats::ILT_CardTypeList_t* ILT_CardTypeList_GetCardTypeListByIndex(support::ByteView image, size_t index);

/// Whether the entry names these subsystem ids. Entries for K4K and older converged chips may hold wildcards.
bool ILT_CardTypeList_CompareSignature(const formats::ILT_CardTypeList_Entry_t* entry, uint32_t subsysDeviceId,
                                       uint32_t subsysVendorId);
/// The same without wildcards.
bool ILT_TundraCardTypeList_CompareSignature(const formats::ILT_CardTypeList_Entry_t* entry, uint32_t subsysDeviceId,
                                             uint32_t subsysVendorId);

bool ILT_CardTypeList_SearchSignatureInDefaultCardList(support::ByteView image, uint32_t subsysDeviceId,
                                                       uint32_t subsysVendorId);

// The adapter's card type, or formats::kCardTypeNotFound. The Tundra form, which the later families use too, knows no
// wildcards.
int16_t ILT_CardTypeList_GetMyCardTypeFromCardList(support::ByteView image, uint32_t subsysDeviceId,
                                                   uint32_t subsysVendorId);
int16_t ILT_K4KCardTypeList_GetMyCardTypeFromCardList(support::ByteView image, uint32_t subsysDeviceId,
                                                      uint32_t subsysVendorId);
int16_t ILT_TundraCardTypeList_GetMyCardTypeFromCardList(support::ByteView image, uint32_t subsysDeviceId,
                                                         uint32_t subsysVendorId);

inline void ResetSwapBit(uint16_t& cardType) { cardType &= ~formats::kSwapModeBit; }

/// Whether a row with that mask is for the card type.
bool CardTypeComapre(uint16_t rowMask, uint16_t cardType);

inline bool HwRevComapre(uint16_t adapterChipRev, uint16_t imageChipRev) {
    return formats::ChipRevisionApplies(imageChipRev, adapterChipRev);
}

// The number of rows for an adapter; a negative card type counts as 0.
int HowManyImagesForCardType(support::ByteView image, int16_t cardType);
int HowManyImagesForCardTypeGeneric(support::ByteView image, int16_t cardType, uint16_t adapterChipRev);

/// 0 when the row may be written to an adapter of that revision, else one of the statuses above.
int ValidateImageChipRevision(const ILT_Region_t* row, uint16_t adapterChipRev);

}  // namespace mgapi
