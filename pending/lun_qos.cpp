#include "mgapi/common/src/san/lun_qos.hpp"

namespace mgapi {

void FreeQoSLunList() {}

}  // namespace mgapi
