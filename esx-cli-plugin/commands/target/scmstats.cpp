#include "esx-cli-plugin/commands/target/scmstats.hpp"

#include <algorithm>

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

void AddSecondGeneration(const Request& request, const TargetRef& ref, DataBlock& block) {
    const auto& target = ref.target->DiscTargetProperty;
    const auto records = ReadCongestionRecords(request, ref.local);
    const auto record = std::find_if(records.begin() + 1, records.end(), [&](const MGAPI_SANCONGMGMTV2& candidate) {
        return support::SameBytes(candidate.NodeWWN, target.NodeWWN) &&
               support::SameBytes(candidate.PortWWN, target.PortWWN);
    });
    if (record == records.end()) return request.log("No matching target found in SCM V2 stats");

    const MGAPI_SCMSTATISTICS& counters = CountersOf(request, *record);
    AddReactions(block, counters);
    AddLinkCounts(block, counters);
    AddDeliveryCounts(block, counters);
    AddPeerCounts(block, counters);
    block.add("Pun Count", counters.PUNCount);
    block.add("Pun Clear Count", counters.PUNClear);
}

void AddFirstGeneration(const Request& request, const TargetRef& ref, DataBlock& block) {
    const auto& target = ref.target->DiscTargetProperty;
    MGAPI_DESTINATIONADDRESS address{.AddressType = SD_ADDRESS_PORT_WWN};
    support::CopyBytes(address.AddressUsing.PortWWN, target.PortWWN);
    MGAPI_STATISTICS counters{};
    request.callOrFail(kCfgReadFailed, "Get target statistics", [&] {
        return MGAPI_GetPortStatisticsFC(ref.local.device()->DeviceHandle, 0, &address, &counters);
    });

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
    DataBlock block = CongestionBlock(*ref.target);
    (HasCongestionDriver(ref.local) ? AddSecondGeneration : AddFirstGeneration)(request, ref, block);
    ShowBlock(request, block);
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
