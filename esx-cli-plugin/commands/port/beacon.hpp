#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `port beacon`: the flashing of the port's LED.
class PhysicalPortBeaconCmdsProcessor final : public CommandClass {
public:
    explicit PhysicalPortBeaconCmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
