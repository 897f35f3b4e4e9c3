#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `port bootconfig`: the targets from which one port boots.
class PhysicalPortBootConfigCmdsProcessor final : public CommandClass {
public:
    explicit PhysicalPortBootConfigCmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
