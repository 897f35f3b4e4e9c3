#include "mgapi/common/src/san/virtual_san.hpp"

namespace mgapi {

void CreateUservSANs() {}
void FreeUservSANList() {}

int ParseVSANParameters(int, std::string_view) { return -1; }

}  // namespace mgapi
