// The parsers of the name and value pairs that fill the tables of selections/user_parameters.hpp. Each runs the
// table's name and value checks, and sets bParseErr when it refuses.
#pragma once

#include <string>
#include <string_view>

#include "mgapi/common/src/selections/user_parameters.hpp"

namespace mgapi {

/// Does not store. "Enable" and "Disable" become "1" and "0" where the parameter takes them.
int ParseNVRAMParameter(std::string_view name, std::string& value);
int ParseCobaltParameterInputs(std::string_view name, std::string_view value);
int ParseNicMpiParameterInputs(std::string_view name, std::string_view value);
int ParseFCFVLANParameterInputs(std::string_view name, std::string_view value);

}  // namespace mgapi
