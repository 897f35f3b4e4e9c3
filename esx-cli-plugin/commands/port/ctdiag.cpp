/*
 * Handles `port ctdiag run`, where word 1 picks a ping or a route trace and words 2 to 4 give the
 * target, the count and the stop flag. CmdRunCommon settles the test first, then checks the port,
 * the words and the target, and ends in one library call that serves both tests by taking the
 * test's code as its last argument.
 */
#include "esx-cli-plugin/commands/port/ctdiag.hpp"

#include "esx-cli-plugin/commands/port/diagnostic_steps.hpp"
#include "esx-cli-plugin/common/code_text.hpp"

namespace fcplugin {
namespace {

// Must differ from the codes in kTests, since CodeOf hands it back for a word that is not in the
// table.
constexpr int kNoTest = 0;
constexpr CodeText kTests[] = {{MGAPI_CT_PING, "CTPing"}, {MGAPI_CT_TRACE_ROUTE, "CTFCTraceRoute"}};

void CmdRunCommon(Request& request) {
    const int test = CodeOf(kTests, request.word(1).c_str(), kNoTest);
    if (test == kNoTest) request.fail(kInvalidParameter, "Invalid test %s", request.word(1).c_str());
    // Replaces the verb's OUT_UNKNOWN before a port check can fail; the same text labels the
    // library call below.
    request.document().subject = TextOf(kTests, test);

    const PortRef port = ResolveOnlinePort(request);
    const PingWords ping = ReadPingWords(request, 2);
    RequireTarget(request, port, ping.destination);
    PingDetails details;
    request.callOrFail(kDiagTestFailed, request.document().subject, [&] {
        return MGAPI_DiagnosticsCTCommand(port.device(), ping.destination.text().c_str(), ping.count, ping.stopOnError,
                                          &details.elapsed, details.message.data(), details.message.size(), test);
    });
    request.showSuccess();
}

constexpr Verb kVerbs[] = {
    {.name = "run",
     .description = "run CTDiag test on Corvan adapter port",
     .worker = CmdRunCommon,
     .document = {.structName = "CTDiagResult",
                  .subjectField = OUT_DIAG_TEST,
                  .subject = OUT_UNKNOWN,
                  .messageField = OUT_TEST_RESULT},
     .twinDescription = "run CTDiag Test on Corvan adapter port"},
};

constexpr CommandTable kTable{
    .className = "PhysicalPortCTDiagCmdsProcessor", .mode = "CTDiag", .verbs = kVerbs, .failures = kDiagnosticFailures};

}  // namespace

PhysicalPortCTDiagCmdsProcessor::PhysicalPortCTDiagCmdsProcessor(const CmdIdentity& identity)
    : CommandClass(identity, kTable) {}

}  // namespace fcplugin
