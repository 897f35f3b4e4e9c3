// C-style helpers of the plug-in's runtime. They are not exported: the management library has its own allocator of
// the same names.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/bytes.hpp"

namespace fcplugin {

/// Null for size 0. CoreZMalloc clears the block.
void* CoreMalloc(std::size_t size);
void* CoreZMalloc(std::size_t size);
void CoreFree(void* block);

inline double getRealTime() { return 0.0; }

/// Continues the reflected CRC-32 of IEEE 802.3 from `crc`, with no inversion at either end.
std::uint32_t W5ComputeCrc32(support::ByteView data, std::uint32_t crc);

/// As `count`, asks strncpy_s to cut what does not fit.
inline constexpr std::size_t kTruncate = SIZE_MAX;

/// Copies at most `count` characters. 0, or EINVAL for a null or empty argument and (with `dest` emptied) for a text
/// that does not fit.
int strncpy_s(char* dest, std::size_t destSize, const char* src, std::size_t count);

/// Appends. 0, EINVAL for a null or empty argument or an unterminated `dest`, ERANGE when `src` does not fit.
int strcat_s(char* dest, std::size_t destSize, const char* src);

}  // namespace fcplugin
