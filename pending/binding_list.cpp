#include "mgapi/common/src/san/binding_list.hpp"

namespace mgapi {

void FreePersistentDeviceList() {}

}  // namespace mgapi
