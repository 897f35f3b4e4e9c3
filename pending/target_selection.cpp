#include "mgapi/common/src/san/target_selection.hpp"

namespace mgapi {

void FreeBeaconTargetList() {}

}  // namespace mgapi
