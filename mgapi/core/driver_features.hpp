#pragma once

#include <optional>
#include <vector>

#include "mgapi/foapi/features.hpp"

namespace mgapi {

/// The driver's whole feature list. Returns the SD status, or nothing when there was no room for the list; changes
/// `entries` only on success.
std::optional<SD_UINT32> ReadDriverFeatures(int handle, std::vector<FEATURE_GET_ENTRY>& entries);

}  // namespace mgapi
