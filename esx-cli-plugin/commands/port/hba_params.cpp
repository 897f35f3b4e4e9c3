#include "esx-cli-plugin/commands/port/hba_params.hpp"

#include <algorithm>
#include <array>
#include <numeric>
#include <string_view>

#include "esx-cli-plugin/commands/staged_settings.hpp"
#include "esx-cli-plugin/commands/steps.hpp"

namespace fcplugin {
namespace {

constexpr StagedKind kStagedKind{.name = "HBAParams"};

constexpr CodeText kConnectionOptions[] = {
    {0, "Loop_Only"}, {1, "Point_To_Point_Only"}, {2, "Loop_Preferred_Otherwise_Point_To_Point"}};

constexpr std::uint32_t kAutomaticRate = 2;
constexpr std::uint32_t kRate16Or10Gb = 5;
constexpr CodeText kDataRates[] = {{0, "1_Gbps"},  {1, "2_Gbps"}, {kAutomaticRate, "Auto"},
                                   {3, "4_Gbps"},  {4, "8_Gbps"}, {kRate16Or10Gb, "16_Gbps"},
                                   {6, "32_Gbps"}, {7, "64_Gbps"}};

constexpr CodeText kOperationModes[] = {{0, "Interrupt_For_Every_I/O_Completion"},
                                        {5, "Interrupt_When_Interrupt_Delay_Timer_Expires"},
                                        {6, "Interrupt_When_Interrupt_Delay_Timer_Expires_Or_No_Active_I/O"}};

constexpr std::uint32_t kFrameSizes[] = {512, 1024, 2048};

unsigned SupportedSpeeds(const PortRef& port) { return port.device()->DevicePortProperty.SupportedSpeed; }

void LogSupportedSpeeds(const Request& request, const PortRef& port) {
    request.log("SupportedSpeed=0x%X", SupportedSpeeds(port));
}

/// A fixed rate's number is also that of its bit in the mask of supported speeds.
bool SupportsRate(const Request&, const PortRef& port, std::uint32_t rate) {
    return rate == kAutomaticRate || (SupportedSpeeds(port) & (1U << rate)) != 0;
}

bool LacksLongRange(const MGAPI_CHIPPROPERTY& chip) { return Is4GAdapter(chip) || IsK4KAdapter(chip); }
bool LacksCongestionMitigation(const MGAPI_CHIPPROPERTY& chip) { return !IsFerruleOrLater(chip); }

using P = MGAPI_HBAParameters;

struct Parameter {
    std::size_t place;  ///< in the display, from 1
    const char* label;
    MG_INT32 P::*field;
    SettingRule rule;
};

// In the order in which the options are checked.
// clang-format off
constexpr Parameter kParameters[] = {
    {1, "Connection Options", &P::ConnectionOptions,
     {"Connection_Options", "--connection-options", "-c", {.words = kConnectionOptions}}},
    {2, "Data Rate", &P::DataRate,
     {"Data_Rate", "--data-rate", "-d", {.words = kDataRates}, Is10GAdapter, kReadOnlyMode, SupportsRate,
      LogSupportedSpeeds}},
    {3, "Operation Mode", &P::OperationMode,
     {"Operation_Mode", "--operation-mode", "-m", {.words = kOperationModes}, IsK4KAdapter}},
    {4, "Frame Size", &P::FrameSize,
     {"Frame_Size", "--frame-size", "-z", {.numbers = kFrameSizes}}},
    {6, "Hard Loop Id", &P::HardLoopId,
     {"Hard_Loop_ID", "--hard-loop-id", "-l", UpTo(125), Is10GAdapter}},
    {7, "Loop Reset Delay In Seconds", &P::LoopResetDelay,
     {"Loop_Reset_Delay", "--loop-reset-delay", "-r", UpTo(255)}},
    {8, "Interrupt Delay Timer In 100us", &P::InterruptDelayTimer,
     {"Interrupt_Delay_Timer", "--interrupt-delay-timer", "-e", UpTo(255), IsK4KAdapter}},
    {9, "Execution Throttle", &P::ExecutionThrottle,
     {"Execution_Throttle", "--execution-throttle", "-x", UpTo(65535), IsTundraCNAAdapter}},
    {10, "Login Retry Count", &P::LoginRetryCount,
     {"Login_Retry_Count", "--login-retry-count", "-u", UpTo(255)}},
    {11, "Port Down Retry Count", &P::PortDownRetryCount,
     {"Port_Down_Retry_Count", "--port-down-retry-count", "-w", UpTo(255)}},
    {12, "Link Down Timeout In Seconds", &P::LinkDownTimeout,
     {"Link_Down_Timeout", "--link-down-timeout", "-o", UpTo(240)}},
    {13, "Luns Per Target", &P::MaxLunsPerTarget,
     {"Luns_Per_Target", "--luns-per-target", "-y", UpTo(256)}},
    {15, "Enable Host Hba Bios", &P::DisableBIOS,
     {"Disable_BIOS", "--enable-bios", "-b", kDisableBit}},
    {5, "Enable Hard Loop Id", &P::EnableHardLoopId,
     {"Enable_Hard_Loop_Id", "--enable-hard-loop-id", "-p", kEnableBit, Is10GAdapter}},
    {16, "Enable Fc Tape Support", &P::EnableFibreChannelTapeSupport,
     {"Enable_Fibre_Channel_Tape_Support", "--enable-fc-tape", "-f", kEnableBit}},
    {17, "Enable Lip Full Login", &P::EnableLipFullLogin,
     {"Enable_Lip_Full_Login", "--enable-lip-full-login", "-g", kEnableBit, Is10GAdapter}},
    {18, "Enable Target Reset", &P::EnableTargetReset,
     {"Enable_Target_Reset", "--enable-target-reset", "-a", kEnableBit}},
    {19, "Enable Out Of Order Frame Assembly", &P::RecvOutOfOrderDataBit,
     {"Enable_Receive_Out_Of_Order_Frames", "--enable-receive-out-of-order-frame", "-v", kEnableBit}},
    {14, "Enable LR", &P::EnableLRBit,
     {"Enable_LR", "--enable-lr", "-k", kEnableBit, LacksLongRange}},
    {20, "Enable Fabric Assigned WWN", &P::EnableFabricAssignWWN,
     {"Enable_Fabric_Assign_WWN", "--enable-fabric-assigned-wwn", "-n", kEnableBit, LacksFabricAssignment}},
    {21, "Enable SCM", &P::DisableSCM,
     {"Disable_SCM", "--enable-scm", "-q", kDisableBit, LacksCongestionMitigation}},
};
// clang-format on

/// The rows of kParameters in the order of the display, by number, so that the order is plain read-only data.
constexpr auto kDisplayOrder = [] {
    std::array<std::uint8_t, std::size(kParameters)> rows{};
    std::iota(rows.begin(), rows.end(), 0);
    std::ranges::sort(rows, {}, [](std::uint8_t row) { return kParameters[row].place; });
    return rows;
}();

void DisplayParameter(Request& request, const PortRef& port, const Parameter& parameter, std::uint32_t value) {
    const SettingRule& rule = parameter.rule;
    const bool applies = !rule.isRefusedOn(port) || rule.refusal == kReadOnlyMode;
    if (rule.values.words.empty()) {
        request.number(parameter.label, applies ? value : 0);
    } else if (parameter.field == &P::DataRate && value == kRate16Or10Gb && IsTundraCNAAdapter(port.chip())) {
        request.text(parameter.label, "10_Gbps");
    } else if (applies && rule.values.isFlag) {
        // The log gives the setting as shown, 1 for "true": for a disable bit that is the field's value inverted.
        request.textLoggedAsBit(parameter.label, rule.values.enables(value));
    } else {
        request.text(parameter.label, applies ? rule.values.wordFor(value) : OUT_NA);
    }
}

void DisplayHBAParamsInfo(Request& request, const PortRef& port, const MGAPI_HBAParameters& record) {
    request.showItem([&] {
        for (const std::uint8_t row : kDisplayOrder) {
            const Parameter& parameter = kParameters[row];
            DisplayParameter(request, port, parameter, static_cast<std::uint32_t>(record.*parameter.field));
        }
    });
}

MGAPI_HBAParameters ReadParameters(const Request& request, const PortRef& port, const char* when = "") {
    MGAPI_HBAParameters record{};
    MGAPI_HBAParamsStructErrorFlags errorFlags{};
    request.callOrFail(
        kCfgReadFailed, "Get HBA Params Info",
        [&] { return MGAPI_GetHBAParamsInfo(port.device(), &record, &errorFlags, MGAPI_INITIAL_MODE); }, when);
    return record;
}

void CmdGetCommon(Request& request) {
    const PortRef port = ResolvePhysicalPort(request);
    DisplayHBAParamsInfo(request, port, ReadParameters(request, port));
}

void CmdSetFileCommon(Request& request) {
    const PortRef port = ResolvePhysicalPort(request);
    const StagedFile file(request, kStagedKind);
    MGAPI_HBAParameters record = ReadParameters(request, port);
    StageOptions(file, request, port, kParameters, record);
    DisplayHBAParamsInfo(request, port, record);
}

void CmdSetCommon(Request& request) {
    const PortRef port = ResolvePhysicalPort(request);
    MGAPI_HBAParameters record = ReadParameters(request, port, " before read");
    const StagedFile file(request, kStagedKind);
    file.consume([&] {
        StagedRead(request, file).layAll(kParameters, record);
        request.callOrFail(
            kCfgUpdateFailed, "Update HBA Params", [&] { return MGAPI_UpdateHBAParameters(port.device(), &record); },
            " before set");
        DisplayHBAParamsInfo(request, port, record);
    });
}

void CmdRestoreDefaultsCommon(Request& request) {
    const PortRef port = ResolvePhysicalPort(request);
    request.callOrFail(kCfgReadFailed, "Restore Default HBA Params",
                       [&] { return MGAPI_RestoreDefaultNVRAM(port.device()); });
    request.showSuccess();
}

void CmdSaveCommon(Request& request) {
    const PortRef port = ResolvePhysicalPort(request);
    const NrxStringT& path = request.word(1);
    request.callOrFail(kCfgReadFailed, "Save NVRAM to file",
                       [&] { return MGAPI_SaveSingleAdapterNVRAMToFile(port.device(), path.c_str()); });
    request.showSuccess();
}

constexpr ResultDocument kDocument{
    .structName = "HBAParametersInfo", .listField = "HBAParameters", .itemName = "HBAParametersList"};

constexpr Verb kVerbs[] = {
    {.name = "get",
     .description = "get Corvan HBA Parameters information",
     .worker = CmdGetCommon,
     .document = kDocument,
     .usage = "Usage: get\r\n"},
    {.name = "setFile",
     .description = "set Corvan HBA Parameters information in a local cache file",
     .worker = CmdSetFileCommon,
     .document = kDocument,
     .usage = "Usage: setFile\r\n"},
    {.name = "set",
     .description = "set Corvan HBA Parameters information",
     .worker = CmdSetCommon,
     .document = kDocument.with(RebootField::kBeforeMessageOnFailure),
     .usage = "Usage: set\r\n"},
    {.name = "restoreDefaults",
     .description = "Restore default values of Corvan HBA Parameters",
     .worker = CmdRestoreDefaultsCommon,
     .document = {.structName = "RestoreDefaultsInfo", .reboot = RebootField::kBeforeMessageOnFailure},
     .usage = "Usage: restoreDefaults\r\n"},
    {.name = "save",
     .description = "save Corvan HBA Parameters information in a text file",
     .worker = CmdSaveCommon,
     .document = {.structName = "HBAParametersSave"},
     .usage = "Usage: save\r\n",
     .twinDescription = "Save Corvan HBA Parameters information in a file"},
};

constexpr FailureText kFailures[] = {kInvalidParameter, kCfgReadFailed,
                                     kHostNotFound,     kCfgUpdateFailed,
                                     kAdapterNotFound,  {kFeatureNotSupported, "Failed, feature not supported"},
                                     kReadOnlyMode,     kNotSupportedForVport};

constexpr CommandTable kTable{
    .className = "PhysicalPortHBAParamsCmdsProcessor", .mode = "hbaparams", .verbs = kVerbs, .failures = kFailures};

}  // namespace

PhysicalPortHBAParamsCmdsProcessor::PhysicalPortHBAParamsCmdsProcessor(const CmdIdentity& identity)
    : CommandClass(identity, kTable) {}

}  // namespace fcplugin
