// The additive checksums of adapter data blocks: with its checksum a block's little-endian units sum to zero.
#pragma once

#include <cstdint>
#include <span>

namespace mgapi {

// Each clears the field at byte `index` (even without `update`), sums the block, stores the checksum when `update`
// is set, and returns it. A field outside the block gives 0 and changes nothing.

/// Leaves the block's last byte out of the sum.
uint8_t ComputeChecksum8(std::span<uint8_t> block, uint32_t index, bool update);
uint16_t ComputeChecksum16(std::span<uint8_t> block, uint32_t index, bool update);
uint32_t ComputeChecksum32(std::span<uint8_t> block, uint32_t index, bool update);

/// The sum of the block's words, which is 0 for a sound block.
uint32_t VerifyChecksum32(std::span<const uint8_t> block, uint32_t index);

}  // namespace mgapi
