#include "mgapi/common/src/cna/cobalt_parameters.hpp"

#include <climits>
#include <cstring>

#include "mgapi/common/src/cna/cobalt_channel.hpp"
#include "mgapi/common/src/cna/cobalt_console.hpp"
#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/common/src/xml/cobalt_reports.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/status.hpp"
#include "support/bytes.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr size_t kRuleWidth = 54;
constexpr uint8_t kDefaultFcMap[3] = {0x0E, 0xFF, 0x00};
constexpr int kHighestPriority = 7;

/// Where the parameter block keeps each value. The first four differ between port 0 and the other port.
struct BlockLayout {
    size_t classOfService, pauseType, pauseMask, portType;
};
constexpr BlockLayout kPort0Layout{4, 6, 8, 12};
constexpr BlockLayout kOtherPortLayout{5, 7, 9, 16};
constexpr size_t kCobaltTimeoutAt = 148;
constexpr size_t kFirmwareUpdateTimeoutAt = 152;
constexpr size_t kRetryCountAt = 156;
constexpr size_t kFcMapAt = 157;  // its bytes in reverse order
constexpr size_t kFcoeConfigAt = 160;
constexpr size_t kFcoeConfigMaxAt = 161;
constexpr size_t kFcoeConfigMinAt = 162;
/// A longer answer comes from a processor that knows the FCoE configuration.
constexpr size_t kBlockWithoutFcoeConfig = 167;

constexpr uint32_t kFcoeConfigShift = 16;
constexpr uint32_t kFcoeConfigWrite = 1U << 24;

// Keys of the configuration file that show a value.
constexpr const char* kFcMapShown = "node.cobalt.params.fcmap.enable";
constexpr const char* kRetryCountShown = "node.cobalt.params.retrycount.enable";
constexpr const char* kUpdateTimeoutShown = "node.cobalt.params.updatefwtimeout.enable";
constexpr const char* kTimeoutShown = "node.cobalt.params.timeout.enable";

bool IsShown(const char* key) { return TCLIPreferenceGetKeyValue(key) != 0; }

uint8_t ByteAt(support::ByteView block, size_t offset) { return block.read<uint8_t>(offset).value_or(0); }
uint16_t HalfAt(support::ByteView block, size_t offset) {
    return block.read<support::le16>(offset).value_or(support::le16{}).value();
}

/// The port that answers for `cobaltPort`: the device itself for port 0, its partner for port 1, else none.
SDMDevice* PortOf(SDMDevice& device, int32_t cobaltPort) {
    if (cobaltPort == 0) return &device;
    if (cobaltPort == 1) return FindAdapterPortMultiPortHBA(&device);
    return nullptr;
}

/// The parameter block through the port. Returns 0, kOutOfMemory or kCobaltParametersUnreadable.
int ReadBlock(SDMDevice* port, std::vector<uint8_t>& block) {
    if (port == nullptr) {
        // The channel refuses a request without a device; it is still asked, so that its record says so.
        const auto request = NewCobaltRequest();
        if (!request) return kOutOfMemory;
        request->iParam = kCobaltManage;
        request->CobaltManageInfo.Operation = kCobaltReadInfo;
        request->CobaltManageInfo.Parameters.info_param.InfoDataType = kCobaltInfoParameters;
        CobaltManage(nullptr, request.get());
        return kCobaltParametersUnreadable;
    }
    const int status = FetchCobaltInformation(*port, kCobaltInfoParameters, 0, block);
    if (status == kOutOfMemory) return status;
    return status == kSuccess ? kSuccess : kCobaltParametersUnreadable;
}

std::string PriorityList(uint8_t mask) {
    std::string text;
    for (int priority = 0; priority < CHAR_BIT; ++priority) {
        text += support::Format((mask >> priority & 1) != 0 ? "%d[x] " : "%d[ ] ", priority);
    }
    return text;
}

/// The configuration write of the record, as the channel expects it in config_param.
void PackConfiguration(const COBALT_PARAMS& parameters, S_COBALT_MGT& request) {
    constexpr int kByte = 8;
    request.iParam = kCobaltManage;
    request.CobaltManageInfo.Operation = kCobaltWriteConfig;
    S_COBALT_CONFIG& config = request.CobaltManageInfo.Parameters.config_param;
    config.ConfigParamID = static_cast<int32_t>(kCobaltConfigPortType);
    const uint32_t low = 0xFF;
    config.ConfigParamData0 =
        static_cast<int32_t>((parameters.PortType & low) | (parameters.PauseType & low) << kByte |
                             (parameters.FCoECOS & low) << (2 * kByte) | (parameters.RetryCount & low) << (3 * kByte));
    config.ConfigParamData1 =
        static_cast<int32_t>((parameters.FirmwareUpdateTimeOut & 0xFFFF) | parameters.CobaltTimeOut << (2 * kByte));
    uint32_t packed = parameters.PrioriryPauseMask;
    if (parameters.FCoEConfigEnable != 0) {
        packed =
            (parameters.PrioriryPauseMask & low) | (parameters.FCoEConfig & low) << kFcoeConfigShift | kFcoeConfigWrite;
    }
    config.iReserved = static_cast<int32_t>(packed);
    std::memcpy(config.acReserved, parameters.FC_Map, sizeof(parameters.FC_Map));
}

}  // namespace

uint8_t setBitMask(uint8_t mask) {
    int priority = 0;
    for (int32_t& selected : iUserMask) selected = mask >> priority++ & 1;
    return mask;
}

uint8_t getBitMask() {
    uint8_t mask = 0;
    for (int priority = 0; priority < CHAR_BIT; ++priority) {
        if (iUserMask[priority] == 1) mask |= static_cast<uint8_t>(1U << priority);
    }
    return mask;
}

void CopyBitMask(std::span<const int32_t, 8> mask) { std::copy(mask.begin(), mask.end(), iUserMask); }

// A token that is not a number is refused as one beyond the highest priority is, rather than read as priority 0.
int32_t GetCobaltPauseBitMask(std::string_view priorities) {
    int32_t selection[CHAR_BIT] = {};
    for (const std::string_view token : support::Tokens(priorities, "=,\r\n\t")) {
        const auto priority = support::ParseUnsigned(token);
        if (!priority || *priority > kHighestPriority) return kFailure;
        selection[*priority] = 1;
    }
    CopyBitMask(selection);
    return kSuccess;
}

int UpdateCobaltLocalParams(std::span<const uint8_t> bytes, PCOBALT_PARAMS pCobaltParams, int32_t cobaltPort) {
    const support::ByteView block(bytes);
    COBALT_PARAMS& parameters = *pCobaltParams;
    const BlockLayout& layout = cobaltPort == 0 ? kPort0Layout : kOtherPortLayout;
    parameters.PortSelection = static_cast<uint32_t>(cobaltPort);
    parameters.FCoECOS = ByteAt(block, layout.classOfService);
    parameters.PauseType = ByteAt(block, layout.pauseType);
    if (cobaltPort != 0 || parameters.PauseType == kPriorityFlowControl) {
        parameters.PrioriryPauseMask = setBitMask(ByteAt(block, layout.pauseMask));
    }
    parameters.PortType = ByteAt(block, layout.portType);
    parameters.CobaltTimeOut = HalfAt(block, kCobaltTimeoutAt);
    parameters.FirmwareUpdateTimeOut = HalfAt(block, kFirmwareUpdateTimeoutAt);
    parameters.RetryCount = ByteAt(block, kRetryCountAt);
    for (size_t index = 0; index < sizeof(parameters.FC_Map); ++index) {
        parameters.FC_Map[index] = ByteAt(block, kFcMapAt + sizeof(parameters.FC_Map) - 1 - index);
    }
    if (support::AllBytesAre(parameters.FC_Map, 0))
        std::memcpy(parameters.FC_Map, kDefaultFcMap, sizeof(kDefaultFcMap));
    parameters.FCoEConfig = ByteAt(block, kFcoeConfigAt);
    parameters.FCoEConfigMax = ByteAt(block, kFcoeConfigMaxAt);
    parameters.FCoEConfigMin = ByteAt(block, kFcoeConfigMinAt);
    parameters.FCoEConfigEnable = parameters.FCoEConfigMin != 0 || parameters.FCoEConfigMax != 0 ? 1 : 0;
    return kSuccess;
}

int GetCobaltParams(SDMDevice* pDevice, PCOBALT_PARAMS pCobaltParams, int32_t cobaltPort) {
    if (pDevice == nullptr) return kAdapterNotFound;
    SDMDevice* port = PortOf(*pDevice, cobaltPort);
    if (cobaltPort == 1 && port == nullptr) return kAdapterNotFound;
    std::vector<uint8_t> block;
    if (const int status = ReadBlock(port, block); status != kSuccess) return status;
    return UpdateCobaltLocalParams(block, pCobaltParams, cobaltPort);
}

int UpdateCobaltParams(SDMDevice* pDevice, PCOBALT_PARAMS pCobaltParams, int32_t cobaltPort) {
    if (pDevice == nullptr) return kAdapterNotFound;
    const auto request = NewCobaltRequest();
    if (!request) return kOutOfMemory;
    // Unlike a read, which has no device for a port value other than 0 or 1, a write goes to the partner for any
    // value but 0: the two are chosen differently on purpose.
    SDMDevice* port = cobaltPort == 0 ? pDevice : FindAdapterPortMultiPortHBA(pDevice);
    if (port == nullptr) return kAdapterNotFound;
    request->iAdapter = static_cast<int32_t>(port->DeviceNumber);

    std::vector<uint8_t> block;
    if (const int status = ReadBlock(port, block); status != kSuccess) return status;
    if (block.empty()) return kCobaltParametersUnreadable;
    pCobaltParams->FCoEConfigEnable = block.size() > kBlockWithoutFcoeConfig ? 1 : 0;

    PackConfiguration(*pCobaltParams, *request);
    CobaltManage_V2(port, request.get(), pCobaltParams);
    const S_COBALT_MGT* answer = GetCobaltMgtStatus();
    if (answer == nullptr || answer->iReserved != kSuccess) return kCobaltParametersNotWritten;

    // Port 0's device reads back, whichever port was written.
    return ReadBlock(pDevice, block) == kSuccess ? kSuccess : kCobaltParametersUnreadable;
}

int DisplayCobaltParameters(SDMDevice* pDevice, int32_t cobaltPort) {
    if (pDevice == nullptr) return ReportNoFcoeEngine(kAdapterNotFound);
    if (!isFCOeHBA(pDevice)) return ReportNotFcoeEngine(*pDevice);
    std::unique_ptr<COBALT_PARAMS> parameters;
    if (!support::TryAllocate([&] { parameters = std::make_unique<COBALT_PARAMS>(); })) {
        return ReportNoTemporaryBuffer();
    }
    if (const int status = GetCobaltParams(pDevice, parameters.get(), cobaltPort); status != kSuccess) {
        return ReportFailure(status, "Error getting parameter settings of selected FCoE engine (Instance %u - %s)!",
                             pDevice->DeviceNumber, DisplayModel(*pDevice).c_str());
    }
    if (bXmlOutPut != 0) return XML_EmitCobaltParametersSettingInfo(pDevice, *parameters, true, true);
    return PrintCobaltParams(pDevice, parameters.get(), cobaltPort);
}

int PrintCobaltParams(SDMDevice* pDevice, const COBALT_PARAMS* pCobaltParams, int32_t cobaltPort) {
    if (pDevice == nullptr) return kAdapterNotFound;
    const COBALT_PARAMS& parameters = *pCobaltParams;
    PrintRule(kRuleWidth);
    tcfxPrint("FCoE Parameters Port %d", cobaltPort);
    PrintRule(kRuleWidth);
    int status = kSuccess;
    const std::string host = CobaltHostName(status);
    tcfxPrint("Host Name                      : %s", host.c_str());
    tcfxPrint("HBA Instance                   : %u", pDevice->DeviceNumber);
    PrintCobaltAdapterLines(*pDevice);
    tcfxPrint("Port Type                      : %s", parameters.PortType == kPortTypeAccess  ? "Access"
                                                     : parameters.PortType == kPortTypeTrunk ? "Trunk"
                                                                                             : "Unknown");
    if (parameters.PauseType == kStandardPause) {
        tcfxPrint("Pause Type                     : Standard Pause");
    } else if (parameters.PauseType == kPriorityFlowControl) {
        tcfxPrint("Pause Type                     : Priority Flow Control");
        const uint8_t mask = setBitMask(static_cast<uint8_t>(parameters.PrioriryPauseMask));
        tcfxPrint("Priority Pause Mask            : %s", PriorityList(mask).c_str());
    } else {
        tcfxPrint("Pause Type                     : Unknown");
    }
    const bool preT11 =
        (parameters.FCoEConfigMin == 0 && parameters.FCoEConfigMax == 0) || parameters.FCoEConfig == kPreT11FrameFormat;
    tcfxPrint("FCoE Config                    : %s", preT11 ? "Pre-T11 Frame Format" : "T11 Rev 0 Frame Format");
    if (IsShown(kFcMapShown)) {
        tcfxPrint("FC MAP                         : %02X-%02X-%02X", parameters.FC_Map[0], parameters.FC_Map[1],
                  parameters.FC_Map[2]);
    }
    tcfxPrint("FCoE COS                       : %u", parameters.FCoECOS);
    if (IsShown(kRetryCountShown)) tcfxPrint("Retry Count                    : %u", parameters.RetryCount);
    if (IsShown(kUpdateTimeoutShown)) {
        tcfxPrint("Firmware Update Timeout (100ms): %u", parameters.FirmwareUpdateTimeOut);
    }
    if (IsShown(kTimeoutShown)) tcfxPrint("FCoE Engine Timeout (100ms)    : %u", parameters.CobaltTimeOut);
    return status;
}

}  // namespace mgapi
