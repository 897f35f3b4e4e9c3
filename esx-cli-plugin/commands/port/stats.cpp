#include "esx-cli-plugin/commands/port/stats.hpp"

#include "esx-cli-plugin/commands/steps.hpp"

namespace fcplugin {
namespace {

void DisplayFCStats(Request& request, const MGAPI_STATISTICS& counters) {
    request.number("Controller Error Count", counters.ControllerErrorCount);
    request.number("Device Error Count", counters.DeviceErrorCount);
    request.number("Io Count", counters.IOCount);
    request.number("Mega Bytes Count", counters.MegabyteCount);
    request.number("Lip Reset Count", counters.LipResetCount);
    request.number("Interrupt Count", counters.InterruptCount);
    request.number("Link Failure Count", counters.LinkFailureCount);
    request.number("Loss Of Sync Count", counters.LossOfSyncCount);
    request.number("Loss Of Signal Count", counters.LossOfSignalCount);
    request.number("Primitive Sequence Protocol Error Count", counters.PrimitiveSeqProtocolErrorCount);
    request.number("Invalid Transmission Word Count", counters.InvalidTransmissionWordCount);
    request.number("Invalid Crc Count", counters.InvalidCRCCount);
}

void CmdGetCommon(Request& request) {
    const PortRef port = ResolvePort(request);
    request.showItem([&] { DisplayFCStats(request, port.device()->DeviceStatistics); });
}

constexpr Verb kVerbs[] = {
    {.name = "get",
     .description = "get Corvan Physical Port information",
     .worker = CmdGetCommon,
     .document = {.structName = "FCStatistics", .listField = "FCStats", .itemName = "FCStatsList"},
     .usage = "Usage: get [port identifier]\r\n"},
};

constexpr FailureText kFailures[] = {kInvalidParameter, kHostNotFound, kAdapterNotFound};

constexpr CommandTable kTable{
    .className = "PhysicalPortFCStatsCmdsProcessor", .mode = "port stats", .verbs = kVerbs, .failures = kFailures};

}  // namespace

PhysicalPortFCStatsCmdsProcessor::PhysicalPortFCStatsCmdsProcessor(const CmdIdentity& identity)
    : CommandClass(identity, kTable) {}

}  // namespace fcplugin
