#include "support/zero_pages.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <utility>

namespace support {

void UnmapPages::operator()(void* memory) const { munmap(memory, size); }

void* MapZeroPages(std::size_t size) {
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return memory == MAP_FAILED ? nullptr : memory;
}

namespace {

struct KeptBlock {
    void* memory = nullptr;  ///< null for a free place
    std::size_t size = 0;
};

/// A command uses blocks of a few sizes, mostly one at a time.
constexpr std::size_t kKeptBlocks = 4;

/// The blocks that a thread keeps, all zero. Plain data, so that it can still be reached while the thread's other
/// objects are destroyed at its end, which may give blocks back.
struct KeptBlocks {
    std::array<KeptBlock, kKeptBlocks> blocks;
    bool ending;  ///< blocks given back from now on are unmapped
};
constinit thread_local KeptBlocks kept{};

/// Unmaps the thread's blocks when it ends. The process's first thread ends with the process, whose end gives all
/// its mappings back at once, so its blocks are left to that rather than unmapped one system call each.
struct KeptBlocksOwner {
    KeptBlocksOwner() = default;
    KeptBlocksOwner(const KeptBlocksOwner&) = delete;
    KeptBlocksOwner& operator=(const KeptBlocksOwner&) = delete;
    ~KeptBlocksOwner() {
        kept.ending = true;
        if (gettid() == getpid()) return;
        for (KeptBlock& block : kept.blocks) {
            if (block.memory != nullptr) munmap(std::exchange(block.memory, nullptr), block.size);
        }
    }
};

/// Makes sure that the thread's blocks are seen to at its end; only while it is not ending.
void OwnKeptBlocks() {
    thread_local const KeptBlocksOwner owner;
    static_cast<void>(owner);
}

}  // namespace

void* TakeZeroPages(std::size_t size) {
    for (KeptBlock& block : kept.blocks) {
        if (block.memory != nullptr && block.size == size) return std::exchange(block.memory, nullptr);
    }
    return MapZeroPages(size);
}

void GiveBackPages::operator()(void* memory) const {
    if (memory == nullptr) return;
    if (!kept.ending) {
        for (KeptBlock& block : kept.blocks) {
            if (block.memory != nullptr) continue;
            if (madvise(memory, size, MADV_DONTNEED) != 0) break;
            OwnKeptBlocks();
            block = {memory, size};
            return;
        }
    }
    munmap(memory, size);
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
