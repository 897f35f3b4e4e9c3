#include "mgapi/cvfu/validation.hpp"

#include <algorithm>

#include "mgapi/cvfu/component_checks.hpp"
#include "mgapi/cvfu/families.hpp"
#include "mgapi/cvfu/sequences.hpp"
#include "mgapi/cvfu/utilities.hpp"

namespace mgapi {
namespace {

using support::ByteView;

/// The update writes the table as far as its `tableLength` reaches: a shorter one would lose rows and card lists.
bool LengthCoversTable(ByteView image) {
    const size_t length = cvfuILT_Header_GetTableLength(image);
    return length >= formats::ImageLayout(image).tableEnd() && length <= image.size();
}

CVFU_STATUS CheckTable(const CardIdentity& card, ByteView image) {
    cvfuDebug("cvfuValidateFlash: call cvfuValidateILTImageHeader");
    const CVFU_STATUS status = cvfuValidateILTImageHeader(card, image);
    cvfuDebug("cvfuValidateFlash: cvfuValidateILTImageHeader returns %d", status);
    // Card lists that are cut off name no adapter, but such an image is damaged rather than foreign: its 5 becomes 25,
    // since a table that fails the structural check is a broken table, whatever adapter it may have named.
    const bool hasTable = status == CVFU_OK || (status == CVFU_WRONG_IMAGE && image.size() >= formats::kLayoutRowSize);
    if (hasTable && (!cvfuILT_ValidateILTHeader(image) || !LengthCoversTable(image))) return CVFU_LAYOUT_INVALID;
    return status;
}

bool AreComponentsInside(ByteView image, const formats::RowFilter& filter) {
    const formats::ImageLayout layout(image);
    return std::ranges::all_of(layout.rows(), [&](const ILT_Region_t& row) {
        return !filter.takes(row) || image.contains(row.offset(), row.size());
    });
}

CVFU_STATUS cvfuValidateFlashUpdateSequence(uint32_t deviceID, uint16_t chipVersion,
                                            const formats::ImageLayout& layout) {
    std::vector<uint32_t> sequence;
    switch (ConvergedFamilyOf(deviceID)) {
        case ConvergedFamily::K4K: sequence = cvfuInitK4KFlashUpdateSequence(chipVersion, /*iltOnly=*/true); break;
        case ConvergedFamily::Tundra: sequence = cvfuInitTundraFlashUpdateSequence(/*iltOnly=*/true); break;
        case ConvergedFamily::Steppe: sequence = cvfuInitSteppeFlashUpdateSequence(); break;
        default: return CVFU_UNSUPPORTED_DEVICE;
    }
    if (layout.header().numOfEntries == 0) return CVFU_LAYOUT_INVALID;

    bool anyFound = false;
    for (const uint32_t region : sequence) {
        if (layout.firstRowOf(region)) {
            anyFound = true;
        } else {
            cvfuLogMessage(CVFU_LOG_WARNING,
                           "cvfuValidateFlashUpdateSequence() expected region %2.2x not found in flash ILT", region);
        }
    }
    if (anyFound) return CVFU_OK;
    cvfuLogMessage(CVFU_LOG_WARNING,
                   "cvfuValidateFlashUpdateSequence() At least ONE expected region must be found in flash ILT");
    return CVFU_REGION_NOT_FOUND;
}

}  // namespace

CVFU_STATUS cvfuValidateFlash(const CardIdentity& card, uint16_t chipVersion, ByteView image,
                              MultibootVersions* versions, int16_t* cardType) {
    if (const CVFU_STATUS status = CheckTable(card, image)) return status;
    const int16_t type = cvfuILT_K4KCardTypeList_GetMyCardTypeFromCardList(image, card);
    cvfuDebug("cvfuValidateFlash: Adapter CardType=%d", type);
    if (type == formats::kCardTypeNotFound) {
        cvfuDebug("cvfuValidateFlash: Unable to find card type that matches current adapter (ssdid=0x%x ssvid=0x%x)!",
                  card.subsysDeviceId, card.subsysVendorId);
        return CVFU_WRONG_IMAGE;
    }

    const int expected = cvfuHowManyImagesForCardType(image, type, chipVersion);
    cvfuDebug("cvfuValidateFlash: numberOfImagesForCardType=%d", expected);
    MultibootVersions found{};
    if (!AreComponentsInside(image, {type, chipVersion}) ||
        !cvfuValidateImageComponents(card.deviceID, chipVersion, image, type, found).allPassed(expected)) {
        cvfuDebug("cvfuValidateFlash: Failed to verify all images!");
        return CVFU_INVALID_DATA;
    }
    if (const CVFU_STATUS status =
            cvfuValidateFlashUpdateSequence(card.deviceID, chipVersion, formats::ImageLayout(image))) {
        cvfuLogMessage(CVFU_LOG_ERROR, "cvfuValidateFlash: cvfuValidateFlashUpdateSequence() return error %u",
                       static_cast<unsigned>(status));
        return status;
    }
    if (cardType) *cardType = type;
    if (versions) *versions = found;
    return CVFU_OK;
}

}  // namespace mgapi
