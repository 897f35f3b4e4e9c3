#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `adapter info`: the identity of one adapter and the versions of its components.
class AdapterInfoCmdsProcessor final : public CommandClass {
public:
    explicit AdapterInfoCmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
