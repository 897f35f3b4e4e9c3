// Bit numbers and byte order of single values. The management library uses them through its util/bits.hpp; the
// plug-in and formats/ decode their fields with routines of their own.
#pragma once

#include <cstdint>

namespace support {

/// One of the low 8 bits, or of the low 16 when `wide`; -1 for a bit outside them.
int findbit(uint32_t value, int bit, bool wide);
/// The number of the highest set bit; 0 for 0.
int GetMSB(uint32_t value);
int Sign(int32_t value);

int16_t swapshort(int16_t value);
int32_t swapint(int32_t value);
/// The low 16 bits with their bytes exchanged, from 0 to 65535.
int32_t swapData(int32_t value);

}  // namespace support
