#include "mgapi/common/src/flash/update_request.hpp"

namespace mgapi {

void freeUserOptionROMReq() {}

}  // namespace mgapi
