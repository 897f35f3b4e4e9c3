#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `port scmchk`: whether the port is congested.
class PhysicalPortSCMChkCmdsProcessor final : public CommandClass {
public:
    explicit PhysicalPortSCMChkCmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
