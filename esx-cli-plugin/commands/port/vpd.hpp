#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `port vpd`: the named fields of the PCI vital product data of one port.
class PhysicalPortVPDCmdsProcessor final : public CommandClass {
public:
    explicit PhysicalPortVPDCmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
