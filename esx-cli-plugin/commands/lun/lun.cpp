#include "esx-cli-plugin/commands/lun/lun.hpp"

#include "esx-cli-plugin/commands/identifiers.hpp"
#include "esx-cli-plugin/commands/lun/info.hpp"
#include "esx-cli-plugin/commands/steps.hpp"

namespace fcplugin {
namespace {

void CmdListCommon(Request& request) {
    NrxStringArray identifiers;
    for (const TargetRef& target : TargetsOf(ModelToList(request))) {
        const std::string targetIdentifier = TargetIdentifier(target);
        for (const MGAPI_SDMLun* lun : LunsOf(*target.target)) {
            identifiers.emplace_back(LunIdentifier(targetIdentifier, *lun));
        }
    }
    request.showBareList("LunList", "Luns", identifiers);
}

constexpr Verb kVerbs[] = {
    {.name = "list",
     .description = "Discover list of Corvan FC LUNs",
     .worker = CmdListCommon,
     .usage = "Usage: list\r\n"},
};

// The heading is the target node's, word for word.
constexpr CommandTable kTable{.className = "FCLunCmdsProcessor", .mode = "FC Target", .verbs = kVerbs};

}  // namespace

FCLunCmdsProcessor::FCLunCmdsProcessor(const CmdIdentity& identity) : CommandClass(identity, kTable) {
    addNode<FCLunInfoCmdsProcessor>("-v", "info", "use this command to get Corvan FC LUN info");
}

}  // namespace fcplugin
