#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

#include <string>

#include "esx-cli-plugin/common/CommandProcessors/src/request.hpp"
#include "esx-cli-plugin/common/console.hpp"
#include "esx-cli-plugin/common/debug_log.hpp"
#include "esx-cli-plugin/common/stopwatch.hpp"
#include "support/text.hpp"

namespace fcplugin {

namespace {

// The name of a constructor or destructor for the trace, which is written only while the debug log is on.
std::string TracedName(const char* format, const char* className) {
    return dwDbgLevel != 0 ? support::Format(format, className, className) : std::string();
}

}  // namespace

CommandClass::CommandClass(const CmdIdentity& identity, const CommandTable& table)
    : MultipleCmdsProcessor(identity), table_(table) {
    const FunctionTrace trace(TracedName("%s::%s()", table.className));
}

CommandClass::~CommandClass() {
    const FunctionTrace trace(TracedName("%s::~%s()", table_.className));
    deleteNodes();
}

void CommandClass::addLeaves() {
    for (const Verb& verb : table_.verbs) addVerb(verb, eOutputFormat::kXml);
    addHelp();
    for (const Verb& verb : table_.verbs) addVerb(verb, eOutputFormat::kText);
}

std::uint32_t CommandClass::nextLeafId() const { return static_cast<std::uint32_t>(childCount()); }

void CommandClass::addVerb(const Verb& verb, eOutputFormat format) {
    CmdIdentity identity{.name = verb.name, .description = verb.description, .id = nextLeafId()};
    CmdCallbacks callbacks{.doCmd = [this, &verb, format](MultipleCmdsProcessor*, NrxStringArray& words) {
        return Request(*this, format, table_, verb, words).run();
    }};
    if (format == eOutputFormat::kText) {
        identity.name = verb.twinName != nullptr ? verb.twinName : identity.name + "cli";
        if (verb.twinDescription != nullptr) identity.description = verb.twinDescription;
        if (verb.usage != nullptr) callbacks.usage = [this, &verb](auto&&...) { return printUsage(verb.usage); };
    }
    addLeaf(std::move(identity), std::move(callbacks));
}

void CommandClass::addHelp() {
    addLeaf({.name = "help", .description = table_.helpDescription, .id = nextLeafId()},
            {.doCmd = [this](MultipleCmdsProcessor*, NrxStringArray& words) { return CmdHelp(words); },
             .usage =
                 [this](auto&&...) {
                     logUsage();
                     NrxStringArray noWords;
                     return CmdHelp(noWords);
                 }});
}

void CommandClass::logUsage() const { NrxDebug::Print(kLogInformation, "%s::Usage: Entered", table_.className); }

Result CommandClass::printUsage(const char* text) {
    logUsage();
    Output(OutputLevel::kHelp, "%s", text);
    return kSuccess;
}

Result CommandClass::CmdHelp(NrxStringArray& words) {
    Output(OutputLevel::kHeading,
           "\r\nFollowing is the list of available commands in the %s command mode.\r\n"
           "For detailed information of each command, please type 'command ?'\r\n",
           table_.mode);
    Output(OutputLevel::kNote, "All commands are case insensitive.\r\n\r\n");
    return MultipleCmdsProcessor::CmdHelp(words);
}

}  // namespace fcplugin
