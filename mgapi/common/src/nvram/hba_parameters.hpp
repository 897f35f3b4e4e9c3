// Writing a port's NVRAM: from a parameter record, or as a whole image. A null device gives kAdapterNotFound.
// Nothing is range-checked here.
#pragma once

#include "mgapi/common/src/device/device_info.hpp"

namespace mgapi {

/// 1 when the last NVRAM write took effect at once, 0 when it takes a reboot.
uint32_t IsNoRebootRequired();
void SetNoRebootRequired(uint32_t option);

/// Sets the parameters in the port's cached image, which keeps them also after a failure, stores it and, unless the
/// port boots from SAN, restarts the firmware. Returns 0, kNvramWriteFailed or the SD status of the restart.
int UpdateHBAParameters(SDMDevice* device, const HBAParameters& parameters);

/// Reads the NVRAM into the cached image. Returns the SD status.
int PostVerifyHBAParameter(SDMDevice* device);

/// Whether a new image takes the port's boot settings, or brings its own. The port's names are kept either way.
enum class BootSettings { FromPort, FromImage };

/// Carries the port's own values into `image`, which may be the cached one, stores it as above and reads it back
/// into the cache. Returns 0, kNvramNotPreserved, the SD status of the write, kNvramWriteFailed when it could not be
/// activated, or kNvramUnreadable.
int updateNVRam(SDMDevice* device, support::MutableByteView image, BootSettings bootSettings);

/// As much of an image as the port's chip uses.
support::MutableByteView UsedPart(const SDMDevice& port, NvramImage& image);

/// Fills the record from an image; the fields that the chip lacks stay as they were.
int GetAdapterNVRAMSettings(const SDMDevice* device, const NvramImage& image, HBAParameters& parameters);

/// Sets the parameters that the 8 Gb chips knew in an image, and returns the result of updateNVRam for it.
int SaveAdapterNVRAMSettings(SDMDevice* device, NvramImage& image, const HBAParameters& parameters,
                             BootSettings bootSettings);

/// Sets the port name in an image, and the node name when the port's initial image says that it has one.
int UpdateNVRAMPortNameAndNodeName(const SDMDevice* device, NvramImage& image, const support::Wwn& nodeName,
                                   const support::Wwn& portName);

}  // namespace mgapi
