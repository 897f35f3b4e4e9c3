// Writing flash regions, image-status records and NVRAM.
#pragma once

#include <cstdint>
#include <span>

namespace mgapi {

struct SDMDevice;

/// Whether the image has the NVRAM signature and sums to 0; false for null.
bool CoreIsValidNvram(const SDMDevice* device, std::span<const uint8_t> image);

}  // namespace mgapi
