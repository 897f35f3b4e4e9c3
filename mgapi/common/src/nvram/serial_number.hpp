// Programming an adapter's serial number (serial_options.hpp) into its NVRAM. A null device gives kAdapterNotFound.
#pragma once

#include "mgapi/core/device.hpp"

namespace mgapi {

/// Writes the port's subsystem template with the serial number that was validated last. Returns 0, kAdapterNotFound
/// also for an unsupported adapter, kNvramTemplateMissing, or a status of getFileSize, updateNvramBuffer or
/// updateNVRam. `force` is only logged.
int loadModifiedNVRAMToHBA(SDMDevice* device, bool force);

/// The same, reporting the outcome.
int programAdapterNOVRAM(SDMDevice* device, bool force);

/// Puts the serial number into the port name of an image; the adapter is not touched.
int updateNOVRAMBuffer(const SDMDevice* device, NvramImage& image, uint32_t serialNumber, uint32_t date);

}  // namespace mgapi
