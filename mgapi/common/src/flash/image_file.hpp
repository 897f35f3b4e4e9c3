// Reads an image file and checks its option-ROM chain against the adapter before it is written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "mgapi/common/src/flash/update_report.hpp"
#include "support/bytes.hpp"

namespace mgapi {

/// The size of a whole multi-boot image, and of its boot code or its firmware.
inline constexpr size_t kMultibootImageSize = 0x100000;
inline constexpr size_t kMultibootPartSize = 0x40000;

/// Reads the subject's file whole. Fails with kFileOpenFailed, kImageFileCorrupted or kOutOfMemory.
UpdateOutcome ReadImageFile(const UpdateSubject& subject, support::Bytes& image);
/// The same, without the header of a PLDM firmware package.
UpdateOutcome ReadUnpackedImageFile(const UpdateSubject& subject, support::Bytes& image);

/// Reads the file to the start of `buffer`. Returns 0, kFileOpenFailed, kFileReadFailed, kWrongFileSize or
/// kOutOfMemory.
int validateOptionROMFile(const std::string& path, support::MutableByteView buffer);

/// Writes the buffer to a file and reads it back from there. Returns 0, kFileSaveFailed or kFileOpenFailed.
int dumpFlashBufferToFile(support::MutableByteView buffer, const std::string& path);

/// Logs the chain of an option-ROM file. Returns 0 or kFileOpenFailed.
int scanOptionROMFile(const std::string& path);

/// Logs the chain in a buffer. Returns 0, kRomSignatureInvalid or kRomDataSignatureInvalid.
int ReadImagePciHeader(const SDMDevice* device, support::ByteView chain);

/// Checks the chain of an open option-ROM file and personalises its images in `image`. Returns 0,
/// kFirmwareImageValid for a firmware file, or the status of the check that failed.
int validateUpdateOptionROM(FILE* file, uint32_t subsysDeviceId, uint32_t subsysVendorId,
                            support::MutableByteView image, std::string_view model, uint16_t deviceId, int busType);

/// The same for a multi-boot image, whose size must suit the requested region. A request for anything but the firmware
/// or the boot code becomes one for the whole image.
int validateUpdateMultibootOptionROM(uint32_t subsysDeviceId, uint32_t subsysVendorId, support::MutableByteView image,
                                     std::string_view model, uint16_t deviceId, int busType);

}  // namespace mgapi
