#include "esx-cli-plugin/commands/port/stats.hpp"

#include "esx-cli-plugin/commands/steps.hpp"

namespace fcplugin {
namespace {

struct Counter {
    const char* label;
    SD_UINT32 MGAPI_STATISTICS::*field;
};

constexpr Counter kCounters[] = {
    {"Controller Error Count", &MGAPI_STATISTICS::ControllerErrorCount},
    {"Device Error Count", &MGAPI_STATISTICS::DeviceErrorCount},
    {"Io Count", &MGAPI_STATISTICS::IOCount},
    {"Mega Bytes Count", &MGAPI_STATISTICS::MegabyteCount},
    {"Lip Reset Count", &MGAPI_STATISTICS::LipResetCount},
    {"Interrupt Count", &MGAPI_STATISTICS::InterruptCount},
    {"Link Failure Count", &MGAPI_STATISTICS::LinkFailureCount},
    {"Loss Of Sync Count", &MGAPI_STATISTICS::LossOfSyncCount},
    {"Loss Of Signal Count", &MGAPI_STATISTICS::LossOfSignalCount},
    {"Primitive Sequence Protocol Error Count", &MGAPI_STATISTICS::PrimitiveSeqProtocolErrorCount},
    {"Invalid Transmission Word Count", &MGAPI_STATISTICS::InvalidTransmissionWordCount},
    {"Invalid Crc Count", &MGAPI_STATISTICS::InvalidCRCCount},
};

void DisplayFCStats(Request& request, const MGAPI_STATISTICS& counters) {
    for (const Counter& counter : kCounters) request.number(counter.label, counters.*counter.field);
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
