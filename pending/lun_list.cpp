#include "mgapi/common/src/san/lun_list.hpp"

namespace mgapi {

int CreateUDevTargetLunList(uint16_t, uint16_t, std::string_view) { return -1; }

}  // namespace mgapi
