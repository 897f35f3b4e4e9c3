#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `port fwdump`: saves a port's firmware dump to a file.
class PhysicalPortFwDumpCmdsProcessor final : public CommandClass {
public:
    explicit PhysicalPortFwDumpCmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
