// The adapters and chip revisions that an image file serves.
#include <algorithm>

#include "mgapi/cvfu/families.hpp"
#include "mgapi/cvfu/image_layout.hpp"
#include "mgapi/cvfu/nic_firmware.hpp"
#include "mgapi/cvfu/registry.hpp"
#include "mgapi/cvfu/utilities.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::ByteView;
using Card = CVFU_IMAGE_SUPPORTED_ADAPTER_ENTRY;

constexpr size_t kChipTextSize = 128;
constexpr size_t kShortChipTextSize = 24;
constexpr uint16_t kPewterRevisionA0 = 1;
constexpr uint16_t kPewterRevisionB0 = 2;

constexpr Card AnyBoard(uint32_t deviceId) {
    return {deviceId, formats::kCorvanVendorId, formats::kAnySubsystemId, formats::kAnySubsystemId};
}
constexpr Card k4GbCards[] = {AnyBoard(0x2432), AnyBoard(0x2422)};
constexpr Card k8GbCards[] = {AnyBoard(0x2532)};

template <typename T>
HeapBlock<T> Allocate(size_t count) {
    HeapBlock<T> block(static_cast<T*>(cvfuZMalloc(count * sizeof(T))));
    if (!block) throw std::bad_alloc();
    return block;
}

void HandOver(std::span<const Card> cards, Card*& list, uint32_t& count) {
    if (cards.empty()) return;
    list = Allocate<Card>(cards.size()).release();
    std::ranges::copy(cards, list);
    count = static_cast<uint32_t>(cards.size());
}

std::vector<Card> ListedCards(const formats::ImageLayout& layout) {
    std::vector<Card> cards;
    for (const formats::CardList& list : layout.cardLists()) {
        if (list.isDefault() && layout.cardListCount() != 1) continue;
        for (const auto& entry : list.entries) {
            const Card card{entry.deviceID, entry.vendorID, entry.subSystemDID, entry.subSystemVID};
            const auto same = [&](const Card& other) {
                return support::SameBytes(support::BytesOf(card), support::BytesOf(other));
            };
            if (std::ranges::any_of(cards, same)) continue;
            cards.push_back(card);
            cvfuDebug("cvfuGetFirmwareImageSupportedAdapters: added entry sid=%4.4x vid=%4.4x ssid=%4.4x svid=%4.4x",
                      card.deviceID, card.vendorID, card.subsystemDeviceID, card.subsystemVendorID);
        }
    }
    return cards;
}

CVFU_STATUS ListCards(ByteView image, Card*& list, uint32_t& count) {
    if (!cvfuILT_ValidateILTHeader(image)) {
        cvfuLogMessage(CVFU_LOG_ERROR, "cvfuGetFirmwareImageSupportedAdapters: Invalid ILTHeader");
        return CVFU_LAYOUT_INVALID;
    }
    if (!cvfuILT_Header_CompareSignature(image)) {
        cvfuLogMessage(CVFU_LOG_ERROR, "cvfuGetFirmwareImageSupportedAdapters: Invalid ILTHeader signature");
        return CVFU_LAYOUT_INVALID;
    }
    HandOver(ListedCards(formats::ImageLayout(image)), list, count);
    cvfuDebug("cvfuGetFirmwareImageSupportedAdapters: returns %u entries", count);
    return CVFU_OK;
}

void cvfuAddChipIDToList(std::vector<uint16_t>& revisions, uint16_t revision) {
    constexpr size_t kMostRevisions = 8;
    if (revisions.size() < kMostRevisions && std::ranges::count(revisions, revision) == 0)
        revisions.push_back(revision);
}

std::string RevisionName(uint16_t revision) {
    switch (revision) {
        case kPewterRevisionA0: return "A0";
        case kPewterRevisionB0:
        case kK4KRevision54: return "B0";
        case kK4KRevision55: return "B1";
        case kK4KRevision58: return "C0";
        case kK4KRevision5C: return "D0";
        default: return support::Format("0x%2.2X", revision);
    }
}

std::string RevisionsText(ByteView image, std::span<const Card> cards) {
    const bool pewter = std::ranges::any_of(cards, cvfuIsPewterDevice, &Card::deviceID);
    const bool k4k = std::ranges::any_of(cards, cvfuIsK4KDevice, &Card::deviceID);
    const formats::ImageLayout layout(image);
    std::vector<uint16_t> revisions;
    for (const ILT_Region_t& row : layout.rows()) {
        cvfuAddChipIDToList(revisions, row.chipRev);
        if (pewter && row.code() == kRegionFirmware) {
            cvfuAddChipIDToList(revisions, kPewterRevisionA0);
            cvfuAddChipIDToList(revisions, kPewterRevisionB0);
        }
        if (k4k && row.code() == kRegionK4KFirmwareRev54) cvfuAddChipIDToList(revisions, kK4KRevision54);
        if (k4k && row.code() == kRegionNicFirmware) cvfuAddChipIDToList(revisions, kK4KRevision58);
    }
    std::string text;
    for (const uint16_t revision : revisions) {
        if (revision != 0) text += (text.empty() ? "" : ", ") + RevisionName(revision);
    }
    return text.empty() ? "UNKNOWN" : text;
}

/// Looks for a text such as "HCP24xx Firmware".
bool cvfuValidateFCFirmwareImage(ByteView image, const char* hcpHWType) {
    const std::string chip = support::Format("HCP%sxx", hcpHWType);
    for (size_t at = image.chars().find(chip); at != std::string_view::npos; at = image.chars().find(chip, at + 1)) {
        if (image.matches(at + chip.size() + 1, "Firmware")) return true;
    }
    return false;
}

std::span<const Card> CardsOfBareFirmware(ByteView image) {
    if (cvfuValidateFCFirmwareImage(image, "24")) return k4GbCards;
    if (cvfuValidateFCFirmwareImage(image, "25")) return k8GbCards;
    return {};
}

}  // namespace
}  // namespace mgapi

using namespace mgapi;

CVFU_STATUS cvfuGetFirmwareImageSupportedAdapters(Card** cardList, CVFU_UINT32* cardCount, unsigned char* imageBuffer,
                                                  CVFU_UINT32 imageBufferSize) {
    if (!cardList || !cardCount) return CVFU_FAILURE;
    *cardList = nullptr;
    *cardCount = 0;
    SelectAnyLog();
    return EngineEntry([&] { return ListCards(CallerBytes(imageBuffer, imageBufferSize), *cardList, *cardCount); });
}

CVFU_STATUS cvfuGetFirmwareImageSupportedAdaptersV2(Card** cardList, CVFU_UINT32* cardCount, char** chipIDs,
                                                    unsigned char* imageBuffer, CVFU_UINT32 imageBufferSize) {
    if (!chipIDs) return CVFU_FAILURE;
    *chipIDs = nullptr;
    return EngineEntry([&]() -> CVFU_STATUS {
        *chipIDs = Allocate<char>(kChipTextSize).release();
        if (const CVFU_STATUS status =
                cvfuGetFirmwareImageSupportedAdapters(cardList, cardCount, imageBuffer, imageBufferSize)) {
            cvfuLogMessage(CVFU_LOG_ERROR, "cvfuGetFirmwareImageSupportedAdaptersV2: Failure retrieving cardList");
            return status;
        }
        support::SetFieldText(std::span(*chipIDs, kChipTextSize),
                              RevisionsText(CallerBytes(imageBuffer, imageBufferSize), {*cardList, *cardCount}));
        cvfuDebug("cvfuGetFirmwareImageSupportedAdaptersV2 reporting chipID's [%s]", *chipIDs);
        return CVFU_OK;
    });
}

CVFU_STATUS cvfuGetFirmwareImageSupportedAdaptersV3(Card** cardList, CVFU_UINT32* cardCount, char** chipIDs,
                                                    unsigned char* imageBuffer, CVFU_UINT32 imageBufferSize) {
    if (!cardList || !cardCount || !chipIDs) return CVFU_FAILURE;
    *cardList = nullptr;
    *cardCount = 0;
    *chipIDs = nullptr;
    SelectAnyLog();
    return EngineEntry([&]() -> CVFU_STATUS {
        const std::span<const Card> cards = CardsOfBareFirmware(CallerBytes(imageBuffer, imageBufferSize));
        if (cards.empty())
            return cvfuGetFirmwareImageSupportedAdaptersV2(cardList, cardCount, chipIDs, imageBuffer, imageBufferSize);
        HeapBlock<char> text = Allocate<char>(kShortChipTextSize);
        support::SetFieldText(std::span(text.get(), kShortChipTextSize), "NA");
        HandOver(cards, *cardList, *cardCount);
        *chipIDs = text.release();
        return CVFU_OK;
    });
}
