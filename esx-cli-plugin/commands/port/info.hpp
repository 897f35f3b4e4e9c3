#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `port info`: the identity and state of one port.
class PhysicalPortInfoCmdsProcessor final : public CommandClass {
public:
    explicit PhysicalPortInfoCmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
