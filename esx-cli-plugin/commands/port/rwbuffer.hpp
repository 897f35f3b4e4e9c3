#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"

namespace fcplugin {

/// `port rwbuffer`: writes a pattern to the buffer of every target and reads it back.
class PhysicalPortRWBufferCmdsProcessor final : public CommandClass {
public:
    explicit PhysicalPortRWBufferCmdsProcessor(const CmdIdentity& identity);
};

}  // namespace fcplugin
