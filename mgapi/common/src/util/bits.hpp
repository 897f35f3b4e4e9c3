// Bit and byte-order operations.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "support/bits.hpp"

namespace mgapi {

using support::GetMSB;
using support::Sign;
using support::swapData;
using support::swapint;
using support::swapshort;

/// support::findbit, with its answer in the log.
int findbit(uint32_t value, int bit, bool wide);

/// The mask of a bit number taken modulo 64.
constexpr uint64_t BitMask64(int bit) { return uint64_t{1} << (static_cast<unsigned>(bit) % 64); }
constexpr void bit_set(uint64_t& word, int bit) { word |= BitMask64(bit); }
constexpr void bit_clr(uint64_t& word, int bit) { word &= ~BitMask64(bit); }
constexpr bool bit_tst(uint64_t word, int bit) { return (word & BitMask64(bit)) != 0; }

/// Inverts bits 0 to `highestBit`; it does not mirror them.
int32_t ReverseBits(int32_t value, int highestBit);

/// Reverses the order of the bytes.
inline void Chg_Endian(std::span<uint8_t> bytes) { std::reverse(bytes.begin(), bytes.end()); }

}  // namespace mgapi
