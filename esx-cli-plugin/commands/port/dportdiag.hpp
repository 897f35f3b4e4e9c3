#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `port dportdiag`: the diagnostic-port mode, and the link test that it allows.
class PhysicalPortDPortDiagCmdsProcessor final : public CommandClass {
public:
    explicit PhysicalPortDPortDiagCmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
