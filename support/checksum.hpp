// The sums that protect NVRAM, flash regions and option ROMs.
#pragma once

#include "support/bytes.hpp"

namespace support {

/// The wrapping sum of the bytes.
uint8_t Sum8(ByteView bytes);

/// The wrapping sum of the whole little-endian 16-bit words; a trailing byte is left out.
uint16_t Sum16(ByteView bytes);

/// The wrapping sum of the whole little-endian 32-bit words; trailing bytes are left out.
uint32_t Sum32(ByteView bytes);

/// Sets the word at `checkOffset` so that `Sum32(bytes)` is 0. Returns false when the word does not fit.
bool SealSum32(MutableByteView bytes, size_t checkOffset);

/// Runs the reflected CRC-32 register (polynomial 0xEDB88320) over the bytes, from `start`, and returns it
/// uninverted. The standard CRC-32 is `~Crc32Register(bytes, 0xFFFFFFFF)`.
uint32_t Crc32Register(ByteView bytes, uint32_t start);

}  // namespace support
