#include "esx-cli-plugin/commands/adapter/update.hpp"

#include <algorithm>

#include "esx-cli-plugin/commands/steps.hpp"
#include "esx-cli-plugin/common/file_ops.hpp"

namespace fcplugin {
namespace {

bool IsFerruleOrAnvil(const MGAPI_CHIPPROPERTY& chip) { return IsFerruleAdapter(chip) || IsAnvilAdapter(chip); }
bool HasBoardConfig(const MGAPI_CHIPPROPERTY& chip) { return IsTundraAdapter(chip) || IsFerruleOrAnvil(chip); }
bool HasPreloadTable(const MGAPI_CHIPPROPERTY& chip) { return Is8GAdapter(chip) || HasBoardConfig(chip); }

MGAPI_STATUS UpdateWithoutReset(MGAPISDMDevice* device, const MG_INT8* file) {
    return MGAPI_doOptionROMUpdate(device, file, 0);
}

struct ImageKind {
    const char* word;
    bool (*isSupported)(const MGAPI_CHIPPROPERTY&);  ///< null for every family
    MGAPI_STATUS (*write)(MGAPISDMDevice*, const MG_INT8* file);
};

constexpr ImageKind kImageKinds[] = {
    {"MBI", nullptr, UpdateWithoutReset},
    {"BrdCfg", HasBoardConfig, MGAPI_UpdateSpecificFlashRegionFromFile},
    {"FWPreload", HasPreloadTable, MGAPI_UpdateAdapterFirmwareTableFromFile},
    {"PEPCfg", IsFerruleOrAnvil, MGAPI_UpdateAdapterPEPCfgFromFile},
};

Result ResultOf(MGAPI_STATUS status) {
    switch (status) {
        case MGAPI_FILE_NOT_FOUND: return kFileError;
        case MGAPI_OUT_OF_MEMORY: return kNoMemory;
        case MGAPI_FILE_OPEN_FAILED: return kFileOpenError;
        case MGAPI_FILE_READ_FAILED: return kFileReadError;
        case MGAPI_WRONG_DATA_FILE: return kFileNotValid;
        case MGAPI_FILE_NOT_FOR_ADAPTER: return kSsidNotFound;
        case MGAPI_FILE_CORRUPTED: return kFileCorrupted;
        case MGAPI_FILE_SIZE_INVALID: return kFileSizeInvalid;
        case MGAPI_FILE_CHECKSUM_WRONG: return kChecksumError;
        case MGAPI_INVALID_DATA: return kInvalidData;
        case MGAPI_SERIAL_NUMBER_INVALID: return kInvalidField;
        case MGAPI_SIGNATURE_INVALID: return kSignatureError;
        case MGAPI_UNSUPPORTED_ADAPTER:
        case MGAPI_UNSUPPORTED_FEATURE: return kFeatureNotSupported;
        case MGAPI_DEVICE_NOT_FOUND: return kAdapterNotFound;
        case MGAPI_FIRMWARE_LOCKED_DOWN: return kFlashUpdateLockdown;
        case MGAPI_UPDATE_ERROR_VALIDATE_FLASH_IMAGE_COMPONENTS: return kImageComponentsInvalid;
        default: return kFlashUpdateFailed;
    }
}

}  // namespace

void CmdUpdateCommon(Request& request) {
    const NrxStringT& file = request.word(1, kParamError);
    const PortRef port = ResolveAdapter(request);
    if (!FileExists(file.c_str())) request.fail(kFileError, "File %s not found", file.c_str());

    const NrxStringT& word = request.word(2, kParamError);
    const auto* kind =
        std::ranges::find_if(kImageKinds, [&](const ImageKind& each) { return word.equalsNoCase(each.word); });
    if (kind == std::end(kImageKinds)) request.fail(kFlashUpdateFailed, "Unknown image kind %s", word.c_str());
    if (kind->isSupported) RequireFamily(request, port, kind->isSupported);

    const MGAPI_STATUS status = request.call([&] { return kind->write(port.device(), file.c_str()); });
    if (status != MGAPI_SUCCESS) request.fail(ResultOf(status), "Flash update failed err=%u", status);
    request.showSuccess();
}

}  // namespace fcplugin
