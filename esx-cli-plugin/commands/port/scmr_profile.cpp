#include "esx-cli-plugin/commands/port/scmr_profile.hpp"

#include "esx-cli-plugin/commands/staged_settings.hpp"
#include "esx-cli-plugin/commands/steps.hpp"
#include "esx-cli-plugin/commands/value_text.hpp"
#include "esx-cli-plugin/common/data_block.hpp"

namespace fcplugin {
namespace {

constexpr StagedKind kStagedKind{.name = "SCMRProfile"};

constexpr CodeText kControlWords[] = {{0, "Driver"}, {1, "NVRAM"}};
constexpr SettingValues kControls{.words = kControlWords, .isFlag = true};

constexpr CodeText kModeWords[] = {
    {0, "Monitor_Only"}, {1, "Conservative"}, {2, "Moderate"}, {3, "Aggressive"}, {4, "Defensive"}};
constexpr SettingValues kModes{.words = kModeWords};

constexpr CodeText kPortStates[] = {{SD_PORT_STATE_ONLINE, "Online"}, {SD_PORT_STATE_LINK_DOWN, "Offline"}};

constexpr Setting<MGAPI_SCMRProfile, MG_UINT8> kSettings[] = {
    {{"SCMR_Status", "", "", kDisableBit}, &MGAPI_SCMRProfile::DisableScm},
    {{"SCMR_Profile_Control", "--scmr-profile-control", "-c", kControls}, &MGAPI_SCMRProfile::ControlFlag},
    {{"SCMR_Profile_Mode", "--scmr-profile-mode", "-m", kModes}, &MGAPI_SCMRProfile::Profile},
};

void DisplaySCMRProfile(Request& request, const PortRef& port, const MGAPI_SCMRProfile& profile) {
    const MGAPI_DEVICEPORTPROPERTY& property = port.device()->DevicePortProperty;
    DataBlock block;
    block.add("Node Name", WwnText(port.entry->FCInfo.WWNN));
    block.add("Port Name", WwnText(port.entry->FCInfo.WWPN));
    block.add("Port Id", PortIdText(property.PortID));
    block.add("Congestion Management Status", kDisableBit.wordFor(profile.DisableScm));
    block.add("Congestion Profile Control", kControls.wordFor(profile.ControlFlag));
    block.add("Port State", TextOf(kPortStates, property.PortState));
    block.add("Congestion Profile Mode", kModes.wordFor(profile.Profile));
    request.showItem([&] { request.block(OUT_DATA, block.text()); });
}

PortRef ResolveSupportedPort(const Request& request) {
    const PortRef port = ResolvePort(request);
    RequireFamily(request, port, IsFerruleOrLater);
    RequirePhysicalPort(request, port);
    RequireSecondGenerationCongestion(request, port);
    return port;
}

MGAPI_SCMRProfile ReadProfile(const Request& request, const PortRef& port) {
    MGAPI_SCMRProfile profile{};
    request.callOrFail(kCfgReadFailed, "Get SCMR Profile",
                       [&] { return MGAPI_GetSCMRProfile(port.device(), &profile); });
    return profile;
}

void CmdGetCommon(Request& request) {
    const PortRef port = ResolveSupportedPort(request);
    DisplaySCMRProfile(request, port, ReadProfile(request, port));
}

void CmdSetFileCommon(Request& request) {
    const PortRef port = ResolveSupportedPort(request);
    const StagedFile file(request, kStagedKind);
    MGAPI_SCMRProfile profile = ReadProfile(request, port);
    StageOptions(file, request, port, kSettings, profile);
    DisplaySCMRProfile(request, port, profile);
}

/// What set sends. setFile writes every key, but a file can still lack one (written by hand, or cut short), and
/// the update takes the whole record: starting from a zeroed profile would send 0 for that key and overwrite the
/// adapter's setting with a value that nobody staged. So the keys that the file lacks keep the adapter's current
/// values. The adapter is asked only then, and when that read fails the command fails with kCfgReadFailed (13)
/// before anything is sent, and the file stays staged.
MGAPI_SCMRProfile StagedProfile(const Request& request, const PortRef& port, const StagedFile& file) {
    MGAPI_SCMRProfile profile = StagesEverySetting(file, kSettings) ? MGAPI_SCMRProfile{} : ReadProfile(request, port);
    StagedRead(request, file).layAll(kSettings, profile);
    return profile;
}

void CmdSetCommon(Request& request) {
    const PortRef port = ResolveSupportedPort(request);
    const StagedFile file(request, kStagedKind);
    file.consume([&] {
        MGAPI_SCMRProfile profile = StagedProfile(request, port, file);
        request.callOrFail(kCfgUpdateFailed, "Set SCMR Profile",
                           [&] { return MGAPI_SetSCMRProfile(port.device(), &profile); });
        DisplaySCMRProfile(request, port, profile);
    });
}

constexpr ResultDocument kDocument{
    .structName = "SCMRProfile", .listField = "SCMR Profile", .itemName = "SCMRProfileList"};

constexpr Verb kVerbs[] = {
    {.name = "get",
     .description = "get Corvan Physical Port FCGD Profile information",
     .worker = CmdGetCommon,
     .document = kDocument,
     .usage = "Usage: get\r\n"},
    {.name = "setFile",
     .description = "set Corvan Physical Port FCGD Profile information in a local cache file",
     .worker = CmdSetFileCommon,
     .document = kDocument,
     .usage = "Usage: setFile\r\n"},
    {.name = "set",
     .description = "set Corvan Physical Port FCGD Profile information",
     .worker = CmdSetCommon,
     .document = kDocument,
     .usage = "Usage: set\r\n"},
};

constexpr FailureText kFailures[] = {
    kInvalidParameter, kCfgReadFailed,       kHostNotFound,
    kFileError,        kCfgUpdateFailed,     kFeatureNotSupported,
    kNoMemory,         kUnsupportedFirmware, {kNotSupportedForVport, "Failed, Feature not supported for virtual port"}};

constexpr CommandTable kTable{
    .className = "PhysicalPortSCMRProfileCmdsProcessor", .mode = "scmrprofile", .verbs = kVerbs, .failures = kFailures};

}  // namespace

PhysicalPortSCMRProfileCmdsProcessor::PhysicalPortSCMRProfileCmdsProcessor(const CmdIdentity& identity)
    : CommandClass(identity, kTable) {}

}  // namespace fcplugin
