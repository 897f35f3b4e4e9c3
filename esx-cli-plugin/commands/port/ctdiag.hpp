#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `port ctdiag`: asks the fabric to ping a target, or to trace the route to it.
class PhysicalPortCTDiagCmdsProcessor final : public CommandClass {
public:
    explicit PhysicalPortCTDiagCmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
