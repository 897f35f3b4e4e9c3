#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `adapter`: lists the adapters and carries the commands that address a whole card.
class AdapterCmdsProcessor final : public CommandClass {
public:
    explicit AdapterCmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
