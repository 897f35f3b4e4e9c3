#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `port fec`: forward error correction of one port, and its error counters.
class PhysicalPortFECCmdsProcessor final : public CommandClass {
public:
    explicit PhysicalPortFECCmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
