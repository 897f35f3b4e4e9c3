// An adapter's option ROM as a whole: the update of the oldest adapters, and saving it to a file.
#pragma once

#include <string>

#include "mgapi/core/device.hpp"
#include "support/bytes.hpp"

namespace mgapi {

/// Checks the file, personalises it and writes it as the whole option ROM. Returns 0, kRebootRequired,
/// kAdapterNotFound, the status of the file check that failed, or that of the write.
int DoStdBiosUpdate(const SDMDevice* device, const std::string& path);

/// Saves the adapter's flash, or the option ROM of an adapter without regions. Returns 0, kAdapterNotFound,
/// kVirtualPortRefused, kDriverUnsupported, kFeatureUnsupported, kRegionUnreadable, kRomSignatureInvalid or
/// kFileSaveFailed.
int SaveFlashToFile(const SDMDevice* device, const std::string& path);

/// Returns 0, or 1 when the file cannot be written whole.
int SaveBufferToFile(support::ByteView data, const std::string& path);

/// Carries the adapter's BIOS defaults from `current` into the first two x86 images of `update`. Returns 0, or -1
/// for a chip before 8 Gb or an image with a bad length.
int PreserveFlashDefaultArea(const SDMDevice* device, support::ByteView current, support::MutableByteView update);

}  // namespace mgapi
