// The update of the 2322, 4 Gb and 8 Gb adapters, whose image is the flash's content byte for byte.
#pragma once

#include <string>

#include "mgapi/core/device.hpp"

namespace mgapi {

/// Checks the file, personalises it, and writes the requested region or each region of a whole image. Returns 0,
/// kRebootRequired, kUpdateFailed for a failed write, or the status of the check that refused the file.
int OptionROMRegionUpdate(const SDMDevice* device, const std::string& path);

/// The older form, which writes a whole image in one piece. Written but not activated gives SD_ERR_NOT_ACTIVATED.
int doOptionROMUpdate(const SDMDevice* device, const std::string& path);

}  // namespace mgapi
