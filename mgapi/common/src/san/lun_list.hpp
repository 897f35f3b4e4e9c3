// The LUNs of a target, and their persistent names.
#pragma once

#include <cstdint>
#include <string_view>

namespace mgapi {

/// Records a naming request. Returns 0 or kOutOfMemory.
int CreateUDevTargetLunList(uint16_t targetId, uint16_t lunId, std::string_view name);

}  // namespace mgapi
