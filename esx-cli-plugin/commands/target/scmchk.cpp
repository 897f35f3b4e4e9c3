/*
 * Reports whether one target is congested, with details of its last events, as a block of labelled
 * lines. The worker resolves the target, checks that congestion management is available, fills the
 * block from the target's discovery properties and hands it over in one call at the end. A request
 * that fails in the earlier steps therefore never reaches that call.
 */
#include "esx-cli-plugin/commands/target/scmchk.hpp"

#include "esx-cli-plugin/commands/congestion.hpp"

namespace fcplugin {
namespace {

void CmdGetCommon(Request& request) {
    // The same subject goes to the check, the event lines and the delivery reason, so that these
    // shared helpers all treat the data as a target's.
    constexpr auto kSubject = formats::CongestionSubject::Target;
    const TargetRef ref = ResolveTarget(request);
    // The check is made on `ref.local`, not on the target record, and comes before the block is
    // built.
    RequireCongestionManagement(request, ref.local, Generation::kSecond, kSubject);
    const auto& target = ref.target->DiscTargetProperty;
    DataBlock block = CongestionBlock(request, kStatusBlockBytes, *ref.target);
    block.add("Congestion Current State", formats::CongestionStateText(target.ScmCurrentState));
    AddEvents(block, "Last Event", target.ScmCurrentEvents, kSubject);
    block.add("Seconds Since Last Event", target.ScmSecsSinceLastEvent);
    block.add("Link Integrity Event Type", formats::LinkEventText(target.ScmLinkEventType));
    AddMilliseconds(block, "Link Integrity Event Threshold", target.ScmLinkEventThreshold);
    block.add("Delivery Reason Code Type", formats::DeliveryReasonText(target.ScmDeliveryReason, kSubject));
    block.add("Peer Congestion Event Type", formats::CongestionEventText(target.ScmPeerCongestionEventType));
    AddMilliseconds(block, "Peer Congestion Event Period", target.ScmPeerCongestionEventPeriod);
    ShowBlock(request, block);
}

constexpr Verb kVerbs[] = {
    {.name = "get",
     .description = "get Corvan FC Target information",
     .worker = CmdGetCommon,
     .document = {.structName = "TargetFCGDInformation",
                  .listField = "Target FCGD Status",
                  .itemName = "TargetFCGDStatusList"},
     .usage = "Usage: get [port identifier]\r\n"},
};

constexpr CommandTable kTable{.className = "FCTargetSCMChkCmdsProcessor",
                              .mode = "FC Target scmchk",
                              .verbs = kVerbs,
                              .failures = kCongestionFailures};

}  // namespace

FCTargetSCMChkCmdsProcessor::FCTargetSCMChkCmdsProcessor(const CmdIdentity& identity)
    : CommandClass(identity, kTable) {}

}  // namespace fcplugin
