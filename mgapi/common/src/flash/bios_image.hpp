// Checks an x86 BIOS image against an adapter's chip and stamps it for the adapter. The image starts `offset` bytes
// into `data`. A chip name is `formats::ChipNameOf` the PCI device id, the chip digits are `formats::ChipDigitsOf` it.
#pragma once

#include <cstdint>
#include <string_view>

#include "support/bytes.hpp"

namespace mgapi {

/// The size of the whole option ROM of the oldest adapters.
inline constexpr size_t kStandardOptionRomSize = 0x20000;

/// Whether the checksum byte is right, after storing it when `update` is set. False, with nothing stored, for an
/// image whose length is 0 or reaches past `data`: its sum would be read, and stored, outside the buffer.
bool ComputeChecksum(bool update, support::MutableByteView data, size_t offset);

/// Whether the image is one that serves several chips.
bool isCommonBIOSImage(support::ByteView data, size_t offset);

/// Whether `data` is a whole option ROM in which the image's checksum is right.
bool isBIOSImage(support::ByteView data, size_t offset);

/// Returns 0, kImageDoesNotFit or, for a common image only, kImageChecksumWrong.
int Validate(support::ByteView data, std::string_view chipDigits, size_t offset);

/// Stamps model, chip and subsystem vendor, but not the checksum. Returns 0, or kUnknownAdapter for a chip name
/// without a type code (the other fields are stamped all the same) or an image too short for the fields, which
/// would be written past the caller's buffer.
int UpdateImage(uint32_t subsysDeviceId, uint32_t subsysVendorId, support::MutableByteView data, std::string_view model,
                std::string_view chipName, size_t offset);
int UpdateiSCSIImage(uint32_t subsysDeviceId, uint32_t subsysVendorId, support::MutableByteView data,
                     std::string_view model, std::string_view chipName, size_t offset);

}  // namespace mgapi
