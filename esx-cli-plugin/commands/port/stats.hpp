#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `port stats`: the counters of one port, as they were when the model was built.
class PhysicalPortFCStatsCmdsProcessor final : public CommandClass {
public:
    explicit PhysicalPortFCStatsCmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
