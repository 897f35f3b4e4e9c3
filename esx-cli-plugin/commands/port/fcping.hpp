#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `port fcping`: whether a target answers INQUIRY through the port.
class PhysicalPortFCPingCmdsProcessor final : public CommandClass {
public:
    explicit PhysicalPortFCPingCmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
