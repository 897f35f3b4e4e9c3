#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `lun info`: the identity and size of one LUN.
class FCLunInfoCmdsProcessor final : public CommandClass {
public:
    explicit FCLunInfoCmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
