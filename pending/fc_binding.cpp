#include "mgapi/cvfu/fc_binding.hpp"

namespace mgapi {

void fcCVFUInit() {}

}  // namespace mgapi
