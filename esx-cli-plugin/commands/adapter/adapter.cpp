#include "esx-cli-plugin/commands/adapter/adapter.hpp"

#include "esx-cli-plugin/commands/adapter/flashinfo.hpp"
#include "esx-cli-plugin/commands/adapter/info.hpp"
#include "esx-cli-plugin/commands/adapter/personality.hpp"
#include "esx-cli-plugin/commands/adapter/update.hpp"
#include "esx-cli-plugin/commands/identifiers.hpp"
#include "esx-cli-plugin/commands/steps.hpp"

namespace fcplugin {
namespace {

void CmdListCommon(Request& request) {
    NrxStringArray identifiers;
    for (const MGAPI_ADAPTER* adapter : AdaptersOf(ModelToList(request))) {
        identifiers.emplace_back(AdapterIdentifier(*adapter));
    }
    request.showBareList("AdapterList", "Adapters", identifiers);
}

constexpr Verb kVerbs[] = {
    {.name = "list",
     .description = "Discover list of Corvan adapters",
     .worker = CmdListCommon,
     .usage = "Usage: list\r\n"},
    {.name = "update",
     .description = "Update firmware on the Corvan Adapter",
     .worker = CmdUpdateCommon,
     .document = {.structName = "FlashUpdate", .reboot = RebootField::kBeforeMessage},
     .usage = "Usage: [identifier] [flashfile]\r\n"},
};

constexpr FailureText kFailures[] = {kParamError,
                                     kInvalidParameter,
                                     kFlashUpdateFailed,
                                     kHostNotFound,
                                     kImageComponentsInvalid,
                                     kInvalidData,
                                     kInvalidField,
                                     {kFileError, "Failed, Flash File not found"},
                                     kAdapterNotFound,
                                     kFileOpenError,
                                     kFileNotValid,
                                     kFileReadError,
                                     kSsidNotFound,
                                     kFileCorrupted,
                                     kFileSizeInvalid,
                                     kChecksumError,
                                     kSignatureError,
                                     kFlashUpdateLockdown,
                                     kFeatureNotSupported,
                                     kNoMemory};

constexpr CommandTable kTable{.className = "AdapterCmdsProcessor",
                              .mode = "Adapter",
                              .verbs = kVerbs,
                              .failures = kFailures,
                              .helpDescription = "List of available commands"};

}  // namespace

AdapterCmdsProcessor::AdapterCmdsProcessor(const CmdIdentity& identity) : CommandClass(identity, kTable) {
    addNode<AdapterInfoCmdsProcessor>("-s", "info", "use this command to get Corvan Adapter info");
    addNode<AdapterPersonalityCmdsProcessor>("-s", "personality",
                                             "use this command to get/set Corvan Adapter personality");
    addNode<AdapterFlashInfoCmdsProcessor>("-s", "flashinfo",
                                           "use this command to get Corvan Adapter flash information");
}

}  // namespace fcplugin
