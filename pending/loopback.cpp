#include "mgapi/common/src/diag/loopback.hpp"

namespace mgapi {

void FreeDiagLoopBackList() {}

}  // namespace mgapi
