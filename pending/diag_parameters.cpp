#include "mgapi/common/src/diag/parameters.hpp"

namespace mgapi {

void DeleteAllDeviceFromDisableDiagList() {}

}  // namespace mgapi
