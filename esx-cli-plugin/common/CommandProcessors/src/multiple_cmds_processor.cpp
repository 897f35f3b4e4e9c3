#include "esx-cli-plugin/common/CommandProcessors/src/multiple_cmds_processor.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "esx-cli-plugin/common/command_line.hpp"
#include "esx-cli-plugin/common/console.hpp"
#include "esx-cli-plugin/common/program_mode.hpp"

namespace fcplugin {
namespace {

// Removes the words that name the command: its option and name wherever they stand, or its name at the front.
bool ConsumeName(const CmdProcessor& command, bool matchOptions, NrxStringArray& words) {
    if (matchOptions && !command.GetCmdOpt().empty()) {
        int index = 0;
        if (!IsCommandInArgs(words, command.GetCmdOpt(), command.GetCmdName(), index)) return false;
        words.erase(words.begin() + index, words.begin() + index + 2);
        return true;
    }
    if (words.empty() || !words.front().equalsNoCase(command.GetCmdName())) return false;
    words.erase(words.begin());
    return true;
}

Result RunInitializedCommand(CmdProcessor& command, NrxStringArray& words) {
    if (!command.isEnabled()) return kSuccess;
    if (!words.empty() && words.front() == "?") {
        command.PrintUsage(words, command.GetCmdId());
        return kSuccess;
    }
    const Result result = command.DoCmd(words);
    if (result == kParamError || result == kHelpRequested || result == kInvalidParameter) {
        command.PrintUsage(words, command.GetCmdId());
    }
    return result;
}

}  // namespace

MultipleCmdsProcessor::MultipleCmdsProcessor(CmdIdentity identity) : CmdProcessor(std::move(identity)) {}

const MultipleCmdsProcessor::CmdList& MultipleCmdsProcessor::GetSubCmdProcessors() {
    if (!leavesMade_) {
        leavesMade_ = true;
        CmdList nodes = std::exchange(children_, {});
        addLeaves();
        std::ranges::move(nodes, std::back_inserter(children_));
    }
    return children_;
}

void MultipleCmdsProcessor::addLeaf(CmdIdentity identity, CmdCallbacks callbacks) {
    identity.parent = this;
    children_.push_back(std::make_unique<CmdProcessor>(std::move(identity), std::move(callbacks)));
}

void MultipleCmdsProcessor::deleteNodes() {
    for (auto& child : children_) {
        if (child->IsMultiple()) child.reset();
    }
    std::erase(children_, nullptr);
}

Result MultipleCmdsProcessor::CmdHelp(NrxStringArray& words) {
    for (const auto& child : GetSubCmdProcessors()) {
        if (child->IsApplicable(words) != kSuccess || child->IsHidden() || !child->isEnabled()) continue;
        Output(OutputLevel::kHelp, "%-12s: %s\r\n", child->GetCmdName().c_str(), child->GetCmdDesc().c_str());
    }
    return kSuccess;
}

CmdProcessor* MultipleCmdsProcessor::GetCmdProcessor(NrxStringArray& words) {
    const bool matchOptions = HasMode(kModeOneShot) || words.size() >= 2;
    for (const auto& child : GetSubCmdProcessors()) {
        if (child->IsApplicable(words) != kSuccess || !ConsumeName(*child, matchOptions, words)) continue;
        if (!child->IsMultiple() || !matchOptions) return child.get();
        if (CmdProcessor* found = static_cast<MultipleCmdsProcessor&>(*child).GetCmdProcessor(words)) return found;
    }
    return nullptr;
}

Result MultipleCmdsProcessor::InvokeCmdProcessor(CmdProcessor* command, NrxStringArray& words) {
    if (command == nullptr || command->IsApplicable(words) != kSuccess) return kUnknownCommand;
    Result result = command->Initialize(words);
    if (result == kSuccess) result = RunInitializedCommand(*command, words);
    const Result uninitialized = command->Uninitialize(words);
    return result != kSuccess ? result : uninitialized;
}

}  // namespace fcplugin
