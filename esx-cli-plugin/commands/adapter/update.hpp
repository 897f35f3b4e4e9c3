// `adapter update`: writes an image file or a configuration file into an adapter's flash.
#pragma once

#include "esx-cli-plugin/common/CommandProcessors/src/command_table.hpp"

namespace fcplugin {

void CmdUpdateCommon(Request& request);

}  // namespace fcplugin
