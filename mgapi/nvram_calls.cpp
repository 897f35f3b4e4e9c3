// The calls for a port's NVRAM, HBA parameters and boot settings, and for the flash areas that travel as files.
#include <functional>
#include <optional>

#include "mgapi/api_call.hpp"
#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/flash/component_versions.hpp"
#include "mgapi/common/src/fwconfig/board_config.hpp"
#include "mgapi/common/src/fwconfig/mpi_config.hpp"
#include "mgapi/common/src/fwconfig/pep_config.hpp"
#include "mgapi/common/src/fwconfig/preload.hpp"
#include "mgapi/common/src/nvram/boot_devices.hpp"
#include "mgapi/common/src/nvram/defaults.hpp"
#include "mgapi/common/src/nvram/hba_parameters.hpp"
#include "mgapi/common/src/nvram/nvram_files.hpp"
#include "mgapi/common/src/nvram/oem_templates.hpp"
#include "mgapi/common/src/util/files.hpp"
#include "mgapi/core/adapter_type.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

// The calls that share kFileStatuses.
constexpr unsigned kPreloadUpdate = 1U << 0;
constexpr unsigned kSerdesUpdate = 1U << 1;
constexpr unsigned kMpiUpdate = 1U << 2;
constexpr unsigned kPepUpdate = 1U << 3;
constexpr unsigned kSerdesSave = 1U << 4;
constexpr unsigned kPreloadSave = 1U << 5;
constexpr unsigned kMpiSave = 1U << 6;
constexpr unsigned kNvramSave = 1U << 7;

constexpr StatusRow kFileStatuses[] = {
    {kFileOpenFailed, MGAPI_FILE_OPEN_FAILED},
    {kFileReadFailed, MGAPI_FILE_READ_FAILED},
    {kWrongDataFile, MGAPI_WRONG_DATA_FILE},
    {kWrongFileSize, MGAPI_FILE_SIZE_INVALID},
    {kFeatureUnsupported, MGAPI_UNSUPPORTED_FEATURE},
    {kAdapterNotFound, MGAPI_DEVICE_NOT_FOUND, kSerdesUpdate},
    {kSubsystemIdMismatch, MGAPI_FILE_NOT_FOR_ADAPTER, ~(kPepUpdate | kNvramSave)},
    {kImageChecksumWrong, MGAPI_FILE_NOT_FOR_ADAPTER, kPreloadUpdate},
    {kFileCorrupted, MGAPI_FILE_CORRUPTED},
    {kFileChecksumWrong, MGAPI_FILE_CHECKSUM_WRONG},
    {kInvalidData, MGAPI_INVALID_DATA},
    {kFlashTypeUnsupported, MGAPI_FLASH_TYPE_UNSUPPORTED, kSerdesSave},
    {kFirmwareLockedDown, MGAPI_FIRMWARE_LOCKED_DOWN, kPreloadUpdate | kSerdesUpdate | kPepUpdate},
    {kSignatureInvalid, MGAPI_SIGNATURE_INVALID, ~(kSerdesSave | kNvramSave)},
    {kSerialNumberInvalid, MGAPI_SERIAL_NUMBER_INVALID},
    {kOutOfMemory, MGAPI_OUT_OF_MEMORY, ~kNvramSave},
    {kAdapterUnsupported, MGAPI_UNSUPPORTED_ADAPTER, kPreloadUpdate | kSerdesUpdate},
    {kTemplateNotFound, MGAPI_TEMPLATE_NOT_FOUND, ~(kSerdesUpdate | kSerdesSave | kNvramSave)},
    {kVirtualPortRefused, MGAPI_VIRTUAL_PORT_REFUSED, ~kSerdesUpdate},
    {kWrongInputDataFile, MGAPI_WRONG_INPUT_FILE, kPreloadUpdate},
    {kUpdateLockedDown, MGAPI_FIRMWARE_LOCKED_DOWN, kPreloadUpdate | kSerdesUpdate | kPepUpdate},
};

constexpr StatusRow kRestoreStatuses[] = {
    {kAdapterNotFound, MGAPI_DEVICE_NOT_FOUND},
    {kImageDoesNotFit, MGAPI_IMAGE_DOES_NOT_FIT},
    {kNvramImageInvalid, MGAPI_NVRAM_IMAGE_INVALID},
    {kNvramUnreadable, MGAPI_NVRAM_READ_FAILED},
    {kOutOfMemory, MGAPI_OUT_OF_MEMORY},
    {kDriverUnsupported, MGAPI_UNSUPPORTED_DRIVER},
    {kAdapterUnsupported, MGAPI_UNSUPPORTED_ADAPTER},
    {kVirtualPortRefused, MGAPI_VIRTUAL_PORT_REFUSED},
};

/// How a back end names its work in the log, and what it answers.
struct BackEnd {
    const char* coreCall;
    const char* work;
    MGAPI_STATUS noDevice = MGAPI_NO_SUCH_DEVICE;
    MGAPI_STATUS otherFailure = MGAPI_HBA_PARAMETERS_FAILED;
    std::span<const StatusRow> statuses = {};
    unsigned column = kAllColumns;
};

/// What a back end finds wrong before it calls its core routine: the core result that the refusal is mapped as, or
/// none to go on.
using Precheck = std::function<std::optional<int>(SDMDevice*)>;

/// Runs `core` on the device's record unless `refuse` answers first. Only the core's own result is logged as its.
template <typename Core>
MGAPI_STATUS CallCore(const MGAPISDMDevice* device, const BackEnd& backEnd, Core core, const Precheck& refuse = {},
                      const char* name = __builtin_FUNCTION()) {
    const auto body = [&](SDMDevice& port) {
        if (const std::optional<int> refusal = refuse ? refuse(&port) : std::nullopt) {
            return MapStatus(*refusal, backEnd.statuses, backEnd.otherFailure, backEnd.column);
        }
        const int result = core(&port);
        if (result == kSuccess) {
            MGAPI_LOG_ERROR("%s(): Success doing %s", name, backEnd.work);
        } else {
            MGAPI_LOG_ERROR("%s(): %s call failed, return code = %d", name, backEnd.coreCall, result);
        }
        return MapStatus(result, backEnd.statuses, backEnd.otherFailure, backEnd.column);
    };
    return WithPort(device, {.noDevice = backEnd.noDevice}, body, name);
}

using FileRoutine = std::function<int(SDMDevice*, const std::string&)>;

MGAPI_STATUS CallWithFile(const MGAPISDMDevice* device, const MG_INT8* fileName, const FileRoutine& core,
                          const BackEnd& backEnd, const Precheck& refuse = {},
                          const char* name = __builtin_FUNCTION()) {
    const auto unnamedOrRefused = [&](SDMDevice* port) -> std::optional<int> {
        if (fileName == nullptr) return kFileOpenFailed;
        MGAPI_LOG_INFO("%s() File name = %s", name, fileName);
        return refuse ? refuse(port) : std::nullopt;
    };
    return CallCore(
        device, backEnd, [&](SDMDevice* port) { return core(port, fileName); }, unnamedOrRefused, name);
}

/// Refuses a missing record of the caller's as a general failure.
template <typename Record>
Precheck Requires(const Record* record) {
    return [record](SDMDevice*) { return record == nullptr ? std::optional<int>(kFailure) : std::nullopt; };
}

// ---- Files

MGAPI_STATUS FC_UpdateAdapterNVRAMFromFile(MGAPISDMDevice* device, const MG_INT8* fileName) {
    return CallWithFile(
        device, fileName, UpdateAdapterNVRAMFromFile,
        {"UpdateAdapterNVRAMFromFile", "nvram update", MGAPI_NVRAM_UPDATE_FAILED, MGAPI_NVRAM_UPDATE_FAILED});
}

MGAPI_STATUS FC_RestoreDefaultNVRAM(MGAPISDMDevice* device) {
    return CallCore(device,
                    {"RestoreDefaultNVRAM", "nvram restore", MGAPI_NVRAM_UPDATE_FAILED, MGAPI_NVRAM_UPDATE_FAILED,
                     kRestoreStatuses},
                    RestoreDefaultNVRAM);
}

MGAPI_STATUS FC_SaveSingleAdapterNVRAMToFile(MGAPISDMDevice* device, const MG_INT8* fileName) {
    return CallWithFile(device, fileName, SaveSingleAdapterNVRAMToFile,
                        {"SaveSingleAdapterNVRAMToFile", "nvram save", MGAPI_FLASH_REGION_UPDATE_FAILED,
                         MGAPI_NVRAM_SAVE_FAILED, kFileStatuses, kNvramSave});
}

MGAPI_STATUS FC_UpdateAdapterFirmwareTableFromFile(MGAPISDMDevice* device, const MG_INT8* fileName) {
    const auto refuseVesper = [](SDMDevice* port) -> std::optional<int> {
        if (CoreGetHCPType(port) != kChipVesper) return std::nullopt;
        MGAPI_LOG_ERROR("FC_UpdateAdapterFirmwareTableFromFile() : Operation not supported on VESPER adapter");
        return kAdapterUnsupported;
    };
    return CallWithFile(
        device, fileName, UpdateAdapterFirmwareTableFromFile,
        {"UpdateAdapterFirmwareTableFromFile", "firmware table update", MGAPI_FIRMWARE_TABLE_UPDATE_FAILED,
         MGAPI_FIRMWARE_TABLE_UPDATE_FAILED, kFileStatuses, kPreloadUpdate},
        refuseVesper);
}

MGAPI_STATUS FC_UpdateSpecificFlashRegionFromFile(MGAPISDMDevice* device, const MG_INT8* fileName) {
    return CallWithFile(device, fileName, UpdateAdapterSerdesRegionFromFile,
                        {"UpdateAdapterSerdesRegionFromFile", "serdes update", MGAPI_FLASH_REGION_UPDATE_FAILED,
                         MGAPI_FLASH_REGION_UPDATE_FAILED, kFileStatuses, kSerdesUpdate});
}

MGAPI_STATUS FC_UpdateAdapterMpiCfgFromDatFile(MGAPISDMDevice* device, const MG_INT8* fileName) {
    return CallWithFile(device, fileName, UpdateAdapterMpiCfgFromDatFile,
                        {"UpdateAdapterMpiCfgFromDatFile", "MPI configuration update", MGAPI_FLASH_REGION_UPDATE_FAILED,
                         MGAPI_FLASH_REGION_UPDATE_FAILED, kFileStatuses, kMpiUpdate});
}

MGAPI_STATUS FC_UpdateAdapterPEPCfgFromFile(MGAPISDMDevice* device, const MG_INT8* fileName) {
    const auto update = [](SDMDevice* port, const std::string& path) {
        const uint32_t type = CoreGetHCPType(port) == kChipVesper ? adapter_type::kVesper : adapter_type::kAnvil;
        const int result = UpdateAdapterPEPBoardConfigFromFile(port, path, false, type);
        return result == kUpToDate || result == kFileVersionSame ? kSuccess : result;
    };
    return CallWithFile(device, fileName, update,
                        {"UpdateAdapterPEPBoardConfigFromFile", "PEP configuration update",
                         MGAPI_PEP_CONFIG_UPDATE_FAILED, MGAPI_PEP_CONFIG_UPDATE_FAILED, kFileStatuses, kPepUpdate});
}

MGAPI_STATUS FC_SaveAdapterSerdesRegionToFile(MGAPISDMDevice* device, const MG_INT8* fileName) {
    return CallWithFile(device, fileName, SaveAdapterSerdesRegionToFile,
                        {"SaveAdapterSerdesRegionToFile", "serdes save", MGAPI_FLASH_REGION_UPDATE_FAILED,
                         MGAPI_SERDES_SAVE_FAILED, kFileStatuses, kSerdesSave});
}

MGAPI_STATUS FC_SaveAdapterFirmwareTableToFile(MGAPISDMDevice* device, const MG_INT8* fileName) {
    return CallWithFile(device, fileName, SaveAdapterFirmwareTableToFile,
                        {"SaveAdapterFirmwareTableToFile", "firmware table save", MGAPI_FLASH_REGION_UPDATE_FAILED,
                         MGAPI_FIRMWARE_TABLE_SAVE_FAILED, kFileStatuses, kPreloadSave});
}

MGAPI_STATUS FC_SaveAdapterMpiCfgToDatFile(MGAPISDMDevice* device, const MG_INT8* fileName) {
    return CallWithFile(device, fileName, SaveAdapterMpiCfgToDatFile,
                        {"SaveAdapterMpiCfgToDatFile", "MPI configuration save", MGAPI_FLASH_REGION_UPDATE_FAILED,
                         MGAPI_MPI_CONFIG_SAVE_FAILED, kFileStatuses, kMpiSave});
}

// ---- Parameters

NVRAMUPDATETYPE CoreMode(MGAPI_NVRAMUPDATETYPE mode) {
    return mode == MGAPI_INITIAL_MODE ? INITIAL_MODE : CURRENT_MODE;
}

MGAPI_STATUS FC_GetHBAParamsInfo(MGAPISDMDevice* device, HBAParameters* parameters, HBAParamsStructErrorFlags* flags,
                                 MGAPI_NVRAMUPDATETYPE mode) {
    const auto read = [&](SDMDevice* found) {
        // An FCoE twin has its port's names and a cache of its own.
        for (SDMDevice& port : GetMyDeviceList()) {
            if (!port.hasNamesOf(*found)) continue;
            if (const int result = GetHBAParamsInfo(&port, *parameters, flags, CoreMode(mode))) return result;
        }
        // DataRate stays the rate code that the NVRAM holds, also under a driver too old to report its speeds: a mask
        // of assumed speeds in its place would show as an unknown rate, and the next update would store it.
        return kSuccess;
    };
    return CallCore(device, {"GetHBAParamsInfo", "HBA parameters read"}, read, Requires(parameters));
}

MGAPI_STATUS FC_GetBootDeviceInfo(MGAPISDMDevice* device, HBAParameters* parameters, MGAPI_NVRAMUPDATETYPE mode) {
    return CallCore(
        device, {"GetBootDeviceInfo", "boot settings read"},
        [&](SDMDevice* port) { return GetBootDeviceInfo(port, *parameters, CoreMode(mode)); }, Requires(parameters));
}

MGAPI_STATUS FC_UpdateHBAParameters(MGAPISDMDevice* device, HBAParameters* parameters) {
    return CallCore(
        device, {"UpdateHBAParameters", "HBA parameters update"},
        [&](SDMDevice* port) { return UpdateHBAParameters(port, *parameters); }, Requires(parameters));
}

MGAPI_STATUS FC_SetBootDeviceInfo(MGAPISDMDevice* device, HBAParameters* parameters) {
    return CallCore(
        device, {"SetBootDeviceInfo", "boot settings update"},
        [&](SDMDevice* port) { return SetBootDeviceInfo(port, *parameters); }, Requires(parameters));
}

MGAPI_STATUS FC_LoadHBAParametersFromTemplateFile(MGAPISDMDevice* device, MG_UINT32 oemType) {
    return CallCore(device, {"LoadHBAParametersFromTemplateFile", "template load"},
                    [&](SDMDevice* port) { return LoadHBAParametersFromTemplateFile(port, oemType); });
}

MGAPI_STATUS FC_PostVerifyHBAParameter(MGAPISDMDevice* device) {
    return CallCore(device, {"PostVerifyHBAParameter", "HBA parameters verification"}, PostVerifyHBAParameter);
}

MGAPI_STATUS FC_GetAdapterDecription(MGAPISDMDevice* device, MG_INT8* description, MG_UINT32 size) {
    const ProfiledCall call;
    const SDMDevice* port = device == nullptr ? nullptr : GetSDMDeviceByHandle(device->DeviceHandle);
    // Reported, where success would hand back the caller's buffer as if it held the description.
    if (port == nullptr) return MGAPI_NO_SUCH_DEVICE;
    if (GetAdapterDescription(port, std::span(description, size)) != 0) return MGAPI_INVALID_PARAMETER;
    return MGAPI_SUCCESS;
}

// ---- What the exports add

/// An export that logs its back end's failure.
template <typename Body>
MGAPI_STATUS LoggedExport(const char* backEnd, Body body, const char* name = __builtin_FUNCTION()) {
    const auto logged = [&] {
        const MGAPI_STATUS status = body();
        if (status != MGAPI_SUCCESS) MGAPI_LOG_ERROR("%s() failed with error code = %d", backEnd, status);
        return status;
    };
    return Export(logged, name);
}

/// One that has a single status for all failures.
template <typename Body>
MGAPI_STATUS FoldedExport(const char* backEnd, Body body, const char* name = __builtin_FUNCTION()) {
    return LoggedExport(backEnd, body, name) == MGAPI_SUCCESS ? MGAPI_SUCCESS : MGAPI_OPERATION_FAILED;
}

/// One whose file must exist.
template <typename Body>
MGAPI_STATUS FileExport(const char* backEnd, const MG_INT8* fileName, Body body,
                        const char* name = __builtin_FUNCTION()) {
    const auto checked = [&] { return fileName != nullptr && IsFileExist(fileName) ? body() : MGAPI_FILE_NOT_FOUND; };
    return LoggedExport(backEnd, checked, name);
}

}  // namespace
}  // namespace mgapi

using namespace mgapi;

MGAPI_STATUS MGAPI_GetFCAdapterDecription(MGAPISDMDevice* device, MG_INT8* Description, MG_UINT32 DescSize) {
    return Export([&] { return FC_GetAdapterDecription(device, Description, DescSize); });
}

MGAPI_STATUS MGAPI_GetHBAParamsInfo(MGAPISDMDevice* device, MGAPI_HBAParameters* hbaParams,
                                    MGAPI_HBAParamsStructErrorFlags* errorFlags, MGAPI_NVRAMUPDATETYPE mode) {
    return FoldedExport("FC_GetHBAParamsInfo",
                        [&] { return FC_GetHBAParamsInfo(device, hbaParams, errorFlags, mode); });
}

MGAPI_STATUS MGAPI_UpdateHBAParameters(MGAPISDMDevice* device, MGAPI_HBAParameters* hbaParams) {
    return FoldedExport("FC_UpdateHBAParameters", [&] { return FC_UpdateHBAParameters(device, hbaParams); });
}

MGAPI_STATUS MGAPI_GetBootDeviceInfo(MGAPISDMDevice* device, MGAPI_HBAParameters* hbaParams,
                                     MGAPI_NVRAMUPDATETYPE mode) {
    return FoldedExport("FC_GetBootDeviceInfo", [&] { return FC_GetBootDeviceInfo(device, hbaParams, mode); });
}

MGAPI_STATUS MGAPI_SetBootDeviceInfo(MGAPISDMDevice* device, MGAPI_HBAParameters* hbaParams) {
    return FoldedExport("FC_SetBootDeviceInfo", [&] { return FC_SetBootDeviceInfo(device, hbaParams); });
}

MGAPI_STATUS MGAPI_LoadHBAParametersFromTemplateFile(MGAPISDMDevice* device, MG_UINT32 oemType) {
    return FoldedExport("FC_LoadHBAParametersFromTemplateFile",
                        [&] { return FC_LoadHBAParametersFromTemplateFile(device, oemType); });
}

MGAPI_STATUS MGAPI_PostVerifyHBAParameter(MGAPISDMDevice* device) {
    return FoldedExport("FC_PostVerifyHBAParameter", [&] { return FC_PostVerifyHBAParameter(device); });
}

MGAPI_STATUS MGAPI_UpdateAdapterNVRAMFromFile(MGAPISDMDevice* device, const MG_INT8* fileName) {
    return FoldedExport("FC_UpdateAdapterNVRAMFromFile",
                        [&] { return FC_UpdateAdapterNVRAMFromFile(device, fileName); });
}

MGAPI_STATUS MGAPI_SaveSingleAdapterNVRAMToFile(MGAPISDMDevice* device, const MG_INT8* fileName) {
    return LoggedExport("FC_SaveSingleAdapterNVRAMToFile",
                        [&] { return FC_SaveSingleAdapterNVRAMToFile(device, fileName); });
}

MGAPI_STATUS MGAPI_RestoreDefaultNVRAM(MGAPISDMDevice* device) {
    return LoggedExport("FC_RestoreDefaultNVRAM", [&] { return FC_RestoreDefaultNVRAM(device); });
}

MGAPI_STATUS MGAPI_UpdateAdapterFirmwareTableFromFile(MGAPISDMDevice* device, const MG_INT8* fileName) {
    return FileExport("FC_UpdateAdapterFirmwareTableFromFile", fileName,
                      [&] { return FC_UpdateAdapterFirmwareTableFromFile(device, fileName); });
}

MGAPI_STATUS MGAPI_UpdateSpecificFlashRegionFromFile(MGAPISDMDevice* device, const MG_INT8* fileName) {
    return FileExport("FC_UpdateSpecificFlashRegionFromFile", fileName,
                      [&] { return FC_UpdateSpecificFlashRegionFromFile(device, fileName); });
}

MGAPI_STATUS MGAPI_UpdateAdapterMpiCfgFromDatFile(MGAPISDMDevice* device, const MG_INT8* fileName) {
    return FileExport("FC_UpdateAdapterMpiCfgFromDatFile", fileName,
                      [&] { return FC_UpdateAdapterMpiCfgFromDatFile(device, fileName); });
}

MGAPI_STATUS MGAPI_UpdateAdapterPEPCfgFromFile(MGAPISDMDevice* device, const MG_INT8* fileName) {
    return FileExport("FC_UpdateAdapterPEPCfgFromFile", fileName,
                      [&] { return FC_UpdateAdapterPEPCfgFromFile(device, fileName); });
}

MGAPI_STATUS MGAPI_SaveAdapterSerdesRegionToFile(MGAPISDMDevice* device, const MG_INT8* fileName) {
    return LoggedExport("FC_SaveAdapterSerdesRegionToFile",
                        [&] { return FC_SaveAdapterSerdesRegionToFile(device, fileName); });
}

MGAPI_STATUS MGAPI_SaveAdapterFirmwareTableToFile(MGAPISDMDevice* device, const MG_INT8* fileName) {
    return LoggedExport("FC_SaveAdapterFirmwareTableToFile",
                        [&] { return FC_SaveAdapterFirmwareTableToFile(device, fileName); });
}

MGAPI_STATUS MGAPI_SaveAdapterMpiCfgToDatFile(MGAPISDMDevice* device, const MG_INT8* fileName) {
    return LoggedExport("FC_SaveAdapterMpiCfgToDatFile",
                        [&] { return FC_SaveAdapterMpiCfgToDatFile(device, fileName); });
}
