#include "mgapi/common/src/san/target_info.hpp"

namespace mgapi {

void CoreInitializeTargets() {}

int PrintTargetInformation(SDMDevice*, int) { return -1; }

}  // namespace mgapi
