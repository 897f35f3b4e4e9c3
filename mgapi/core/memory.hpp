// The allocator of the blocks that the library hands to its callers. Everything else lives in containers.
#pragma once

#include <cstddef>

namespace mgapi {

/// A block, or null when memory is exhausted or (with a warning) the size is 0.
void* CoreMalloc(size_t size);
/// CoreMalloc, filled with zero bytes.
void* CoreZMalloc(size_t size);
/// Resizes a block and clears all of it. Returns null on failure, and the old block stays valid.
void* CoreRMalloc(void* block, size_t size);
/// Releases a block; null only gives a warning.
void CoreFree(void* block);

/// Lets a std::unique_ptr own such a block.
struct CoreDeleter {
    void operator()(void* block) const { CoreFree(block); }
};

}  // namespace mgapi
