#include "mgapi/common/src/san/target_info.hpp"

namespace mgapi {

void CoreInitializeTargets() {}

}  // namespace mgapi
