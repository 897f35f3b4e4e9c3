#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `port scmstats`: the port's congestion counters.
class PhysicalPortSCMStatsCmdsProcessor final : public CommandClass {
public:
    explicit PhysicalPortSCMStatsCmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
