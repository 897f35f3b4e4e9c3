#include "esx-cli-plugin/commands/port/beacon.hpp"

#include "esx-cli-plugin/commands/chip_family.hpp"
#include "esx-cli-plugin/commands/port/diagnostic_steps.hpp"
#include "esx-cli-plugin/common/code_text.hpp"

namespace fcplugin {
namespace {

constexpr const char* OUT_BEACON_STATE = "Beacon State";
constexpr const char* OUT_ON = "ON";
constexpr const char* OUT_OFF = "OFF";
constexpr CodeText kStates[] = {{OFFBeaconType, OUT_OFF}, {ONBeaconType, OUT_ON}};

bool HasBeacon(const MGAPI_CHIPPROPERTY& chip) {
    return Is4GAdapter(chip) || Is8GAdapter(chip) || IsTundraFCOrLater(chip);
}

void DisplayBeaconInfo(Request& request, const PortRef& port) {
    MGAPI_BEACON_TYPE state = OFFBeaconType;
    request.callOrFail(kCfgReadFailed, "Get beacon",
                       [&] { return MGAPI_GetAdapterBeaconStatus(port.device(), &state); });
    request.showSuccess([&] { request.text(OUT_BEACON_STATE, TextOf(kStates, state)); });
}

void CmdGetCommon(Request& request) { DisplayBeaconInfo(request, ResolveStandUpPort(request, HasBeacon)); }

void CmdSetCommon(Request& request) {
    const PortRef port = ResolveStandUpPort(request, HasBeacon);
    const MGAPI_BEACON_TYPE state = ReadChoice(request, 1, OUT_ON, OUT_OFF) ? ONBeaconType : OFFBeaconType;
    request.callOrFail(kCfgUpdateFailed, "Update beacon",
                       [&] { return MGAPI_UpdateAdapterBeaconStatus(port.device(), state); });
    DisplayBeaconInfo(request, port);
}

constexpr ResultDocument kDocument{
    .structName = "BeaconInfo", .failureFields = [](Request& request) { request.text(OUT_BEACON_STATE, OUT_UNKNOWN); }};

constexpr Verb kVerbs[] = {
    {.name = "get",
     .description = "get Corvan adapter's Beacon information",
     .worker = CmdGetCommon,
     .document = kDocument,
     .usage = "Usage: get\r\n"},
    {.name = "set",
     .description = "set Corvan adapter's Beacon information",
     .worker = CmdSetCommon,
     .document = kDocument,
     .usage = "Usage: set\r\n"},
};

constexpr FailureText kFailures[] = {
    kInvalidParameter,
    {kCfgReadFailed, "Failed, Beacon read failed"},
    kHostNotFound,
    kFileError,
    {kCfgUpdateFailed, "Failed, Beacon update failed"},
    {kFeatureNotSupported, "Failed, feature not supported"},
    kNotSupportedForVport,
};

constexpr CommandTable kTable{
    .className = "PhysicalPortBeaconCmdsProcessor", .mode = "Beacon", .verbs = kVerbs, .failures = kFailures};

}  // namespace

PhysicalPortBeaconCmdsProcessor::PhysicalPortBeaconCmdsProcessor(const CmdIdentity& identity)
    : CommandClass(identity, kTable) {}

}  // namespace fcplugin
