/*
 * Handles `port fcping run` with a single library call that sends all the pings. The port must be
 * online and the target discovered before the call is made, and the answer holds only the overall
 * outcome, not each ping.
 */
#include "esx-cli-plugin/commands/port/fcping.hpp"

#include "esx-cli-plugin/commands/port/diagnostic_steps.hpp"

namespace fcplugin {
namespace {

void CmdRunCommon(Request& request) {
    const PortRef port = ResolveOnlinePort(request);
    const PingWords ping = ReadPingWords(request, 1);
    // Makes no exception for the fabric's own name, unlike the echo command.
    RequireTarget(request, port, ping.destination);
    PingDetails details;
    request.callOrFail(kDiagTestFailed, "FC ping", [&] {
        // The temporary string behind c_str() lives until the call returns, so the library may
        // read it only during the call.
        return MGAPI_DiagnosticsFCPingTest(port.device(), ping.destination.text().c_str(), ping.count, ping.stopOnError,
                                           &details.elapsed, details.message.data(), details.message.size());
    });
    request.showSuccess();
}

constexpr Verb kVerbs[] = {
    {.name = "run",
     .description = "run FCPing test on Corvan adapter port",
     .worker = CmdRunCommon,
     .document = {.structName = "FCPingResult",
                  .subjectField = OUT_DIAG_TEST,
                  .subject = "FCPing",
                  .messageField = OUT_TEST_RESULT},
     .twinDescription = "run FCPing Test on Corvan adapter port"},
};

constexpr CommandTable kTable{
    .className = "PhysicalPortFCPingCmdsProcessor", .mode = "FCPing", .verbs = kVerbs, .failures = kDiagnosticFailures};

}  // namespace

PhysicalPortFCPingCmdsProcessor::PhysicalPortFCPingCmdsProcessor(const CmdIdentity& identity)
    : CommandClass(identity, kTable) {}

}  // namespace fcplugin
