/*
 * Wraps malloc, realloc and free and logs odd requests. CoreZMalloc goes through CoreMalloc and so
 * shares its refusal of 0 bytes, while CoreFree still hands null on to free, which ignores it.
 */
#include "mgapi/core/memory.hpp"

#include <cstdlib>
#include <cstring>

#include "mgapi/core/log.hpp"

namespace mgapi {

void WarnOfZeroAllocation() { CoreWarning("CoreMalloc: Attempted to allocate ZERO bytes - returning NULL..."); }

void* CoreMalloc(size_t size) {
    if (size == 0) {
        WarnOfZeroAllocation();
        return nullptr;
    }
    return std::malloc(size);
}

void* CoreZMalloc(size_t size) {
    void* block = CoreMalloc(size);
    return block != nullptr ? std::memset(block, 0, size) : nullptr;
}

void* CoreRMalloc(void* block, size_t size) {
    // realloc would release the block for a size of 0, and still answer null.
    void* resized = size != 0 ? std::realloc(block, size) : nullptr;
    if (resized == nullptr) {
        TcliDebug("Unable to allocate memory!");
        return nullptr;
    }
    // The old contents are wiped too, so this cannot grow a block and keep its data.
    return std::memset(resized, 0, size);
}

void CoreFree(void* block) {
    if (block == nullptr) CoreWarning("CoreFree: Attempted to free NULL pointer...");
    std::free(block);
}

}  // namespace mgapi
