#include "esx-cli-plugin/commands/target/scmstats.hpp"

#include <algorithm>
#include <optional>

#include "esx-cli-plugin/commands/congestion.hpp"
#include "support/bytes.hpp"

namespace fcplugin {
namespace {

constexpr auto kSubject = formats::CongestionSubject::Target;

// Both generations have these counters, under the same names.

template <typename Counters>
void AddLinkCounts(DataBlock& block, const Counters& counters) {
    block.add("Link Failure Count", counters.LinkFailureCount);
    block.add("Link Unknown Event Count", counters.LinkUnknownEvent);
    block.add("Loss Of Sync Count", counters.LossOfSyncCount);
    block.add("Loss Of Signal Count", counters.LossOfSignalCount);
    block.add("Link Device Specific Event Count", counters.LinkDeviceSpecificEvent);
    block.add("Primitive Sequence Protocol Error Count", counters.PrimitiveSeqProtocolErrorCount);
    block.add("Invalid Transmission Word Count", counters.InvalidTransmissionWordCount);
    block.add("Invalid Crc Count", counters.InvalidCRCCount);
}

template <typename Counters>
void AddDeliveryCounts(DataBlock& block, const Counters& counters) {
    block.add("Delivery Failure Unknown Count", counters.DeliveryFailureUnknown);
    block.add("Delivery Timeout Count", counters.DeliveryTimeout);
    block.add("Delivery Unable To Route Count", counters.DeliveryUnableToRoute);
    block.add("Delivery Failure Device Specific Count", counters.DeliveryFailureDeviceSpecific);
}

template <typename Counters>
void AddPeerCounts(DataBlock& block, const Counters& counters) {
    block.add("Peer Congestion Clear Count", counters.PeerCongestionClear);
    block.add("Peer Congestion Lost Credit Count", counters.PeerCongestionLostCredit);
    block.add("Peer Congestion Credit Stall Count", counters.PeerCongestionCreditStall);
    block.add("Peer Congestion Oversubscription Count", counters.PeerCongestionOversubscription);
    block.add("Peer Congestion Device Specific Count", counters.PeerCongestionDeviceSpecific);
}

/// The counters of the target's own record; none, and a log line, when the list holds no record of it.
std::optional<MGAPI_SCMSTATISTICS> ReadSecondGeneration(const Request& request, const TargetRef& ref) {
    const auto& target = ref.target->DiscTargetProperty;
    const auto records = ReadCongestionRecords(request, ref.local);
    const auto record = std::find_if(records.begin() + 1, records.end(), [&](const MGAPI_SANCONGMGMTV2& candidate) {
        return support::SameBytes(candidate.NodeWWN, target.NodeWWN) &&
               support::SameBytes(candidate.PortWWN, target.PortWWN);
    });
    if (record == records.end()) {
        request.log("No matching target found in SCM V2 stats");
        return std::nullopt;
    }
    return CountersOf(request, *record);
}

void AddSecondGeneration(DataBlock& block, const MGAPI_SCMSTATISTICS& counters) {
    AddReactions(block, counters);
    AddLinkCounts(block, counters);
    AddDeliveryCounts(block, counters);
    AddPeerCounts(block, counters);
    block.add("Pun Count", counters.PUNCount);
    block.add("Pun Clear Count", counters.PUNClear);
}

/// The port's counters of its exchanges with the target.
MGAPI_STATISTICS ReadFirstGeneration(const Request& request, const TargetRef& ref) {
    MGAPI_DESTINATIONADDRESS address{.AddressType = SD_ADDRESS_PORT_WWN};
    support::CopyBytes(address.AddressUsing.PortWWN, ref.target->DiscTargetProperty.PortWWN);
    MGAPI_STATISTICS counters{};
    request.callOrFail(kCfgReadFailed, "Get target statistics", [&] {
        return MGAPI_GetPortStatisticsFC(ref.local.device()->DeviceHandle, 0, &address, &counters);
    });
    return counters;
}

void AddFirstGeneration(DataBlock& block, const MGAPI_DISCTARGETPROPERTY& target, const MGAPI_STATISTICS& counters) {
    AddEvents(block, "Congestion Notification", target.ScmCurrentEvents, kSubject);
    block.add("Link Event Type", formats::LinkEventText(target.ScmLinkEventType));
    AddMilliseconds(block, "Link Event Threshold", target.ScmLinkEventThreshold);
    AddLinkCounts(block, counters);
    block.add("Delivery Notification", formats::DeliveryReasonText(target.ScmDeliveryReason, kSubject));
    AddDeliveryCounts(block, counters);
    block.add("Peer Congestion Event Type", formats::CongestionEventText(target.ScmPeerCongestionEventType));
    AddMilliseconds(block, "Peer Congestion Event Period", target.ScmPeerCongestionEventPeriod);
    AddPeerCounts(block, counters);
}

void CmdGetCommon(Request& request) {
    const TargetRef ref = ResolveTarget(request);
    RequireCongestionManagement(request, ref.local, Generation::kFirst, kSubject);
    if (HasSecondGenerationCongestion(ref.local)) {
        const std::optional<MGAPI_SCMSTATISTICS> counters = ReadSecondGeneration(request, ref);
        DataBlock block = CongestionBlock(request, kStatisticsBlockBytes, *ref.target);
        if (counters) AddSecondGeneration(block, *counters);
        ShowBlock(request, block);
    } else {
        const MGAPI_STATISTICS counters = ReadFirstGeneration(request, ref);
        DataBlock block = CongestionBlock(request, kStatisticsBlockBytes, *ref.target);
        AddFirstGeneration(block, ref.target->DiscTargetProperty, counters);
        ShowBlock(request, block);
    }
}

constexpr Verb kVerbs[] = {
    {.name = "get",
     .description = "get Corvan FC Target information",
     .worker = CmdGetCommon,
     .document = {.structName = "TargetFCGDStatistics",
                  .listField = "Target FCGD Stats",
                  .itemName = "TargetFCGDStatsList"},
     .usage = "Usage: get [port identifier]\r\n"},
};

constexpr CommandTable kTable{.className = "FCTargetSCMStatsCmdsProcessor",
                              .mode = "FC Target scmstats",
                              .verbs = kVerbs,
                              .failures = kCongestionFailures};

}  // namespace

FCTargetSCMStatsCmdsProcessor::FCTargetSCMStatsCmdsProcessor(const CmdIdentity& identity)
    : CommandClass(identity, kTable) {}

}  // namespace fcplugin
