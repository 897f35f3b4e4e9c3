#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `target`: lists the discovered targets and carries the commands that address one.
class FCTargetCmdsProcessor final : public CommandClass {
public:
    explicit FCTargetCmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
