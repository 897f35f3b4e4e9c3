#pragma once

#include "cvsdm/driver/flash.hpp"
#include "cvsdm/sd/frame.hpp"

namespace cvsdm {

/// Writes boot code or firmware to `range`, the place of `region`. The settings of the BIOS in flash are first carried
/// over into `image`; afterwards the VPD, and the FRU data where there are any, get the new versions.
SD_UINT32 cvfcapi_preserve_update_flash(const cv_priv_db& port, MutableByteView image, uint32_t region,
                                        FlashRange range);

}  // namespace cvsdm
