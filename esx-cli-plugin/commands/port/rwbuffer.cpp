#include "esx-cli-plugin/commands/port/rwbuffer.hpp"

#include "esx-cli-plugin/commands/port/diagnostic_steps.hpp"
#include "formats/target_test_messages.hpp"
#include "support/scope_exit.hpp"
#include "support/text.hpp"

namespace fcplugin {
namespace {

using TargetResult = MGAPI_ReadWriteBufferTestResult;

constexpr std::uint32_t kLargestCount = 10000;
constexpr std::uint32_t kDataSizes[] = {8, 16, 32, 64, 128};

std::string MessageOf(const TargetResult& result) { return support::FieldText(result.acReadWriteBufferTestMessage); }

/// The first target must pass; a later one may also have been skipped. A later target that failed fails the run too,
/// or a broken path to it would be counted as a success.
bool Passed(const TargetResult& first) {
    for (const TargetResult* later = first.next; later != nullptr; later = later->next) {
        const std::string message = MessageOf(*later);
        if (message != OUT_SUCCESS && message != formats::kBufferCommandsUnsupported &&
            message != formats::kTargetNotPresent) {
            return false;
        }
    }
    return MessageOf(first) == OUT_SUCCESS;
}

void DisplayRWBufferTestResult(Request& request, const TargetResult& result, const RunCounts& counts) {
    request.text(OUT_TEST_STATUS, MessageOf(result));
    request.text("Port ID", support::HexText(result.acPortID, "-"));
    request.number("Data Miscompare", static_cast<std::uint32_t>(result.lDataMiscompare));
    request.number("Link Failure", static_cast<std::uint32_t>(result.lLinkFailure));
    request.number("Loss Of Sync", static_cast<std::uint32_t>(result.lSyncLoss));
    request.number("Loss Of Signal", static_cast<std::uint32_t>(result.lSignalLoss));
    request.number("Invalid CRC", static_cast<std::uint32_t>(result.lInvalidCRC));
    counts.show(request);
}

void CmdRunCommon(Request& request) {
    const PortRef port = ResolvePhysicalPort(request);
    RepeatedTest test = ReadRepeatedTest(request, kLargestCount, kDataSizes);
    ReadDataPattern(request, 5, test.settings);
    RequireNoBootTarget(request, port);

    // Each run releases the list of the one before.
    TargetResult* last = nullptr;
    const support::ScopeExit release([&] { MGAPI_FreeRWBufferTestResultList(last); });
    const RunCounts counts = Repeat(test, [&] {
        last = request.call([&] { return MGAPI_DiagnosticsReadWriteBufferTest(port.device(), &test.settings); });
        if (last == nullptr) request.fail(kTargetNotFound, "No target was tested");
        return Passed(*last);
    });
    request.showList([&] {
        for (const TargetResult* result = last; result != nullptr; result = result->next) {
            request.item([&] { DisplayRWBufferTestResult(request, *result, counts); });
        }
    });
}

constexpr Verb kVerbs[] = {
    {.name = "run",
     .description = "run Read Write Buffer test on Corvan adapter port",
     .worker = CmdRunCommon,
     .document = {.structName = "RWBufferTestInfo",
                  .listField = "RWBufferTestResult",
                  .itemName = "RWBufferTestResultList"},
     .twinDescription = "run Read Write Buffer Test on Corvan adapter port"},
};

// The command offers no test types, but its table words code 4 for them.
constexpr auto kFailures =
    Reworded(kDiagnosticFailures, kParamError, "Failed, RWBuffer type not supported for this adapter");

constexpr CommandTable kTable{
    .className = "PhysicalPortRWBufferCmdsProcessor", .mode = "RWBuffer", .verbs = kVerbs, .failures = kFailures};

}  // namespace

PhysicalPortRWBufferCmdsProcessor::PhysicalPortRWBufferCmdsProcessor(const CmdIdentity& identity)
    : CommandClass(identity, kTable) {}

}  // namespace fcplugin
