// Each of these copies one row of an image into the combined image, adjusts it, and returns whether that worked.
#pragma once

#include <cstdint>

#include "mgapi/common/src/flash/image_combining.hpp"

namespace mgapi {

inline bool UpdateCNAFirmware(support::MutableByteView combined, support::ByteView image, const ILT_Region_t& row) {
    return UpdateGenericImageRegion(combined, image, row);
}

/// Rewrites the option-ROM headers for the adapter's function with that PCI device id.
bool UpdateCNAFCoEBootCode(support::MutableByteView combined, support::ByteView image, const ILT_Region_t& row,
                           const sHbaIdentifiers& adapter, uint16_t deviceId);

}  // namespace mgapi
