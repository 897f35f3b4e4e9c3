// The calls that the flash-update engine answers.
#include <bit>

#include "mgapi/api_call.hpp"
#include "mgapi/cvfu/fc_binding.hpp"
#include "mgapi/cvfu/registry.hpp"

namespace mgapi {
namespace {

/// The engine's interface has no const, but its queries only read.
unsigned char* ForEngine(const MG_UINT8* image) { return const_cast<MG_UINT8*>(image); }

template <typename Query>
MGAPI_STATUS QueryVersions(MGAPI_IMAGEVERSIONS& versions, Query query) {
    versions = {};
    fcCVFUInit();
    CVFU_FW_IMAGE_VERSIONS found{};
    const CVFU_STATUS status = query(&found);
    if (status == CVFU_OK) versions = std::bit_cast<MGAPI_IMAGEVERSIONS>(found);
    return fcCVFUStatusToCNAStatus(status);
}

MGAPI_STATUS FC_GetFlashImageVersion(MGAPI_IMAGEVERSIONS* versions, const MG_UINT8* image, MG_UINT32 size) {
    const ProfiledCall call;
    if (!versions || !image) return MGAPI_INVALID_PARAMETER;
    return QueryVersions(*versions, [&](CVFU_FW_IMAGE_VERSIONS* found) {
        return cvfuGetFirmwareImageVersion(found, static_cast<int>(size), ForEngine(image));
    });
}

MGAPI_STATUS FC_GetAdapterVersions(MGAPISDMDevice* device, MGAPI_IMAGEVERSIONS* versions) {
    const ProfiledCall call;
    if (!device || !versions) return MGAPI_INVALID_PARAMETER;
    const MGAPI_CHIPPROPERTY& chip = device->DeviceChipProperty;
    return QueryVersions(*versions, [&](CVFU_FW_IMAGE_VERSIONS* found) {
        return cvfuGetFlashVersions(device, chip.DeviceID, chip.ChipType, found);
    });
}

MGAPI_STATUS FC_GetFlashImageSupportedAdapters(MGAPI_IMAGE_SUPPORTED_ADAPTER_ENTRY** cardList, MG_UINT32* cardCount,
                                               MG_INT8** chipIDs, const MG_UINT8* image, MG_UINT32 size) {
    const ProfiledCall call;
    if (!cardList || !cardCount || !chipIDs) return MGAPI_INVALID_PARAMETER;
    *cardList = nullptr;
    *cardCount = 0;
    *chipIDs = nullptr;

    CVFU_IMAGE_SUPPORTED_ADAPTER_ENTRY* cards = nullptr;
    char* text = nullptr;
    CVFU_UINT32 count = 0;
    const CVFU_STATUS status = cvfuGetFirmwareImageSupportedAdaptersV3(&cards, &count, &text, ForEngine(image), size);
    HeapBlock<CVFU_IMAGE_SUPPORTED_ADAPTER_ENTRY> ownedCards(cards);
    HeapBlock<char> ownedText(text);
    if (status != CVFU_OK) return static_cast<MGAPI_STATUS>(status);

    // The engine's blocks have the caller's layout and come from the heap that MGAPI_FreeMem serves.
    static_assert(sizeof(**cardList) == sizeof(*cards));
    *cardList = reinterpret_cast<MGAPI_IMAGE_SUPPORTED_ADAPTER_ENTRY*>(ownedCards.release());
    *cardCount = count;
    *chipIDs = ownedText.release();
    return MGAPI_SUCCESS;
}

}  // namespace
}  // namespace mgapi

MGAPI_STATUS MGAPI_FCGetFlashImageVersion(MGAPI_IMAGEVERSIONS* versions, const MG_UINT8* imageBuffer,
                                          MG_UINT32 imageBufferSize) {
    return mgapi::Export([&] { return mgapi::FC_GetFlashImageVersion(versions, imageBuffer, imageBufferSize); });
}

MGAPI_STATUS MGAPI_FCGetAdapterVersions(MGAPISDMDevice* device, MGAPI_IMAGEVERSIONS* versions) {
    return mgapi::Export([&] { return mgapi::FC_GetAdapterVersions(device, versions); });
}

MGAPI_STATUS MGAPI_FCGetFlashImageSupportedAdapters(MGAPI_IMAGE_SUPPORTED_ADAPTER_ENTRY** cardList,
                                                    MG_UINT32* cardCount, MG_INT8** chipIDs,
                                                    const MG_UINT8* imageBuffer, MG_UINT32 imageBufferSize) {
    return mgapi::Export([&] {
        return mgapi::FC_GetFlashImageSupportedAdapters(cardList, cardCount, chipIDs, imageBuffer, imageBufferSize);
    });
}
