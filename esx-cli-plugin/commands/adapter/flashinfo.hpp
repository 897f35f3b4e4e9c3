#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `adapter flashinfo`: what an adapter's flash records of its last update.
class AdapterFlashInfoCmdsProcessor final : public CommandClass {
public:
    explicit AdapterFlashInfoCmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
