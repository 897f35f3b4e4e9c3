#include "support/bits.hpp"

#include <algorithm>
#include <bit>

namespace support {

int findbit(uint32_t value, int bit, bool wide) {
    if (bit < 0 || bit >= (wide ? 16 : 8)) return -1;
    return static_cast<int>((value >> bit) & 1);
}

int GetMSB(uint32_t value) { return static_cast<int>(std::bit_width(value | 1)) - 1; }

int Sign(int32_t value) { return std::clamp(value, -1, 1); }

int16_t swapshort(int16_t value) { return static_cast<int16_t>(swapData(value)); }

int32_t swapint(int32_t value) { return static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(value))); }

int32_t swapData(int32_t value) { return __builtin_bswap16(static_cast<uint16_t>(value)); }

}  // namespace support
