#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `port scmrprofile`: how one port reacts to congestion in the fabric.
class PhysicalPortSCMRProfileCmdsProcessor final : public CommandClass {
public:
    explicit PhysicalPortSCMRProfileCmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
