#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `port hbaparams`: the NVRAM parameters of one port.
class PhysicalPortHBAParamsCmdsProcessor final : public CommandClass {
public:
    explicit PhysicalPortHBAParamsCmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
