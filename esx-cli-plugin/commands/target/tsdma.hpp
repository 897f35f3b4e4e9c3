#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `target tsdma`: the highest speed at which the local port talks to one target.
class FCTargetTSDMACmdsProcessor final : public CommandClass {
public:
    explicit FCTargetTSDMACmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
