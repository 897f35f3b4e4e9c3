#include "esx-cli-plugin/commands/target/target.hpp"

#include "esx-cli-plugin/commands/identifiers.hpp"
#include "esx-cli-plugin/commands/steps.hpp"
#include "esx-cli-plugin/commands/target/info.hpp"
#include "esx-cli-plugin/commands/target/scmchk.hpp"
#include "esx-cli-plugin/commands/target/scmstats.hpp"
#include "esx-cli-plugin/commands/target/tsdma.hpp"

namespace fcplugin {
namespace {

void CmdListCommon(Request& request) {
    NrxStringArray identifiers;
    for (const TargetRef& target : TargetsOf(ModelToList(request))) identifiers.emplace_back(TargetIdentifier(target));
    request.showBareList("TargetList", "Targets", identifiers);
}

constexpr Verb kVerbs[] = {
    {.name = "list",
     .description = "Discover list of Corvan FC Targets",
     .worker = CmdListCommon,
     .usage = "Usage: list\r\n"},
};

constexpr CommandTable kTable{.className = "FCTargetCmdsProcessor", .mode = "FC Target", .verbs = kVerbs};

}  // namespace

FCTargetCmdsProcessor::FCTargetCmdsProcessor(const CmdIdentity& identity) : CommandClass(identity, kTable) {
    addNode<FCTargetInfoCmdsProcessor>("-v", "info", "use this command to get Corvan FC Target info");
    addNode<FCTargetSCMStatsCmdsProcessor>("-v", "scmstats", "use this command to get Corvan FC Target SCM Statistics");
    addNode<FCTargetSCMChkCmdsProcessor>("-v", "scmchk", "use this command to get Corvan FC Target SCM Status");
    addNode<FCTargetTSDMACmdsProcessor>("-v", "tsdma",
                                        "use this command to get/set Corvan FC Target's Maximum Link Speed");
}

}  // namespace fcplugin
