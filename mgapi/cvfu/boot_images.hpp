// The engine's checks and stamping of single BIOS, EFI and FCode images. The image starts `offset` bytes into `data`;
// chip names and digits are those of formats/boot_images.hpp.
#pragma once

#include <mgapi/cvfu.h>

#include <string_view>

#include "mgapi/common/src/flash/bios_image.hpp"

namespace mgapi {

/// Stamps model, chip and subsystem vendor, but not the checksum. Returns 0, or CVFU_INVALID_DATA for an unknown chip
/// name (the other fields are stamped all the same) or an image too short for the fields: those would be written
/// past the caller's buffer.
CVFU_STATUS cvfuUpdateImage(uint32_t subsysDeviceId, uint32_t subsysVendorId, support::MutableByteView data,
                            std::string_view model, std::string_view chipName, size_t offset);
CVFU_STATUS cvfuUpdateiSCSIImage(uint32_t subsysDeviceId, uint32_t subsysVendorId, support::MutableByteView data,
                                 std::string_view model, std::string_view chipName, size_t offset);

// An image whose length is 0 or runs past the buffer gets no checksum: the sum would be read and stored outside it.
inline constexpr auto& cvfuComputeChecksum = ComputeChecksum;
inline constexpr auto& cvfuIsCommonBIOSImage = isCommonBIOSImage;

/// Returns 0, CVFU_BIOS_DOES_NOT_FIT or, for a common image only, CVFU_BIOS_CHECKSUM_WRONG.
CVFU_STATUS cvfuValidate(support::ByteView data, std::string_view chipDigits, size_t offset);

// Whether the chip takes an image that is shipped for several chips.
bool cvfuIsCommonEFIImage(std::string_view chipDigits);
bool cvfuIsCommonFCodeImage(std::string_view chipDigits);

// These stamp the device id. They return 0, or CVFU_FAILURE with the image unchanged, also when the data structure
// lies past the buffer: the id would be written outside it.
CVFU_STATUS cvfuUpdateImageEFI(support::MutableByteView data, std::string_view chipName, size_t offset);
CVFU_STATUS cvfuUpdateImageFCode(support::MutableByteView data, std::string_view chipName, size_t offset);

// These return 0, CVFU_NO_ROM_SIGNATURE or CVFU_IMAGE_FOR_OTHER_CHIP.
CVFU_STATUS cvfuValidateEFI(support::ByteView data, std::string_view chipDigits, size_t offset);
CVFU_STATUS cvfuValidateFCode(support::ByteView data, std::string_view chipDigits, int busType, size_t offset);

}  // namespace mgapi
