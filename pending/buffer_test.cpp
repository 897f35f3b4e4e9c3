#include "mgapi/common/src/diag/buffer_test.hpp"

namespace mgapi {

void FreeDiagRWBufferList() {}

}  // namespace mgapi
