#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `target scmstats`: the congestion counters that the port keeps about a target.
class FCTargetSCMStatsCmdsProcessor final : public CommandClass {
public:
    explicit FCTargetSCMStatsCmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
