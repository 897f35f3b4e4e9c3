#include "mgapi/common/src/flash/card_types.hpp"

#include <algorithm>

#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {
namespace {

using formats::ImageLayout;
using support::ByteView;
using Entry = formats::ILT_CardTypeList_Entry_t;

/// The first K4K revision whose firmware rows may name a revision.
constexpr uint16_t kK4KRevision58 = 0x58;
/// A row of no region, which only an empty slot of a family's list selects.
constexpr uint32_t kRegionNone = 0;
constexpr uint16_t kAnvilPepCardType = 1;
constexpr uint16_t kFerrulePepCardType = 2;

constexpr uint16_t kFunctionsWithWildcards[] = {function_id::kPewterNic, function_id::kPewterFcoe, function_id::kK4KNic,
                                                function_id::kK4KFcoe};

constexpr uint32_t kRegionsOfAnyRevision[] = {kRegionNone,
                                              kRegionFirmware,
                                              kRegionBootCode,
                                              kRegionBootCodeExpansion,
                                              kRegionPreload,
                                              kRegionVpd0,
                                              kRegionVpd1,
                                              kRegionNicBootCode,
                                              kRegionIscsiBootCode,
                                              kRegionTrunkingPepFirmware,
                                              kRegionBootLoader,
                                              kRegionPegtune,
                                              kRegionImageStatus,
                                              kRegionImageStatusSecondary,
                                              kRegionSignature,
                                              kRegionFcoeBootCode,
                                              kRegionFcoeFirmware,
                                              kRegionFcBoardConfig,
                                              kRegionPepBoardConfig,
                                              kRegionPepSoftRom,
                                              kRegionMpiFirmware,
                                              kRegionVpd2,
                                              kRegionVpd3,
                                              kRegionExtendedMpiFirmware,
                                              kRegionExtendedMpiFirmwareSecondary,
                                              kRegionMpiSoftRom,
                                              kRegionPcieSerdes,
                                              kRegionFcSoftRom,
                                              kRegionVpd0Secondary,
                                              kRegionVpd1Secondary,
                                              kRegionVpd2Secondary,
                                              kRegionVpd3Secondary};

const char* EntryKind(uint16_t deviceId) {
    switch (deviceId) {
        case function_id::kTundraNic:
        case function_id::kTundraFcoe: return "Tundra converged";
        case function_id::kTundraFc: return "Tundra Fibre Channel";
        case function_id::kSteppeFcoe: return "Steppe converged";
        default: return "other";
    }
}

/// Binds an entry match to an adapter.
auto Naming(bool (*compare)(const Entry*, uint32_t, uint32_t), uint32_t subsysDeviceId, uint32_t subsysVendorId) {
    return [=](const Entry& entry) { return compare(&entry, subsysDeviceId, subsysVendorId); };
}

void LogPepFirmware(uint16_t cardType) {
    if (cardType > kFerrulePepCardType) return;
    TcliDebug("ValidateImageChipRevision: %s PEP operational firmware",
              cardType <= kAnvilPepCardType ? "Anvil" : "Ferrule");
}

}  // namespace

const formats::ILT_CardType_Header_t* ILT_CardType_Header_GetCardListHeader(ByteView image) {
    return ImageLayout(image).cardHeader();
}

uint16_t ILT_CardType_Header_GetNumOfCardTypeList(ByteView image) { return ImageLayout(image).cardListCount(); }

const formats::ILT_CardTypeList_t* ILT_CardTypeList_GetCardTypeListByIndex(ByteView image, size_t index) {
    return ImageLayout(image).cardListHeader(index);
}

bool ILT_CardTypeList_CompareSignature(const Entry* entry, uint32_t subsysDeviceId, uint32_t subsysVendorId) {
    if (!entry) return false;
    const bool wildcards = entry->vendorID == formats::kCorvanVendorId &&
                           std::ranges::count(kFunctionsWithWildcards, entry->deviceID.value()) != 0;
    const auto matches = [wildcards](uint16_t listed, uint32_t id) {
        return listed == id || (wildcards && listed == formats::kAnySubsystemId);
    };
    return matches(entry->subSystemDID, subsysDeviceId) && matches(entry->subSystemVID, subsysVendorId);
}

bool ILT_TundraCardTypeList_CompareSignature(const Entry* entry, uint32_t subsysDeviceId, uint32_t subsysVendorId) {
    if (!entry || entry->subSystemDID != subsysDeviceId || entry->subSystemVID != subsysVendorId) return false;
    TcliDebug("%s: Matched %s entry", __func__, EntryKind(entry->deviceID));
    return true;
}

bool ILT_CardTypeList_SearchSignatureInDefaultCardList(ByteView image, uint32_t subsysDeviceId,
                                                       uint32_t subsysVendorId) {
    return ImageLayout(image).listsByDefault(Naming(ILT_CardTypeList_CompareSignature, subsysDeviceId, subsysVendorId));
}

int16_t ILT_CardTypeList_GetMyCardTypeFromCardList(ByteView image, uint32_t subsysDeviceId, uint32_t subsysVendorId) {
    return ImageLayout(image).cardType(Naming(ILT_CardTypeList_CompareSignature, subsysDeviceId, subsysVendorId));
}

int16_t ILT_K4KCardTypeList_GetMyCardTypeFromCardList(ByteView image, uint32_t subsysDeviceId,
                                                      uint32_t subsysVendorId) {
    return ILT_CardTypeList_GetMyCardTypeFromCardList(image, subsysDeviceId, subsysVendorId);
}

int16_t ILT_TundraCardTypeList_GetMyCardTypeFromCardList(ByteView image, uint32_t subsysDeviceId,
                                                         uint32_t subsysVendorId) {
    return ImageLayout(image).cardType(Naming(ILT_TundraCardTypeList_CompareSignature, subsysDeviceId, subsysVendorId));
}

bool CardTypeComapre(uint16_t rowMask, uint16_t cardType) {
    if (formats::CardTypeApplies(rowMask, cardType)) return true;
    ResetSwapBit(rowMask);
    ResetSwapBit(cardType);
    TcliDebug("CardTypeComapre: %d vs %d failed", rowMask, cardType);
    return false;
}

// The counts are whole ints: cut to 8 bits, a table of 256 rows would count none, and the component loops that use
// them go over every row.
int HowManyImagesForCardType(ByteView image, int16_t cardType) {
    return ImageLayout(image).countRows(cardType, std::nullopt);
}

int HowManyImagesForCardTypeGeneric(ByteView image, int16_t cardType, uint16_t adapterChipRev) {
    return ImageLayout(image).countRows(cardType, adapterChipRev);
}

int ValidateImageChipRevision(const ILT_Region_t* row, uint16_t adapterChipRev) {
    if (!row) return kRowForOtherRevision;
    const bool forAnyRevision = row->chipRev == 0;
    const int byRevision = HwRevComapre(adapterChipRev, row->chipRev) ? kSuccess : kRowForOtherRevision;
    switch (row->code()) {
        case kRegionCrbInit: return !forAnyRevision && adapterChipRev == 0 ? kCrbInitNeedsRevision : byRevision;
        case kRegionK4KFirmwareRev54:
            if (adapterChipRev != kK4KRevision54)
                return forAnyRevision ? kFirmwareForOtherGeneration : kRowForOtherRevision;
            return byRevision == kSuccess ? kSuccess : kFirmwareForOtherGeneration;
        case kRegionNicFirmware:
            return !forAnyRevision && adapterChipRev < kK4KRevision58 ? kFirmwareForOtherGeneration : byRevision;
        case kRegionMiniDumpTemplate: return forAnyRevision ? kSuccess : kMiniDumpTemplateHasRevision;
        case kRegionResetSequence: return forAnyRevision ? kSuccess : kResetSequenceHasRevision;
        case kRegionPepFirmware: LogPepFirmware(row->swapModeCardType); return kSuccess;
        default: return std::ranges::count(kRegionsOfAnyRevision, row->code()) != 0 ? kSuccess : kRowForOtherRevision;
    }
}

}  // namespace mgapi
