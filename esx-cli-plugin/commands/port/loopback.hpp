#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `port loopback`: sends frames through a loop and checks what comes back.
class PhysicalPortLoopbackCmdsProcessor final : public CommandClass {
public:
    explicit PhysicalPortLoopbackCmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
