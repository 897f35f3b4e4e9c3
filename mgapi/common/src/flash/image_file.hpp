// Checks an image file against the adapter before it is written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "support/bytes.hpp"

namespace mgapi {

/// Reads the file to the start of `buffer`. Returns 0, kFileOpenFailed, kFileReadFailed or kWrongFileSize.
int validateOptionROMFile(const std::string& path, support::MutableByteView buffer);

/// Checks the chain of an open option-ROM file and personalises its images in `image`. Returns 0,
/// kFirmwareImageValid for a firmware file, or the status of the check that failed.
int validateUpdateOptionROM(FILE* file, uint32_t subsysDeviceId, uint32_t subsysVendorId,
                            support::MutableByteView image, std::string_view model, uint16_t deviceId, int busType);

}  // namespace mgapi
