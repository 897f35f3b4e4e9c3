// Checks the words of the "-ec" option before they are queued as requests.
#pragma once

#include <string>
#include <string_view>

namespace mgapi {

/// Check a name and a value; in the second form a section word names the group. They return 0 with
/// `g_CmdOperation` set. A refusal returns its status, nearly always with `message` and `bParseErr` set.
int ParseEConfigParameters(std::string_view command, std::string_view name, std::string_view value,
                           std::string& message);
int ParseEConfigParametersEx(std::string_view command, std::string_view section, std::string_view name,
                             std::string_view value, std::string& message);

}  // namespace mgapi
