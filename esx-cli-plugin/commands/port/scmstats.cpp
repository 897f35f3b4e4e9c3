#include "esx-cli-plugin/commands/port/scmstats.hpp"

#include "esx-cli-plugin/commands/congestion.hpp"

namespace fcplugin {
namespace {

constexpr auto kSubject = formats::CongestionSubject::Port;

template <typename Counters>
void AddSignals(DataBlock& block, const Counters& counters) {
    block.add("Congestion Alarm Count", counters.CongestionAlarm);
    block.add("Congestion Warning Count", counters.CongestionWarning);
}

void AddFirstGeneration(DataBlock& block, const MGAPI_DEVICEPORTPROPERTY& port, const MGAPI_STATISTICS& counters) {
    AddEvents(block, "Congestion Notification", port.ScmCurrentEvents, kSubject);
    block.add("Link Event Type", formats::LinkEventText(port.ScmLinkEventType));
    AddMilliseconds(block, "Link Event Threshold", port.ScmLinkEventThreshold);
    block.add("Link Failure Count", counters.LinkFailureCount);
    block.add("Loss Of Sync Count", counters.LossOfSyncCount);
    block.add("Loss Of Signal Count", counters.LossOfSignalCount);
    block.add("Primitive Sequence Protocol Error Count", counters.PrimitiveSeqProtocolErrorCount);
    block.add("Invalid Transmission Word Count", counters.InvalidTransmissionWordCount);
    block.add("Invalid Crc Count", counters.InvalidCRCCount);
    block.add("Delivery Notification", formats::DeliveryReasonText(port.ScmDeliveryReason, kSubject));
    block.add("Congestion Event Type", formats::CongestionEventText(port.ScmCongestionEventType));
    AddMilliseconds(block, "Congestion Event Period", port.ScmCongestionEventPeriod);
    block.add("Congestion Severity", formats::CongestionSeverityText(port.ScmCongestionSeverity));
    AddSignals(block, counters);
}

void CmdGetCommon(Request& request) {
    const PortRef port = ResolvePort(request);
    RequireCongestionManagement(request, port, Generation::kFirst, kSubject);
    if (HasSecondGenerationCongestion(port)) {
        const MGAPI_SCMSTATISTICS counters = CountersOf(request, ReadCongestionRecords(request, port).front());
        DataBlock block = CongestionBlock(request, kStatisticsBlockBytes, port);
        AddSignals(block, counters);
        AddReactions(block, counters);
        ShowBlock(request, block);
    } else {
        DataBlock block = CongestionBlock(request, kStatisticsBlockBytes, port);
        AddFirstGeneration(block, port.device()->DevicePortProperty, port.device()->DeviceStatistics);
        ShowBlock(request, block);
    }
}

void CmdClearCommon(Request& request) {
    const PortRef port = ResolvePort(request);
    RequireCongestionManagement(request, port, Generation::kSecond, kSubject);
    const MGAPI_STATUS status = request.call([&] { return MGAPI_SANCongMgmtResetStatistics(port.device()); });
    if (status != MGAPI_SUCCESS) {
        request.fail(status == MGAPI_UNSUPPORTED_DRIVER ? kUnsupportedFirmware : kResetFailed,
                     "Reset SCM statistics failed err=%u", status);
    }
    request.showSuccess();
}

constexpr Verb kVerbs[] = {
    {.name = "get",
     .description = "get Corvan Physical Port SCM statistics",
     .worker = CmdGetCommon,
     .document = {.structName = "PortFCGDStatistics", .listField = "Port FCGD Stats", .itemName = "PortFCGDStatsList"},
     .usage = "Usage: get [port identifier]\r\n",
     .twinDescription = "get Corvan Physical Port SCM information"},
    {.name = "clear",
     .description = "clear SCM statistics of all targets connected to Corvan Physical Port",
     .worker = CmdClearCommon,
     .document = {.structName = "FCGDStatisticsClear"},
     .usage = "Usage: clear [port identifier]\r\n"},
};

constexpr CommandTable kTable{.className = "PhysicalPortSCMStatsCmdsProcessor",
                              .mode = "port scmstats",
                              .verbs = kVerbs,
                              .failures = kCongestionFailures};

}  // namespace

PhysicalPortSCMStatsCmdsProcessor::PhysicalPortSCMStatsCmdsProcessor(const CmdIdentity& identity)
    : CommandClass(identity, kTable) {}

}  // namespace fcplugin
