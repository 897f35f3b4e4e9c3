#include "mgapi/common/src/cna/cobalt_parameters.hpp"

namespace mgapi {

int GetCobaltPauseBitMask(std::string_view) { return -1; }
uint32_t getBitMask() { return 0; }

}  // namespace mgapi
