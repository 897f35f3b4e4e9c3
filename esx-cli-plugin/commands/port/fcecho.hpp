#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `port fcecho`: sends ECHO frames to a target or to the fabric, and lists each exchange.
class PhysicalPortFCEchoCmdsProcessor final : public CommandClass {
public:
    explicit PhysicalPortFCEchoCmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
