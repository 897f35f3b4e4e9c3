#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `target scmchk`: whether a target is congested, and its last events.
class FCTargetSCMChkCmdsProcessor final : public CommandClass {
public:
    explicit FCTargetSCMChkCmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
