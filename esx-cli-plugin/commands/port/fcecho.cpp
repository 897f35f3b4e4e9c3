/*
 * Sends ECHO frames one at a time and lists the outcome of each. CmdRunCommon checks the port and
 * the destination, registers the listing for a failure, then sends until the count is reached or a
 * failure stops it. Success and failure use the same listing function, so both show the echoes
 * sent so far.
 */
#include "esx-cli-plugin/commands/port/fcecho.hpp"

#include <memory>

#include "esx-cli-plugin/commands/port/diagnostic_steps.hpp"
#include "support/text.hpp"

namespace fcplugin {
namespace {

void DisplayEcho(Request& request, const std::string& destination, std::size_t number, const MGAPI_ECHO_RESULTS& echo) {
    request.text("Destination WWN", destination);
    request.number("Ping Sequence Number", number);
    request.number("Frame Sent", echo.FrameSent);
    request.number("Frame Received", echo.FrameReceived);
    request.number("Response Length", echo.ResponseLength);
    // The width pads short times on the left: 0.5 is shown as "  0.50 (ms)".
    request.text("Response Time", support::Format("%6.2f (ms)", static_cast<double>(echo.ElapsedTime)));
    request.text("Echo Status", support::FieldText(echo.ElsEchoTestMessage));
}

void CmdRunCommon(Request& request) {
    const PortRef port = ResolveOnlinePort(request);
    const PingWords ping = ReadPingWords(request, 1);
    const bool toFabric = ping.destination == port.device()->DevicePortProperty.PrincipalFabricWWN;
    // The fabric's own name is accepted without being among the discovered targets; the flag also
    // picks the address type in the library call.
    if (!toFabric) RequireTarget(request, port, ping.destination);

    const std::string destination = ping.destination.text();
    // Shared, because the listing is registered while the vector is still empty: a copy of the
    // function must see the echoes added later.
    const auto echoes = std::make_shared<std::vector<MGAPI_ECHO_RESULTS>>();
    const Request::Fields listEchoes = [&request, destination, echoes] {
        // Starts anew with each listing, so the numbers begin at 1.
        std::size_t number = 0;
        for (const MGAPI_ECHO_RESULTS& echo : *echoes) {
            request.item([&] { DisplayEcho(request, destination, ++number, echo); });
        }
    };
    request.listOnFailure(listEchoes);

    bool lastFailed = false;
    for (int sent = 0; sent < ping.count && !(lastFailed && ping.stopOnError != 0); ++sent) {
        MGAPI_ECHO_RESULTS echo{};
        // Asks for a single echo per call, which gives each one its own result.
        const MGAPI_STATUS status = request.call([&] {
            return MGAPI_DiagnosticsEchoElsTest(port.device(), destination.c_str(), 1, ping.stopOnError,
                                                toFabric ? SD_ADDRESS_PORT_ID : SD_ADDRESS_PORT_WWN, &echo);
        });
        // Kept before it is judged, so that a failed echo is listed as well.
        echoes->push_back(echo);
        lastFailed = status != MGAPI_SUCCESS || echo.ElsEchoTestStatus != 0;
    }
    if (lastFailed) request.fail(kDiagTestFailed, "Echo %zu failed", echoes->size());
    request.showList(listEchoes);
}

constexpr Verb kVerbs[] = {
    {.name = "run",
     .description = "run FCEcho test on Corvan adapter port",
     .worker = CmdRunCommon,
     .document = {.structName = "FCEchoResult", .listField = "FCEchoTestResults", .itemName = "FCEchoTestResultList"},
     .twinDescription = "run FCEcho Test on Corvan adapter port"},
};

constexpr CommandTable kTable{
    .className = "PhysicalPortFCEchoCmdsProcessor", .mode = "FCEcho", .verbs = kVerbs, .failures = kDiagnosticFailures};

}  // namespace

PhysicalPortFCEchoCmdsProcessor::PhysicalPortFCEchoCmdsProcessor(const CmdIdentity& identity)
    : CommandClass(identity, kTable) {}

}  // namespace fcplugin
