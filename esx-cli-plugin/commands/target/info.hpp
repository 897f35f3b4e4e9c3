#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `target info`: what the model knows about one target and the encrypted link to it.
class FCTargetInfoCmdsProcessor final : public CommandClass {
public:
    explicit FCTargetInfoCmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
