#include "mgapi/common/src/cli/user_parameters.hpp"

namespace mgapi {

void AddUserFcFParamConfig(std::string_view, int32_t) {}

std::optional<uint32_t> GetUserNicMpiParamValue(std::string_view) { return std::nullopt; }

}  // namespace mgapi
