#include "mgapi/cvfu/image_layout.hpp"

#include <algorithm>
#include <array>

#include "mgapi/core/flash_region.hpp"
#include "mgapi/cvfu/families.hpp"
#include "mgapi/cvfu/utilities.hpp"

namespace mgapi {
namespace {

using formats::ImageLayout;
using formats::LayoutFault;
using support::ByteView;
using support::MutableByteView;
using Entry = formats::ILT_CardTypeList_Entry_t;

constexpr size_t kMostRows = 256;
constexpr size_t kMostListEntries = 1024;
constexpr uint16_t kNewestTableVersion = 2;

auto Naming(const CardIdentity& card) {
    return [&card](const Entry& entry) { return cvfuILT_CardTypeList_CompareSignature(&entry, card); };
}

const char* FaultText(LayoutFault fault) {
    switch (fault) {
        case LayoutFault::NoHeader: return "buffer is too small - no ILT_Header_t";
        case LayoutFault::RowsCut: return "buffer is too small - missing ILT_Region_t";
        case LayoutFault::NoTimeStamp: return "buffer is too small - no ILT_Timestamp_t";
        case LayoutFault::NoCardHeader: return "buffer is too small - no ILT_CardTypeHeader_t";
        case LayoutFault::NoListHeader: return "buffer is too small - no ILT_CardTypeList_t header";
        case LayoutFault::EntriesCut: return "buffer is too small - missing ILT_CardTypeList_Entry_t";
        default: return "invalid ILT Region count";
    }
}

CVFU_STATUS Refuse(const char* routine, CVFU_STATUS status, const char* reason) {
    cvfuLogMessage(CVFU_LOG_ERROR, "%s: %s", routine, reason);
    return status;
}

CVFU_STATUS CheckStart(const char* routine, ByteView image) {
    if (image.size() < formats::kLayoutRowSize) return Refuse(routine, CVFU_WRONG_IMAGE, "Image buffer too small");
    if (!ImageLayout(image).hasSignature())
        return Refuse(routine, CVFU_LAYOUT_SIGNATURE_MISMATCH, "ILT signature not match!");
    return CVFU_OK;
}

void LogTable(const char* routine, const ImageLayout& layout) {
    const formats::ILT_Header_t& header = layout.header();
    cvfuDebug("%s: tableVersion=%d tableLength=%d tableChecksum=0x%x numOfEntries=%d", routine,
              header.tableVersion.value(), header.tableLength.value(), header.tableChecksum.value(),
              header.numOfEntries.value());
    for (const ILT_Region_t& row : layout.rows()) cvfuDebug("%s: regionType=0x%x", routine, row.code());
    for (const formats::CardList& list : layout.cardLists())
        cvfuDebug("%s: %zu entries in list", routine, list.entries.size());
    if (const unsigned sum = layout.tableSum()) {
        cvfuLogMessage(CVFU_LOG_WARNING, "%s: ILT Buffer Checksum is %u, instead of zero", routine, sum);
    }
}

CVFU_STATUS CheckCardType(const char* routine, ByteView image, const CardIdentity& card) {
    if (!cvfuILT_CardTypeList_SearchSignatureInDefaultCardList(image, card)) {
        return Refuse(routine, CVFU_WRONG_IMAGE, "No matching card type (Signature not OK)");
    }
    const int16_t cardType = cvfuILT_CardTypeList_GetMyCardTypeFromCardList(image, card);
    if (cardType == formats::kCardTypeNotFound) return Refuse(routine, CVFU_WRONG_IMAGE, "No matching card type!");
    cvfuDebug("%s: Card type=%d", routine, cardType);
    return CVFU_OK;
}

bool HasRevision(const ImageLayout& layout, uint16_t chipVersion) {
    const uint32_t firmware = K4KFirmwareRegion(chipVersion);
    if (chipVersion == 0 || !layout.firstRowOf(firmware)) return false;
    return std::ranges::all_of(layout.rows(), [](const ILT_Region_t& row) { return row.chipRev == 0; }) ||
           std::ranges::any_of(layout.rows(), [=](const ILT_Region_t& row) { return row.chipRev == chipVersion; });
}

}  // namespace

const ILT_Region_t* cvfuILT_Region_GetRegionByIndex(ByteView image, uint16_t index) {
    const ILT_Region_t* row = ImageLayout(image).row(index);
    if (!row) cvfuLogMessage(CVFU_LOG_ERROR, "cvfuILT_Region_GetRegionByIndex: invalid index %d", index);
    return row;
}

bool cvfuILT_CardTypeList_CompareSignature(const Entry* entry, const CardIdentity& card) {
    constexpr std::array kFamilyNames{"", "Pewter", "K4K", "Tundra", "Steppe"};
    if (!entry) return false;
    cvfuDebug("ILT_CardTypeList_CompareSignature: adapter %04x %04x/%04x, entry %04x/%04x %04x/%04x", card.deviceID,
              card.subsysVendorId, card.subsysDeviceId, entry->vendorID.value(), entry->deviceID.value(),
              entry->subSystemVID.value(), entry->subSystemDID.value());

    const auto matches = [](uint16_t listed, uint32_t id) {
        return listed == formats::kAnySubsystemId || static_cast<uint16_t>(id) == formats::kAnySubsystemId ||
               listed == id;
    };
    const ConvergedFamily family = ConvergedFamilyOf(card.deviceID);
    if (family == ConvergedFamily::None || family != ConvergedFamilyOf(entry->deviceID) ||
        entry->vendorID != formats::kCorvanVendorId || !matches(entry->subSystemDID, card.subsysDeviceId) ||
        !matches(entry->subSystemVID, card.subsysVendorId)) {
        return false;
    }
    cvfuDebug("ILT_CardTypeList_CompareSignature: Matched %s card type", kFamilyNames[static_cast<size_t>(family)]);
    return true;
}

bool cvfuILT_CardTypeList_SearchSignatureInDefaultCardList(ByteView image, const CardIdentity& card) {
    return ImageLayout(image).listsByDefault(Naming(card));
}

int16_t cvfuILT_CardTypeList_GetMyCardTypeFromCardList(ByteView image, const CardIdentity& card) {
    return ImageLayout(image).cardType(Naming(card));
}

int16_t cvfuILT_K4KCardTypeList_GetMyCardTypeFromCardList(ByteView image, const CardIdentity& card) {
    return ImageLayout(image).cardType(Naming(card), /*withDefaultLists=*/true);
}

bool cvfuCardTypeCompare(uint16_t rowMask, uint16_t cardType) {
    if (formats::CardTypeApplies(rowMask, cardType)) return true;
    cvfuDebug("CardTypeCompare: %d vs %d failed", rowMask & ~formats::kSwapModeBit, cardType & ~formats::kSwapModeBit);
    return false;
}

// The count is an int, not a signed 8-bit one: that would read 200 rows as -56, and the update would refuse an image
// whose rows all pass.
int cvfuHowManyImagesForCardType(ByteView image, int16_t cardType, uint16_t chipVersion) {
    const int count = ImageLayout(image).countRows(cardType, chipVersion);
    cvfuDebug("HowManyImagesForCardType: %d images for cardtype %d", count, cardType);
    return count;
}

bool cvfuILT_ValidateILTHeader(ByteView image) {
    if (!image.data()) return false;
    const LayoutFault fault = ImageLayout(image).structureFault(kMostRows, kMostListEntries);
    if (fault != LayoutFault::None) cvfuLogMessage(CVFU_LOG_INFO, "cvfuILT_ValidateILTHeader %s", FaultText(fault));
    return fault == LayoutFault::None;
}

CVFU_STATUS cvfuValidateILTImageHeader(const CardIdentity& card, ByteView image) {
    if (const CVFU_STATUS status = CheckStart(__func__, image)) return status;
    const ImageLayout layout(image);
    const uint16_t tableVersion = layout.header().tableVersion;
    if (tableVersion == 0 || tableVersion > kNewestTableVersion) {
        cvfuLogMessage(CVFU_LOG_ERROR, "cvfuValidateILTImageHeader: Unsupported ILT tableVersion=0x%hx", tableVersion);
        return CVFU_LAYOUT_INVALID;
    }
    LogTable(__func__, layout);
    const CVFU_STATUS status = CheckCardType(__func__, image, card);
    cvfuDebug("Image version=%s", layout.versionText(".").c_str());
    cvfuDebug("cvfuValidateILTImageHeader: return %d", status);
    return status;
}

CVFU_STATUS cvfuValidateILTChipVersion(uint16_t chipVersion, ByteView image) {
    CVFU_STATUS status = CheckStart(__func__, image);
    if (status == CVFU_OK && !HasRevision(ImageLayout(image), chipVersion)) {
        cvfuLogMessage(CVFU_LOG_ERROR, "cvfuValidateILTChipVersion: chipRevision 0x%02x not found in image",
                       chipVersion);
        status = CVFU_CHIP_REVISION_NOT_IN_IMAGE;
    }
    cvfuDebug("cvfuValidateILTChipVersion: return %d", status);
    return status;
}

int cvfuGetSpecificImageComponentInBuffer(MutableByteView out, ByteView image, const ILT_Region_t* row) {
    if (row) cvfuDebug("%s: region=0x%x offset=0x%x size=0x%x", __func__, row->code(), row->offset(), row->size());
    return GetSpecificImageComponentInBuffer(out, image, row);
}

bool cvfuUdpateTimeStamp(MutableByteView updated, ByteView image) {
    return StampLayoutTable(cvfuDebug, updated, image, true);
}

}  // namespace mgapi
