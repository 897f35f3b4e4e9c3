#include "esx-cli-plugin/commands/adapter/personality.hpp"

#include "esx-cli-plugin/commands/setting_values.hpp"
#include "esx-cli-plugin/commands/steps.hpp"

namespace fcplugin {
namespace {

constexpr const char* OUT_PERSONALITY = "Personality";

constexpr MG_UINT8 kFibreChannel = 0;
constexpr MG_UINT8 kConverged = 1;
constexpr CodeText kPersonalityWords[] = {{kFibreChannel, "FC"}, {kConverged, "CNA"}};
constexpr SettingValues kPersonalities{.words = kPersonalityWords};

constexpr MG_UINT8 kChangeAllowed = 1;

// Unlike the port commands, these call the library without the output log.

MG_UINT8 ReadPersonality(const Request& request, const PortRef& port) {
    if (!IsTundraAdapter(port.chip())) return IsK4KAdapter(port.chip()) ? kConverged : kFibreChannel;
    MG_UINT8 personality = kFibreChannel;
    const MGAPI_STATUS status = MGAPI_GetPersonalityType(port.device(), &personality);
    if (status != MGAPI_SUCCESS)
        request.fail(kCfgReadFailed, "Get personality failed err=%d", static_cast<int>(status));
    return personality;
}

void WritePersonality(const Request& request, const PortRef& port, MG_UINT8 personality) {
    const MGAPI_STATUS status = MGAPI_ChangePersonalityType(port.device(), personality);
    if (status != MGAPI_SUCCESS)
        request.fail(kCfgUpdateFailed, "Change personality failed err=%d", static_cast<int>(status));
}

/// Only "FC" and "CNA" are taken. Reading any other word as FC would change a converged adapter's personality, and
/// so what it is after the reboot, on a mistyped word: such a word fails with kInvalidParameter before anything is
/// written.
MG_UINT8 WantedPersonality(const Request& request) {
    const NrxStringT& word = request.word(1);
    const auto personality = kPersonalities.parse(word);
    if (!personality) request.fail(kInvalidParameter, "personality=%s not supported", word.c_str());
    return static_cast<MG_UINT8>(*personality);
}

void DisplayAdapterPersonality(Request& request, MG_UINT8 personality) {
    request.showSuccess([&] { request.text(OUT_PERSONALITY, kPersonalities.wordFor(personality)); });
}

void DisplayUnknownPersonality(Request& request) { request.text(OUT_PERSONALITY, OUT_UNKNOWN); }

void CmdGetCommon(Request& request) {
    const PortRef port = ResolveAdapter(request);
    RequirePhysicalPort(request, port);
    DisplayAdapterPersonality(request, ReadPersonality(request, port));
}

void CmdSetCommon(Request& request) {
    const PortRef port = ResolveAdapter(request);
    RequireFamily(request, port, IsTundraAdapter);
    RequirePhysicalPort(request, port);
    if (MGAPI_CheckTundraPersonalityChangeOption(port.device()) != kChangeAllowed) {
        request.fail(kDisabledForUser, "Personality change not allowed for user");
    }
    const MG_UINT8 wanted = WantedPersonality(request);
    if (ReadPersonality(request, port) != wanted) WritePersonality(request, port, wanted);
    DisplayAdapterPersonality(request, wanted);
}

constexpr ResultDocument kDocument{.structName = "AdapterPersonality", .failureFields = DisplayUnknownPersonality};

constexpr Verb kVerbs[] = {
    {.name = "get",
     .description = "Get Corvan Adapter Personality",
     .worker = CmdGetCommon,
     .document = kDocument,
     .usage = "Usage: get [adapter identifier]\r\n"},
    {.name = "set",
     .description = "Set Corvan Adapter Personality",
     .worker = CmdSetCommon,
     .document = kDocument.with(RebootField::kBeforeMessage),
     .usage = "Usage: set [adapter identifier]\r\n"},
};

constexpr FailureText kFailures[] = {
    kInvalidParameter,
    {kCfgReadFailed, "Failed, Personality read failed"},
    kHostNotFound,
    {kCfgUpdateFailed, "Failed, Personality change failed"},
    kDisabledForUser,
    {kFeatureNotSupported, "Failed, Not supported for this adapter"},
    {kNotSupportedForVport, "Failed, Feature not supported for virtual port"},
};

constexpr CommandTable kTable{.className = "AdapterPersonalityCmdsProcessor",
                              .mode = "Adapter personality",
                              .verbs = kVerbs,
                              .failures = kFailures,
                              .helpDescription = "List of available commands"};

}  // namespace

AdapterPersonalityCmdsProcessor::AdapterPersonalityCmdsProcessor(const CmdIdentity& identity)
    : CommandClass(identity, kTable) {}

}  // namespace fcplugin
