#include "support/zero_pages.hpp"

#include <sys/mman.h>

#include <cstdint>

namespace support {

void UnmapPages::operator()(void* memory) const { munmap(memory, size); }

void* MapZeroPages(std::size_t size) {
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return memory == MAP_FAILED ? nullptr : memory;
}

const std::uint8_t kZeroPage[kPageSize] = {};

void MapForReading(void* memory, std::size_t size) { madvise(memory, size, MADV_POPULATE_READ); }

void ClearNotZero(std::span<std::uint8_t> bytes) {
    const std::size_t lead = reinterpret_cast<std::uintptr_t>(bytes.data()) % kPageSize;
    const std::size_t cover = (lead + bytes.size() + kPageSize - 1) / kPageSize * kPageSize;
    // Every page of the cover holds a byte of the block, so all of it is mapped. For a few pages, which are most often
    // in use already (a caller's buffer on its stack), the call would cost more than it could save.
    constexpr std::size_t kMappedForReadingFrom = 4 * kPageSize;
    if (cover > kMappedForReadingFrom) MapForReading(bytes.data() - lead, cover);
    ForEachPartNotZero(bytes,
                       [&](std::size_t from, std::size_t to) { std::memset(bytes.data() + from, 0, to - from); });
}

}  // namespace support
