// The table of named values inside the driver's configuration module, an object file under /lib/modules. Its value
// "OPTIONS" is the newer store's option string. Failures are explained on standard error.
#pragma once

#include <optional>
#include <string>

namespace mgapi {

/// The file beside the table that mirrors its option string.
std::string MirrorFileOf(const std::string& module);

std::optional<std::string> cvapi_get_opt_vals(const std::string& module);

/// Makes the content of the mirror file the table's value, in place. Returns whether that was done.
bool cvapi_set_opt_vals(const std::string& module);

}  // namespace mgapi
