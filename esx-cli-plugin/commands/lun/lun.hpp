#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `lun`: lists the LUNs of all targets and carries the commands that address one.
class FCLunCmdsProcessor final : public CommandClass {
public:
    explicit FCLunCmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
