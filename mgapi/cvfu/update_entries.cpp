// The exported entries for a whole image, which choose the family's procedure.
#include <cstring>

#include "mgapi/cvfu/families.hpp"
#include "mgapi/cvfu/flash_update.hpp"
#include "mgapi/cvfu/nic_firmware.hpp"
#include "mgapi/cvfu/utilities.hpp"
#include "mgapi/cvfu/validation.hpp"

namespace mgapi {
namespace {

CVFU_STATUS cvfuValidateChipRevision(uint32_t deviceID, uint16_t revision) {
    constexpr uint16_t kNewestTundraRevision = 2;
    const auto verdict = [](bool accepted) { return accepted ? CVFU_OK : CVFU_UNSUPPORTED_CHIP_REVISION; };
    switch (ConvergedFamilyOf(deviceID)) {
        case ConvergedFamily::Pewter: return CVFU_OK;
        case ConvergedFamily::K4K:
            return verdict(revision == kK4KRevision50 || K4KFirmwareRegionOf(revision) != kNoFirmwareRegion);
        case ConvergedFamily::Tundra: return verdict(revision != 0 && revision <= kNewestTundraRevision);
        case ConvergedFamily::Steppe: return verdict(revision != 0);
        default: return CVFU_UNSUPPORTED_DEVICE;
    }
}

CVFU_STATUS Update(const EngineUpdate& update) {
    const uint32_t deviceID = update.card.deviceID;
    if (const CVFU_STATUS status = cvfuValidateChipRevision(deviceID, update.chipVersion)) {
        cvfuLogMessage(CVFU_LOG_ERROR, "cvfuValidateChipRevision( %4.4x, %u ) fails with error %u", deviceID,
                       update.chipVersion, static_cast<unsigned>(status));
        return status;
    }
    if (const CVFU_STATUS status = cvfuValidateILTChipVersion(update.chipVersion, update.image)) return status;
    switch (ConvergedFamilyOf(deviceID)) {
        case ConvergedFamily::K4K: return cvfuFlashUpdateK4K(update);
        case ConvergedFamily::Tundra: return cvfuFlashUpdateTundra(update);
        case ConvergedFamily::Steppe: return cvfuFlashUpdateSteppe(update);
        default: return CVFU_UNSUPPORTED_DEVICE;
    }
}

std::string ModelText(const unsigned char* model) {
    const auto* text = reinterpret_cast<const char*>(model);
    return text ? std::string(text, strnlen(text, sizeof(sHbaIdentifiers::acHBAModel))) : std::string();
}

}  // namespace
}  // namespace mgapi

using namespace mgapi;

CVFU_STATUS cvfuUpdateFirmwareImage2(void* portID, int deviceID, int chipVersion, int subsysDeviceID,
                                     int subsysVendorID, unsigned char* acAdapterModel, int bufSize,
                                     unsigned char* imageBuf, CVFU_UPDATE_STATUS_HANDLER callback) {
    const CardIdentity card{static_cast<uint32_t>(deviceID), static_cast<uint32_t>(subsysDeviceID),
                            static_cast<uint32_t>(subsysVendorID)};
    const DEVICE_UPDATE_FUNCTIONS* host = RequireDevice(__func__, card.deviceID);
    if (!host) return CVFU_UNSUPPORTED_DEVICE;
    return EngineEntry([&] {
        return Update({{portID, *host},
                       card,
                       static_cast<uint16_t>(chipVersion),
                       ModelText(acAdapterModel),
                       CallerBytes(imageBuf, bufSize),
                       callback});
    });
}

CVFU_STATUS cvfuUpdateFirmwareImage(void* portID, int deviceID, int chipVersion, int subsysDeviceID, int subsysVendorID,
                                    unsigned char* acAdapterModel, int bufSize, unsigned char* imageBuf) {
    return cvfuUpdateFirmwareImage2(portID, deviceID, chipVersion, subsysDeviceID, subsysVendorID, acAdapterModel,
                                    bufSize, imageBuf, nullptr);
}

CVFU_STATUS cvfuValidateFirmwareImage(unsigned int deviceID, unsigned int ssDeviceID, unsigned int ssVendorID,
                                      unsigned int chipVersion, int imageBufSize, unsigned char* imageBuf) {
    if (!imageBuf) return CVFU_FAILURE;
    SelectDevice(deviceID);
    if (ConvergedFamilyOf(deviceID) == ConvergedFamily::None) return CVFU_UNSUPPORTED_DEVICE;
    return EngineEntry([&] {
        return cvfuValidateFlash({deviceID, ssDeviceID, ssVendorID}, static_cast<uint16_t>(chipVersion),
                                 CallerBytes(imageBuf, imageBufSize), nullptr, nullptr);
    });
}
