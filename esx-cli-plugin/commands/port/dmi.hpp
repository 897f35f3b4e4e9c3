#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `port dmi`: the memory of a port's transceiver, decoded or raw.
class PhysicalPortDMICmdsProcessor final : public CommandClass {
public:
    explicit PhysicalPortDMICmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
