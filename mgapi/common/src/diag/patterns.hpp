// The data that the tests send.
#pragma once

#include <array>
#include <cstdint>

#include "support/bytes.hpp"

namespace mgapi {

inline constexpr size_t kTestPatternSize = 8;

inline constexpr uint8_t kElsEchoCode = 0x10;
inline constexpr std::array<uint8_t, 4> kEchoCommandWord{kElsEchoCode, 0, 0, 0};
/// The most that one ELS ECHO carries, its command word included.
inline constexpr uint32_t kEchoFrameSize = 252;

/// While set, the random pattern type draws new bytes for every request.
inline int32_t g_bGenerateRandom = 0;

/// Eight words from 0 to 255; the same ones throughout a second.
std::array<uint32_t, kTestPatternSize> GenerateRandomPattern();
/// Stores those words as bytes.
void DrawRandomPattern(uint8_t (&pattern)[kTestPatternSize]);
/// A number from 0 to 8.
int GenerateIndex();

/// Fills the buffer with copies of the pattern, the last one cut short.
void RepeatPattern(support::MutableByteView buffer, support::ByteView pattern);

}  // namespace mgapi
