#include "mgapi/common/src/san/virtual_san.hpp"

namespace mgapi {

void CreateUservSANs() {}
void FreeUservSANList() {}

}  // namespace mgapi
