#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `port rdp`: the diagnostic parameters of the port's link, as the switch reports them.
class PhysicalPortRDPCmdsProcessor final : public CommandClass {
public:
    explicit PhysicalPortRDPCmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
