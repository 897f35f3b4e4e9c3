#include "support/zero_pages.hpp"

#include <sys/mman.h>

namespace support {

void UnmapPages::operator()(void* memory) const { munmap(memory, size); }

void* MapZeroPages(std::size_t size) {
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return memory == MAP_FAILED ? nullptr : memory;
}

void MapForReading(void* memory, std::size_t size) { madvise(memory, size, MADV_POPULATE_READ); }

}  // namespace support
