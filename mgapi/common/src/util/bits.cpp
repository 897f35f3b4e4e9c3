#include "mgapi/common/src/util/bits.hpp"

#include "mgapi/core/log.hpp"

namespace mgapi {

int findbit(uint32_t value, int bit, bool wide) {
    const int state = support::findbit(value, bit, wide);
    if (state >= 0) TcliDebug("findbit: Bit %d is %d", bit, state);
    return state;
}

int32_t ReverseBits(int32_t value, int highestBit) {
    if (highestBit < 0) return value;
    // A highest bit above 31 is taken as 31, the top of the value: the shift below would otherwise reach 32 or more,
    // which is undefined.
    const uint32_t mask = UINT32_MAX >> (31 - std::min(highestBit, 31));
    return static_cast<int32_t>(static_cast<uint32_t>(value) ^ mask);
}

}  // namespace mgapi
