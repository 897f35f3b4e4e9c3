// The driver's binding parameters.
#pragma once

namespace mgapi {

/// These empty the result lists.
void FreeSetFeatureResultList();
void FreeGetFeatureResultList();

}  // namespace mgapi
