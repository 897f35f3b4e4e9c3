#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `adapter personality`: whether an adapter works as a Fibre Channel or a converged network adapter.
class AdapterPersonalityCmdsProcessor final : public CommandClass {
public:
    explicit AdapterPersonalityCmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
