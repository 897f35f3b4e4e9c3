// What belongs to one particular port, and so must survive a new NVRAM or option-ROM image. Each routine edits the
// new image in place and, unless it says otherwise, returns 0.
#pragma once

#include "mgapi/core/device.hpp"
#include "support/bytes.hpp"

namespace mgapi {

/// Carries over the port's names, the areas that its chip family owns and, unless the image restores the defaults,
/// its boot settings.
int PreserveNvramData(const SDMDevice& port, NvramImage& image, bool defaults);

/// The port name and the node-name option, and the node name when that option is set in `existing`.
void PreserveNvramNames(const SDMDevice& port, NvramImage& image, const NvramImage& existing);

int PreserveMACAddressNVRAMData(NvramImage& image, const NvramImage& existing);
int PreserveAltWWNNVRAMData(NvramImage& image, const NvramImage& existing);
/// `type` is that of CoreGetHCP4GbType.
int PreserveFirmwareNVRAMData(int type, NvramImage& image, const NvramImage& existing);

/// Keeps the two windows of a 1 MB flash that no image owns. -1, with nothing changed, when an image is smaller.
int PreserveOptionROMUnusedData(support::MutableByteView newImage, support::ByteView existingImage);

}  // namespace mgapi
