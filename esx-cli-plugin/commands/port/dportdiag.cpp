/*
 * Reads and sets a port's diagnostics mode, and runs the link test that needs this mode. Each verb
 * starts with ResolveStandUpPort, so mezzanine cards and unsupported chip families are turned away
 * before the mode is touched. `get` and `set` both end in DisplayDPortDiagInfo, while `run` passes
 * a chain of checks and then shows four groups of results.
 */
#include "esx-cli-plugin/commands/port/dportdiag.hpp"

#include "esx-cli-plugin/commands/chip_family.hpp"
#include "esx-cli-plugin/commands/port/diagnostic_steps.hpp"
#include "esx-cli-plugin/common/code_text.hpp"

namespace fcplugin {
namespace {

constexpr const char* OUT_STRUCT_NAME = "DPortDiagInfo";
constexpr const char* OUT_DPORT_MODE = "Diagnostics Port Status";

/// Speed codes spell Gb/s in their hexadecimal digits.
constexpr std::uint32_t kSlowestSpeed = 0x16;

// Some codes share a text, such as 3 and 71 for "Failed"; the status number shown beside the text
// tells them apart.
constexpr CodeText kTestStatuses[] = {
    {0, "Not Started"},       {1, "Passed"},          {2, "Skipped"},        {3, "Failed"},
    {4, "Running"},           {5, "Remote Port"},     {6, "Stopped"},        {56, "Unexpected Reject"},
    {57, "Unexpected Phase"}, {58, "Retry Exceeded"}, {59, "Timeout"},       {71, "Failed"},
    {78, "Not Supported"},    {79, "Not Supported"},  {115, "Memory Error"},
};

const char* GetDportTestResult(std::uint8_t status) { return TextOf(kTestStatuses, status); }

/// The library answers 1 for a port in diagnostics mode, 0 for one out of it, and MGAPI_FAILURE (negative as a signed
/// word) for a port it does not know. Taking any non-zero word for the mode would show a failed read as "mode on"
/// and let run go on, so a negative word fails the read and only 1 is the mode.
bool IsModeOn(const Request& request, const PortRef& port) {
    const MG_INT32 mode = request.call([&] { return MGAPI_CheckAdapterDPortOption(port.device()); });
    if (mode < 0) request.fail(kCfgReadFailed, "Check DPort option failed err=%d", mode);
    return mode == 1;
}

void DisplayDPortDiagInfo(Request& request, const PortRef& port) {
    // Read before showSuccess begins the answer, so that a failed read can still end as a failure.
    const bool on = IsModeOn(request, port);
    request.showSuccess([&] { request.boolean(OUT_DPORT_MODE, on); });
}

void CmdGetCommon(Request& request) { DisplayDPortDiagInfo(request, ResolveStandUpPort(request, IsTundraFCOrLater)); }

void CmdSetCommon(Request& request) {
    const PortRef port = ResolveStandUpPort(request, IsTundraFCOrLater);
    // Read after the port is resolved, so a bad port is reported ahead of a bad word.
    const bool on = ReadChoice(request, 1, OUT_TRUE, OUT_FALSE);
    request.callOrFail(kCfgUpdateFailed, "Configure DPort",
                       [&] { return MGAPI_ConfigureAdapterDPortSettings(port.device(), on, false); });
    // Asks the library for the mode again, so the answer shows what the port now reports and not
    // merely the word that was given.
    DisplayDPortDiagInfo(request, port);
}

void DisplayDPortDiagResult(Request& request, const MGAPI_DiagnosticsDPortResult& result) {
    const auto show = [&](const std::string& test, std::uint32_t value, std::uint8_t status) {
        request.number(test + " Value", value);
        request.number(test + " Status", status);
        request.text(test + " Result", GetDportTestResult(status));
    };
    show("Hba Port", result.HBAPort, result.HBAOveralTestResult);
    show("Electrical Loopback", result.HBAElectricalLoopbackTestType, result.HBAElectricalLoopbackTestResult);
    show("Optical Loopback", result.HBAOpticalLoopbackTestType, result.HBAOpticalLoopbackTestResult);
    show("Link Traffic", result.HBALinkTrafficTestType, result.HBALinkTrafficTestResult);
}

void CmdRunCommon(Request& request) {
    const PortRef port = ResolveStandUpPort(request, IsTundraFCOrLater);
    // All conditions are checked before the test starts, and the first that fails names the error:
    // mode, link, speed, then boot targets.
    if (!IsModeOn(request, port)) request.fail(kUnsupportedMode, "Port not in diagnostics mode");
    RequireLinkUp(request, port);
    // Since the codes spell the speed in hexadecimal digits, they sort like the speeds themselves:
    // 8 Gb/s is 0x08 and is refused, 16 Gb/s is 0x16 and passes, and 32 Gb/s is 0x32.
    if (port.device()->DevicePortProperty.PortSpeed < kSlowestSpeed) request.fail(kUnsupportedSpeed, "Link too slow");
    RequireNoBootTarget(request, port);

    MGAPI_DiagnosticsDPortResult result{};
    // The library is given the structure and also returns one, and the returned one is kept. It
    // carries no call status that is checked here, so a link test that failed is still shown as an
    // item, with its own status such as 3, "Failed".
    result = request.call([&] { return MGAPI_DiagnosticDPortTest(port.device(), &result); });
    request.showItem([&] { DisplayDPortDiagResult(request, result); });
}

// A failure document carries the mode field too. Its false is a fixed filler there and says
// nothing about the port's real mode.
constexpr ResultDocument kModeDocument{
    .structName = OUT_STRUCT_NAME, .failureFields = [](Request& request) { request.boolean(OUT_DPORT_MODE, false); }};

constexpr Verb kVerbs[] = {
    {.name = "get",
     .description = "get Corvan adapter port's DPortDiag information",
     .worker = CmdGetCommon,
     .document = kModeDocument,
     .usage = "Usage: get\r\n"},
    {.name = "set",
     .description = "set Corvan adapter port's DPortDiag information",
     .worker = CmdSetCommon,
     .document = kModeDocument.with(RebootField::kAfterMessage),
     .usage = "Usage: set\r\n"},
    {.name = "run",
     .description = "run DPortDiag on Corvan adapter port",
     .worker = CmdRunCommon,
     .document = {.structName = OUT_STRUCT_NAME, .listField = "DPortDiagResult", .itemName = "DPortDiagResultList"}},
};

constexpr CommandTable kTable{.className = "PhysicalPortDPortDiagCmdsProcessor",
                              .mode = "DPortDiag",
                              .verbs = kVerbs,
                              .failures = kDiagnosticFailures};

}  // namespace

PhysicalPortDPortDiagCmdsProcessor::PhysicalPortDPortDiagCmdsProcessor(const CmdIdentity& identity)
    : CommandClass(identity, kTable) {}

}  // namespace fcplugin
