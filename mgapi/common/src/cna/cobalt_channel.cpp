#include "mgapi/common/src/cna/cobalt_channel.hpp"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

#include <cvsdm/sd_api.h>

#include "mgapi/common/src/cna/cobalt_console.hpp"
#include "mgapi/common/src/cna/cobalt_parameters.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/memory.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/osd/os.hpp"
#include "support/file.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr uint16_t kCobaltPortIndex = 0;
// LinkState3 of the port: the FC side is logged in with the processor, and logged in again (after an update) or,
// with the first bit, running the golden image.
constexpr uint16_t kFcLoggedIn = 0x8;
constexpr uint16_t kFcLoggedInAgain = 0x4;
constexpr int kLoginWaitAttempts = 20;
constexpr uint16_t kUpdateFlags = 2;
constexpr uint32_t kOperationMask = 0xFFFF;

constinit std::unique_ptr<_STATUS> g_ptrCobaltReset;
constinit std::unique_ptr<_STATUS> g_ptrCobaltGetFWVersion;
constinit std::unique_ptr<_STATUS> g_ptrCobaltUpdateFW;
constinit std::unique_ptr<S_COBALT_MGT> g_ptrCobaltManage;

/// The texts by which an operation reports its failures.
struct Operation {
    const char* name;
    int32_t failure;
    const char* locate;
    const char* noMemory;      ///< for the driver record
    const char* noDataMemory;  ///< for a buffer of the request
    const char* refused;       ///< followed by the SD status and its text
    const char* refusedEnd;
    const char* configFailed;
};

constexpr Operation kReset{"ResetCobaltASIC",
                           kCobaltResetFailed,
                           "ResetCobaltASIC: Unable to locate specified adapter!",
                           "ResetCobaltASIC: Unable to allocate memory !",
                           "ResetCobaltASIC: Unable to allocate memory !",
                           "resetcobalt: Unable to reset Cobalt",
                           "!",
                           ""};
constexpr Operation kVersion{"GetCobaltFWVersion",
                             kCobaltVersionUnreadable,
                             "GetCobaltFWVersion: Unable to locate specified adapter!",
                             "GetCobaltFWVersion: Unable to allocate memory !",
                             "GetCobaltFWVersion: Unable to allocate memory !",
                             "GetCobaltFWVersion: Unable to get FW Version",
                             "",
                             ""};
constexpr Operation kUpdate{"UpdateCobaltFirmware",
                            kCobaltUpdateFailed,
                            "UpdateCobaltFW: Unable to locate specified adapter!",
                            "UpdateCobaltFirmware: Unable to allocate memory !",
                            "UpdateCobaltFW: Unable to allocate memory for pbuffer",
                            "UpdateCobaltFW: Unable to update Cobalt Firmware",
                            "",
                            ""};
constexpr Operation kManage{"CobaltManage",
                            kCobaltRequestFailed,
                            "Unable to locate specified adapter!",
                            kNoMemoryText,
                            "Unable to allocate memory !",
                            "Command failed",
                            "",
                            "One or multiple Cobalt parameters failed to be updated!"};
constexpr Operation kManageV2{"CobaltManage_V2",
                              kCobaltRequestFailed,
                              "CobaltManage_V2: Unable to locate specified adapter!",
                              "CobaltManage_V2: Unable to allocate memory !",
                              "CobaltManage_V2: Unable to allocate memory !",
                              "CobaltManage_V2: call failed",
                              "",
                              "CobaltManage_V2: One or multiple parameters failed to be updated!"};

/// The code and the text of a status record, whichever its kind.
struct Outcome {
    int32_t& code;
    std::span<char> text;

    void set(int32_t status, std::string_view message) const {
        code = status;
        support::SetFieldText(text, message);
    }
};

Outcome OutcomeOf(_STATUS& record) { return {record.iStatus, record.acStatus}; }
Outcome OutcomeOf(S_COBALT_MGT& record) { return {record.iReserved, record.acReserved}; }

template <typename Record>
Record* Ensure(std::unique_ptr<Record>& record) {
    if (!record && !support::TryAllocate([&] { record = std::make_unique<Record>(); })) return nullptr;
    return record.get();
}

void Fail(const Operation& operation, const Outcome& outcome, int32_t status, std::string_view message) {
    outcome.set(status, message);
    TCLILogMessage(kLogError, "%s: %.*s", operation.name, static_cast<int>(message.size()), message.data());
}

void FailRefused(const Operation& operation, const Outcome& outcome, SD_UINT32 sdStatus) {
    const char* reason = reinterpret_cast<const char*>(SDGetErrorString(sdStatus));
    Fail(operation, outcome, operation.failure,
         support::Format("%s (0x%x) - %s%s", operation.refused, sdStatus, reason != nullptr ? reason : "",
                         operation.refusedEnd));
}

SD_UINT32 CallDriver(const SDMDevice& device, const S_COBALT_MGT& request, SD_COBALT_MGT& record) {
    return SDCobaltMgt(device.DeviceHandle,
                       static_cast<SD_UINT16>(static_cast<uint32_t>(request.iParam) & kOperationMask), &record);
}

/// LinkState3 of the port, or nothing when it cannot be read.
std::optional<uint16_t> LinkState3(const SDMDevice& device) {
    DEVICEPORTPROPERTY property{};
    if (SDGetHbaDevicePortProperty(device.DeviceHandle, kCobaltPortIndex, &property) != SD_OK) return std::nullopt;
    return property.LinkState3;
}

/// Steps 1 to 4 of every operation: the mutex, the status record, the device and the driver record. `body` gets the
/// record's outcome and the driver record.
template <typename Record, typename Body>
Record* Run(const Operation& operation, std::unique_ptr<Record>& status, SDMDevice* device, Body&& body) {
    const CoreLock lock;
    Record* record = Ensure(status);
    if (record == nullptr) return nullptr;
    const Outcome outcome = OutcomeOf(*record);
    if (device == nullptr) {
        Fail(operation, outcome, kAdapterNotFound, operation.locate);
        return record;
    }
    std::unique_ptr<SD_COBALT_MGT> driverRecord;
    if (!support::TryAllocate([&] { driverRecord = std::make_unique<SD_COBALT_MGT>(); })) {
        Fail(operation, outcome, kOutOfMemory, operation.noMemory);
        return record;
    }
    outcome.code = operation.failure;
    TcliDebug("%s: instance %u", operation.name, device->DeviceNumber);
    body(*device, *record, outcome, *driverRecord);
    return record;
}

// ---- The configuration write

/// What a configuration write sends, before it is packed into the five writes.
struct ConfigValues {
    uint8_t portType, pauseType, pauseMask, classOfService, retries, fcoeConfig;
    bool fcoeEnabled;
    uint8_t fcMap[3];
    uint32_t firmwareUpdateTimeout;
    uint16_t cobaltTimeout;
};

constexpr int kByte = 8;
constexpr uint32_t kLowByte = 0xFF;
constexpr uint32_t kLowHalf = 0xFFFF;
constexpr int kFcoeConfigShift = 16;
constexpr int kFcoeEnableShift = 24;
constexpr int kHalfShift = 16;

uint8_t ByteOf(uint32_t word, int index) { return static_cast<uint8_t>(word >> (index * kByte) & kLowByte); }

/// The values as the parameter update packs them into config_param.
ConfigValues PackedValues(const S_COBALT_CONFIG& config) {
    const auto data0 = static_cast<uint32_t>(config.ConfigParamData0);
    const auto data1 = static_cast<uint32_t>(config.ConfigParamData1);
    const auto packed = static_cast<uint32_t>(config.iReserved);
    return {.portType = ByteOf(data0, 0),
            .pauseType = ByteOf(data0, 1),
            .pauseMask = ByteOf(packed, 0),
            .classOfService = ByteOf(data0, 2),
            .retries = ByteOf(data0, 3),
            .fcoeConfig = ByteOf(packed, 2),
            .fcoeEnabled = ByteOf(packed, 3) != 0,
            .fcMap = {static_cast<uint8_t>(config.acReserved[0]), static_cast<uint8_t>(config.acReserved[1]),
                      static_cast<uint8_t>(config.acReserved[2])},
            .firmwareUpdateTimeout = data1 & kLowHalf,
            .cobaltTimeout = static_cast<uint16_t>(data1 >> kHalfShift)};
}

ConfigValues RecordValues(const S_COBALT_CONFIG& config, const COBALT_PARAMS& parameters) {
    return {.portType = static_cast<uint8_t>(parameters.PortType),
            .pauseType = static_cast<uint8_t>(parameters.PauseType),
            .pauseMask = ByteOf(static_cast<uint32_t>(config.iReserved), 0),
            .classOfService = static_cast<uint8_t>(parameters.FCoECOS),
            .retries = static_cast<uint8_t>(parameters.RetryCount),
            .fcoeConfig = static_cast<uint8_t>(parameters.FCoEConfig),
            .fcoeEnabled = static_cast<uint8_t>(parameters.FCoEConfigEnable) != 0,
            .fcMap = {parameters.FC_Map[0], parameters.FC_Map[1], parameters.FC_Map[2]},
            .firmwareUpdateTimeout = parameters.FirmwareUpdateTimeOut,
            .cobaltTimeout = static_cast<uint16_t>(parameters.CobaltTimeOut)};
}

/// The five writes, in the order that the processor expects; a failed one does not stop the others.
bool WriteConfiguration(const SDMDevice& device, const S_COBALT_MGT& request, SD_COBALT_MGT& record,
                        const ConfigValues& values) {
    auto& config = record.sp.CobaltManageInfo.Parameters.ap.CobaltConfig;
    bool allWritten = true;
    const auto write = [&](uint32_t id) {
        config.ConfigParamID = id;
        const SD_UINT32 status = CallDriver(device, request, record);
        if (status != SD_OK) {
            TCLILogMessage(kLogError, "CobaltManage: configuration write %u failed (0x%x)", id, status);
            allWritten = false;
        }
    };
    config.ConfigParamData0 = values.portType;
    write(kCobaltConfigPortType);
    config.ConfigParamData1 = (static_cast<uint32_t>(values.pauseMask) << kByte & kLowHalf) | values.pauseType;
    write(kCobaltConfigPause);
    if (values.fcoeEnabled) {
        config.ConfigParamData0 = static_cast<uint32_t>(values.fcMap[0]) << kFcoeEnableShift |
                                  static_cast<uint32_t>(values.fcMap[1]) << kFcoeConfigShift |
                                  static_cast<uint32_t>(values.fcMap[2]) << kByte | values.fcoeConfig;
        config.ConfigParamData1 = 0;
        write(kCobaltConfigFcoe);
    }
    config.ConfigParamData0 = 0;
    config.ConfigParamData1 = values.classOfService;
    write(kCobaltConfigClassOfService);
    config.ConfigParamData0 = values.retries;
    config.ConfigParamData1 = values.firmwareUpdateTimeout << kHalfShift | values.cobaltTimeout;
    write(kCobaltConfigRetries);
    return allWritten;
}

// ---- The data phase

uint32_t RequestedByteCount(const S_COBALT_MANAGE_INFO& info) {
    const bool memory = info.Operation == kCobaltReadMemory || info.Operation == kCobaltWriteMemory;
    if (!memory) return kCobaltDataSize;
    // DataBytes can hold no more, neither what is sent nor what comes back.
    return static_cast<uint32_t>(std::clamp<int32_t>(info.TotalByteCount, 0, kCobaltDataSize));
}

void CopyAnswer(const S_COBALT_MGT& request, const SD_COBALT_MGT& record, std::span<const uint8_t> data,
                S_COBALT_MGT& answer) {
    const COBALT_MANAGE_INFO& sent = record.sp.CobaltManageInfo;
    S_COBALT_MANAGE_INFO& info = answer.CobaltManageInfo;
    if (request.iParam == kCobaltManage) {
        const auto& words = sent.Parameters.ap.CobaltMemory;
        if (request.CobaltManageInfo.Operation == kCobaltReadMemory) {
            info.Parameters.memory_param.StartingAddr = static_cast<int32_t>(words.StartingAddr);
            info.Parameters.memory_param.Reserved2 = static_cast<int32_t>(words.Reserved2);
            info.Parameters.memory_param.Reserved3 = static_cast<int32_t>(words.Reserved3);
        } else if (request.CobaltManageInfo.Operation == kCobaltReadInfo) {
            info.Parameters.info_param.InfoDataType = static_cast<int32_t>(words.StartingAddr);
            info.Parameters.info_param.InfoContext = static_cast<int32_t>(words.Reserved2);
            info.Parameters.info_param.Reserved = static_cast<int32_t>(words.Reserved3);
        }
        // A driver that claims more than it was given room for is not believed: the answer holds only the bytes
        // that came back, never what an earlier answer left behind.
        const size_t count = std::min<size_t>(sent.TotalByteCount, data.size());
        info.TotalByteCount = static_cast<int32_t>(count);
        std::memcpy(info.DataBytes, data.data(), count);
    }
    answer.iReserved = kSuccess;
}

void Manage(const Operation& operation, const ConfigValues* configValues, SDMDevice& device, P_S_COBALT_MGT request,
            S_COBALT_MGT& answer, const Outcome& outcome, SD_COBALT_MGT& record) {
    request->iAdapter = static_cast<int32_t>(device.DeviceNumber);
    const S_COBALT_MANAGE_INFO& info = request->CobaltManageInfo;
    COBALT_MANAGE_INFO& sent = record.sp.CobaltManageInfo;
    sent.Operation = static_cast<uint16_t>(info.Operation);
    auto& words = sent.Parameters.ap.CobaltMemory;
    const bool manage = request->iParam == kCobaltManage;
    if (manage && info.Operation == kCobaltWriteMemory) {
        words.StartingAddr = static_cast<uint32_t>(info.Parameters.memory_param.StartingAddr);
        words.Reserved2 = static_cast<uint32_t>(info.Parameters.memory_param.Reserved2);
        words.Reserved3 = static_cast<uint32_t>(info.Parameters.memory_param.Reserved3);
    }
    if (info.Operation == kCobaltWriteConfig) {
        if (!manage) return;
        const ConfigValues values =
            configValues != nullptr ? *configValues : PackedValues(info.Parameters.config_param);
        if (WriteConfiguration(device, *request, record, values)) {
            outcome.code = kSuccess;
        } else {
            Fail(operation, outcome, kCobaltRequestFailed, operation.configFailed);
        }
        return;
    }
    sent.Parameters.ap.CobaltInfo.InfoDataType = static_cast<uint32_t>(info.Parameters.info_param.InfoDataType);
    sent.Parameters.ap.CobaltInfo.InfoContext = static_cast<uint32_t>(info.Parameters.info_param.InfoContext);
    if (info.Operation == kCobaltReadMemory || info.Operation == kCobaltWriteMemory) {
        words.StartingAddr = static_cast<uint32_t>(info.Parameters.memory_param.StartingAddr);
    }
    sent.TotalByteCount = RequestedByteCount(info);
    std::vector<uint8_t> data;
    // A memory request of no bytes has no buffer to carry, so it never reaches the driver.
    if (!CoreZAllocate(data, sent.TotalByteCount)) {
        Fail(operation, outcome, kOutOfMemory, operation.noDataMemory);
        return;
    }
    if (info.Operation == kCobaltWriteMemory) std::memcpy(data.data(), info.DataBytes, data.size());
    sent.pDataBytes = data.data();
    const SD_UINT32 status = CallDriver(device, *request, record);
    if (status != SD_OK) {
        FailRefused(operation, outcome, status);
        return;
    }
    CopyAnswer(*request, record, data, answer);
}

P_S_COBALT_MGT RunManage(const Operation& operation, SDMDevice* device, P_S_COBALT_MGT request,
                         const COBALT_PARAMS* parameters) {
    return Run(operation, g_ptrCobaltManage, device,
               [&](SDMDevice& port, S_COBALT_MGT& answer, const Outcome& outcome, SD_COBALT_MGT& record) {
                   std::optional<ConfigValues> values;
                   if (parameters != nullptr) {
                       values = RecordValues(request->CobaltManageInfo.Parameters.config_param, *parameters);
                   }
                   Manage(operation, values ? &*values : nullptr, port, request, answer, outcome, record);
               });
}

// ---- The firmware update

/// The segments of the chain, joined. False when one is too large or they overflow the image.
bool JoinSegments(const S_COBALT_FW_DATA& first, std::vector<uint8_t>& image, int32_t& badSize) {
    size_t used = 0;
    for (const S_COBALT_FW_DATA* segment = &first; segment != nullptr; segment = segment->next) {
        const bool fits = segment->iSize <= 0 || static_cast<size_t>(segment->iSize) <= image.size() - used;
        if (segment->iSize > kCobaltSegmentSize || !fits) {
            badSize = segment->iSize;
            return false;
        }
        if (segment->iSize <= 0) continue;
        std::memcpy(image.data() + used, segment->data, static_cast<size_t>(segment->iSize));
        used += static_cast<size_t>(segment->iSize);
    }
    return true;
}

void WaitForFcLogin(const SDMDevice& device) {
    for (int attempt = 0; attempt < kLoginWaitAttempts; ++attempt) {
        const auto state = LinkState3(device);
        if (state && (*state & kFcLoggedInAgain) != 0) return;
        OSSSleep(1);
    }
    TCLILogMessage(kLogWarning, "UpdateCobaltFW: the FC side did not log in again");
}

}  // namespace

std::unique_ptr<S_COBALT_MGT> NewCobaltRequest() {
    std::unique_ptr<S_COBALT_MGT> request;
    if (!support::TryAllocate([&] { request = std::make_unique<S_COBALT_MGT>(); })) return nullptr;
    return request;
}

PStatus ResetCobaltASIC(SDMDevice* pDevice, P_S_COBALT_MGT cobaltMgtInput) {
    return Run(kReset, g_ptrCobaltReset, pDevice,
               [&](SDMDevice& device, _STATUS&, const Outcome& outcome, SD_COBALT_MGT& record) {
                   record.sp.CobaltReset.Flags = static_cast<uint16_t>(cobaltMgtInput->CobaltReset.Flags);
                   const SD_UINT32 status = CallDriver(device, *cobaltMgtInput, record);
                   if (status != SD_OK) return FailRefused(kReset, outcome, status);
                   outcome.code = kSuccess;
               });
}

PStatus GetCobaltFWVersion(SDMDevice* pDevice, P_S_COBALT_MGT cobaltMgtInput) {
    return Run(kVersion, g_ptrCobaltGetFWVersion, pDevice,
               [&](SDMDevice& device, _STATUS& version, const Outcome& outcome, SD_COBALT_MGT& record) {
                   record.sp.CobaltGetFwVer.FwVersion = 0;
                   const SD_UINT32 status = CallDriver(device, *cobaltMgtInput, record);
                   if (status != SD_OK) return FailRefused(kVersion, outcome, status);
                   // Only a logged-in FC side knows which image runs; otherwise the last answer stands.
                   if (const auto state = LinkState3(device); state && (*state & kFcLoggedIn) != 0) {
                       version.acReserved[0] = (*state & kFcLoggedInAgain) != 0 ? 1 : 0;
                   }
                   version.iStatus = kSuccess;
                   version.iReserved = static_cast<int32_t>(record.sp.CobaltGetFwVer.FwVersion);
               });
}

PStatus UpdateCobaltFirmware(SDMDevice* pDevice, P_S_COBALT_MGT cobaltMgtInput) {
    return Run(kUpdate, g_ptrCobaltUpdateFW, pDevice,
               [&](SDMDevice& device, _STATUS&, const Outcome& outcome, SD_COBALT_MGT& record) {
                   const S_COBALT_UPDATE_FW& update = cobaltMgtInput->CobaltUpdateFw;
                   std::vector<uint8_t> image;
                   // An image of no bytes has no buffer either: nothing is sent, and nothing waited for.
                   if (!CoreZAllocate(image, static_cast<size_t>(std::max(update.TotalSize, 0)))) {
                       return Fail(kUpdate, outcome, kOutOfMemory, kUpdate.noDataMemory);
                   }
                   int32_t badSize = 0;
                   if (!JoinSegments(update.FwImage, image, badSize)) {
                       return Fail(kUpdate, outcome, kCobaltSegmentTooLarge,
                                   support::Format("UpdateCobaltFW: Invalid segment size:  %d.", badSize));
                   }
                   record.sp.CobaltUpdateFw.Flags = kUpdateFlags;
                   record.sp.CobaltUpdateFw.TotalByteCount = static_cast<SD_UINT32>(image.size());
                   record.sp.CobaltUpdateFw.pFwDataBytes = image.data();
                   const SD_UINT32 status = CallDriver(device, *cobaltMgtInput, record);
                   if (status != SD_OK) return FailRefused(kUpdate, outcome, status);
                   WaitForFcLogin(device);
                   outcome.code = kSuccess;
               });
}

P_S_COBALT_MGT CobaltManage(SDMDevice* pDevice, P_S_COBALT_MGT cobaltMgtInput) {
    return RunManage(kManage, pDevice, cobaltMgtInput, nullptr);
}

P_S_COBALT_MGT CobaltManage_V2(SDMDevice* pDevice, P_S_COBALT_MGT cobaltMgtInput, _COBALT_PARAMS* pCobaltParams) {
    return RunManage(kManageV2, pDevice, cobaltMgtInput, pCobaltParams);
}

_STATUS* GetCobaltASICResetStatus() { return g_ptrCobaltReset.get(); }
_STATUS* GetCobaltReadFWVersionStatus() { return g_ptrCobaltGetFWVersion.get(); }
_STATUS* GetCobaltUpdateFWVersionStatus() { return g_ptrCobaltUpdateFW.get(); }
S_COBALT_MGT* GetCobaltMgtStatus() { return g_ptrCobaltManage.get(); }

void FreeCobaltASICResetStatus() { g_ptrCobaltReset.reset(); }
void FreeCobaltGetFWVersionStatus() { g_ptrCobaltGetFWVersion.reset(); }
void FreeCobaltUpdateFWVersionStatus() { g_ptrCobaltUpdateFW.reset(); }
void FreeCobaltManageStatus() { g_ptrCobaltManage.reset(); }

int32_t FillBuffer(const std::string& fileName, std::span<char> buffer) {
    std::optional<support::Bytes> content;
    if (!support::TryAllocate([&] { content = support::ReadFile(fileName); })) return kOutOfMemory;
    if (!content) return kFileOpenFailed;
    if (content->empty()) return kOutOfMemory;
    std::memcpy(buffer.data(), content->data(), std::min(buffer.size(), content->size()));
    return kSuccess;
}

uint32_t cobaltSwap(uint32_t value) { return __builtin_bswap32(value); }

bool CopyCobaltAnswer(const S_COBALT_MGT& answer, std::vector<uint8_t>& bytes) {
    const auto count =
        static_cast<size_t>(std::clamp<int32_t>(answer.CobaltManageInfo.TotalByteCount, 0, kCobaltDataSize));
    const auto* data = reinterpret_cast<const uint8_t*>(answer.CobaltManageInfo.DataBytes);
    return support::TryAllocate([&] { bytes.assign(data, data + count); });
}

int FetchCobaltInformation(SDMDevice& device, int32_t type, int32_t context, std::vector<uint8_t>& block,
                           NoRequest noRequest) {
    const auto request = NewCobaltRequest();
    if (!request) return noRequest == NoRequest::kReported ? ReportNoTemporaryBuffer() : kOutOfMemory;
    request->iAdapter = static_cast<int32_t>(device.DeviceNumber);
    request->iParam = kCobaltManage;
    request->CobaltManageInfo.Operation = kCobaltReadInfo;
    request->CobaltManageInfo.Parameters.info_param.InfoDataType = type;
    request->CobaltManageInfo.Parameters.info_param.InfoContext = context;
    CobaltManage(&device, request.get());
    const S_COBALT_MGT* answer = GetCobaltMgtStatus();
    if (answer == nullptr) return kFailure;
    if (answer->iReserved != kSuccess) return kCobaltRequestFailed;
    return CopyCobaltAnswer(*answer, block) ? kSuccess : kOutOfMemory;
}

}  // namespace mgapi
