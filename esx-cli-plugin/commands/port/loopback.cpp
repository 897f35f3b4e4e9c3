#include "esx-cli-plugin/commands/port/loopback.hpp"

#include "esx-cli-plugin/commands/chip_family.hpp"
#include "esx-cli-plugin/commands/port/diagnostic_steps.hpp"
#include "esx-cli-plugin/common/code_text.hpp"

namespace fcplugin {
namespace {

constexpr std::uint32_t kLargestCount = 65535;
constexpr std::uint32_t kDataSizes[] = {8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 65535};

enum LoopbackType { kInternal10Bit = 0, kExternal = 2, kFcoeEcho = 3, kInternal = 4 };
constexpr CodeText kTypes[] = {
    {kInternal, "Internal"}, {kFcoeEcho, "FCoE_Echo"}, {kExternal, "External"}, {kInternal10Bit, "Internal_10bit"}};

bool Offers(const MGAPI_CHIPPROPERTY& chip, int type) {
    if (type == kInternal10Bit) return Is4GAdapter(chip) || Is8GAdapter(chip);
    return type != kFcoeEcho || IsTundraCNAAdapter(chip);
}

void CmdRunCommon(Request& request) {
    const PortRef port = ResolvePhysicalPort(request);
    RepeatedTest test = ReadRepeatedTest(request, kLargestCount, kDataSizes);
    const int type = CodeOf(kTypes, request.word(5).c_str(), kInternal10Bit);
    if (!Offers(port.chip(), type)) request.fail(kParamError, "Loopback type %d not supported", type);
    test.settings.iLoopBackType = type;
    ReadDataPattern(request, 6, test.settings);
    RequireNoBootTarget(request, port);

    MGAPI_LoopbackTestResult last{};
    const RunCounts counts = Repeat(test, [&] {
        last = request.call([&] { return MGAPI_DiagnosticsLoopBackTest(port.device(), &test.settings); });
        return support::FieldText(last.acLoopbackTestMessage) == OUT_SUCCESS;
    });
    request.showItem([&] {
        request.text(OUT_TEST_STATUS, support::FieldText(last.acLoopbackTestMessage));
        request.number("Crc Error", static_cast<std::uint32_t>(last.lCRCError));
        request.number("Disparity Error", static_cast<std::uint32_t>(last.lDisparityError));
        request.number("Frame Length Error", static_cast<std::uint32_t>(last.lFrameLengthError));
        counts.show(request);
    });
}

constexpr Verb kVerbs[] = {
    {.name = "run",
     .description = "run Loopback test on Corvan adapter port",
     .worker = CmdRunCommon,
     .document = {.structName = "LoopbackTestInfo",
                  .listField = "LoopbackTestResult",
                  .itemName = "LoopbackTestResultList"},
     .twinDescription = "run Loopback Test on Corvan adapter port"},
};

constexpr CommandTable kTable{.className = "PhysicalPortLoopbackCmdsProcessor",
                              .mode = "LoopbackTest",
                              .verbs = kVerbs,
                              .failures = kDiagnosticFailures};

}  // namespace

PhysicalPortLoopbackCmdsProcessor::PhysicalPortLoopbackCmdsProcessor(const CmdIdentity& identity)
    : CommandClass(identity, kTable) {}

}  // namespace fcplugin
