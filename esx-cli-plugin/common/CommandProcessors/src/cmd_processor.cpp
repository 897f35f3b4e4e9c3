#include "esx-cli-plugin/common/CommandProcessors/src/cmd_processor.hpp"

#include <utility>

#include "esx-cli-plugin/common/program_mode.hpp"

namespace fcplugin {

CmdProcessor::CmdProcessor(CmdIdentity identity, CmdCallbacks callbacks)
    : identity_(std::move(identity)), callbacks_(std::move(callbacks)) {}

Result CmdProcessor::call(const CmdCallbacks::Callback& callback, NrxStringArray& words) const {
    return callback ? callback(GetParent(), words) : kSuccess;
}

bool CmdProcessor::IsHidden() const {
    if (!callbacks_.isHidden) return identity_.hidden;
    NrxStringArray noWords;
    return call(callbacks_.isHidden, noWords) == kSuccess;
}

bool CmdProcessor::isEnabled() const {
    return GetCmdFlags() == 0 || ((GetCmdFlags() & kEngineeringCommand) != 0 && HasMode(kModeEngineering));
}

Result CmdProcessor::Initialize(NrxStringArray& words) { return call(callbacks_.initialize, words); }

Result CmdProcessor::Uninitialize(NrxStringArray& words) { return call(callbacks_.uninitialize, words); }

Result CmdProcessor::IsApplicable(NrxStringArray& words) { return call(callbacks_.isApplicable, words); }

Result CmdProcessor::PrintUsage(NrxStringArray& words, std::uint32_t id) {
    return callbacks_.usage ? callbacks_.usage(GetParent(), words, id) : kSuccess;
}

Result CmdProcessor::DoCmd(NrxStringArray& words) { return call(callbacks_.doCmd, words); }

Result CmdProcessor::CmdHelp(NrxStringArray& words) { return call(callbacks_.cmdHelp, words); }

}  // namespace fcplugin
