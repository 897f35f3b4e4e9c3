// The settings that the user gave on the command line.
#pragma once

#include <cstdint>

#include <string_view>

#include <optional>

namespace mgapi {

/// Stores a value in the row with that name or alias.
void AddUserFcFParamConfig(std::string_view name, int32_t value);

/// The value of the row of User_MpiParam_Entry with that name; empty when the user gave none.
std::optional<uint32_t> GetUserNicMpiParamValue(std::string_view name);

}  // namespace mgapi
