#include "mgapi/common/src/nvram/driver_parameters.hpp"

namespace mgapi {

void FreeSetFeatureResultList() {}
void FreeGetFeatureResultList() {}

}  // namespace mgapi
