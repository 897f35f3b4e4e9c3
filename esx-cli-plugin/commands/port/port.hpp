#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `port`: lists the ports, writes their NVRAM from a file and carries the commands that address one port.
class PhysicalPortCmdsProcessor final : public CommandClass {
public:
    explicit PhysicalPortCmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
