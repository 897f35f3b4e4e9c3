// The allocator of the blocks that the library hands to its callers. Everything else lives in containers.
#pragma once

#include <cstddef>

#include "support/memory.hpp"

namespace mgapi {

/// A block, or null when memory is exhausted or (with a warning) the size is 0.
void* CoreMalloc(size_t size);
/// CoreMalloc, filled with zero bytes.
void* CoreZMalloc(size_t size);
/// Resizes a block and clears all of it. Returns null on failure, and the old block stays valid.
void* CoreRMalloc(void* block, size_t size);
/// Releases a block; null only gives a warning.
void CoreFree(void* block);

/// Gives a container `size` zeroed elements where the library would take a block of CoreZMalloc, and refuses what
/// CoreZMalloc refuses: false when memory ran out or, with its warning, for a size of 0.
template <typename Container>
[[nodiscard]] bool CoreZAllocate(Container& buffer, size_t size);

/// Lets a std::unique_ptr own such a block.
struct CoreDeleter {
    void operator()(void* block) const { CoreFree(block); }
};

/// The warning of an allocation of no bytes.
void WarnOfZeroAllocation();

template <typename Container>
bool CoreZAllocate(Container& buffer, size_t size) {
    if (size == 0) {
        WarnOfZeroAllocation();
        return false;
    }
    return support::TryResize(buffer, size);
}

}  // namespace mgapi
