// Checks FCode and EFI images against an adapter's chip and stamps them with its PCI device id. The image starts
// `offset` bytes into `data`; chip names and digits are those of bios_image.hpp.
#pragma once

#include <cstdint>
#include <string_view>

#include "support/bytes.hpp"

namespace mgapi {

/// The bus type of an FCode image in a PCI chain. Any other means an SBus image at the start of the buffer.
inline constexpr int kPciFCode = 0;

// Whether the chip takes an image that is shipped for several chips.
bool isCommonEFIImage(std::string_view chipDigits);
bool isCommonFCodeImage(std::string_view chipDigits);

// These return 0, kSubsystemIdMismatch for another chip's image, or kRomDataSignatureInvalid without a signature.
int ValidateEFI(support::ByteView data, std::string_view chipDigits, size_t offset);
int validateFCode(support::ByteView data, std::string_view chipDigits, int busType, size_t offset);

// These return 0, or kUnknownAdapter with the image unchanged.
int UpdateImageEFI(support::MutableByteView data, std::string_view chipName, size_t offset);
int updateImageFCode(support::MutableByteView data, std::string_view chipName, size_t offset);

}  // namespace mgapi
