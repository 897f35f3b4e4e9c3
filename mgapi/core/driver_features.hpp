#pragma once

#include <vector>

#include "mgapi/foapi/features.hpp"

namespace mgapi {

/// The driver's whole feature list. Returns the SD status, and changes `entries` only on success.
SD_UINT32 ReadDriverFeatures(int handle, std::vector<FEATURE_GET_ENTRY>& entries);

}  // namespace mgapi
