#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `port bbcr`: buffer-to-buffer credit recovery of one port.
class PhysicalPortBBCRCmdsProcessor final : public CommandClass {
public:
    explicit PhysicalPortBBCRCmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
