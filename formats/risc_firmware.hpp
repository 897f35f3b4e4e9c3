// Fibre Channel RISC firmware as a whole: two segments of big-endian words, each of which sums to 0.
#pragma once

#include <cstdint>

#include "support/bytes.hpp"

namespace formats {

/// The word of a segment that holds the segment's length in words.
inline constexpr size_t kSegmentLengthWord = 3;

/// The word with that index; 0 when it lies outside.
inline uint32_t FirmwareWord(support::ByteView firmware, size_t index) {
    return firmware.read<support::be32>(index * sizeof(support::be32)).value_or(0);
}

inline bool SegmentSumsToZero(support::ByteView segment) {
    uint32_t sum = 0;
    for (size_t index = 0; index < segment.size() / sizeof(support::be32); ++index) sum += FirmwareWord(segment, index);
    return sum == 0;
}

}  // namespace formats
