#include "esx-cli-plugin/common/c_runtime.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "support/checksum.hpp"

namespace fcplugin {

void* CoreMalloc(std::size_t size) { return size == 0 ? nullptr : std::malloc(size); }

void* CoreZMalloc(std::size_t size) { return size == 0 ? nullptr : std::calloc(1, size); }

void CoreFree(void* block) { std::free(block); }

std::uint32_t W5ComputeCrc32(support::ByteView data, std::uint32_t crc) { return support::Crc32Register(data, crc); }

// Both routines compare sizes and counts as sizes. Taken as 32-bit signed values, a size of 2^31 or more would turn
// negative and refuse a text that fits, and a count beyond that range would be cut or turn negative.
int strncpy_s(char* dest, std::size_t destSize, const char* src, std::size_t count) {
    if (dest == nullptr || src == nullptr || destSize == 0) return EINVAL;
    const std::size_t wanted = strnlen(src, std::min(count, destSize));
    if (wanted == destSize && count != kTruncate) {
        *dest = '\0';
        return EINVAL;
    }
    *std::copy_n(src, std::min(wanted, destSize - 1), dest) = '\0';
    return 0;
}

int strcat_s(char* dest, std::size_t destSize, const char* src) {
    if (dest == nullptr || src == nullptr || destSize == 0) return EINVAL;
    const std::size_t used = strnlen(dest, destSize);
    if (used == destSize) return EINVAL;
    const std::size_t added = std::strlen(src) + 1;
    if (added > destSize - used) return ERANGE;
    std::copy_n(src, added, dest + used);
    return 0;
}

}  // namespace fcplugin
