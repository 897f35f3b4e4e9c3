#include "mgapi/core/region_update.hpp"

namespace mgapi {

bool CoreIsValidNvram(const SDMDevice*, std::span<const uint8_t>) { return false; }

}  // namespace mgapi
