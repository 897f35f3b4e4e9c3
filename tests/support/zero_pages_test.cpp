#include "support/zero_pages.hpp"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <latch>
#include <memory>
#include <set>
#include <span>
#include <thread>
#include <vector>

namespace support {
namespace {

struct DirtyBlock {
    const char* name;
    std::size_t start;  ///< of the block, in the mapping
    std::size_t size;
    std::vector<std::size_t> dirty;  ///< offsets into the block
};

// Blocks that start and end inside a page, with bytes set where the cuts between pages are easiest to get wrong.
const DirtyBlock kBlocks[] = {
    {"first and last byte", 100, 3 * kPageSize, {0, 3 * kPageSize - 1}},
    {"either side of a page boundary", 100, 3 * kPageSize, {kPageSize - 101, kPageSize - 100}},
    {"one page in the middle", 0, 5 * kPageSize, {2 * kPageSize + 7}},
    {"within one page", 200, 50, {0, 49}},
    {"nothing set", 300, 2 * kPageSize, {}},
};

TEST(ZeroPages, ClearsEveryByteAndWritesNoPageThatWasZero) {
    constexpr std::size_t kMapped = 6 * kPageSize;
    for (const DirtyBlock& block : kBlocks) {
        SCOPED_TRACE(block.name);
        // A mapping of its own: pages made read-only are not to be given back for others to write.
        const std::unique_ptr<std::uint8_t, UnmapPages> pages(static_cast<std::uint8_t*>(MapZeroPages(kMapped)),
                                                              UnmapPages{kMapped});
        ASSERT_TRUE(pages);
        const std::span bytes(pages.get() + block.start, block.size);
        for (const std::size_t offset : block.dirty) bytes[offset] = 0xA5;
        // A page without a set byte can only be read: a write to it would end the test.
        for (std::size_t page = 0; page < kMapped; page += kPageSize) {
            const std::span mapped(pages.get() + page, kPageSize);
            if (std::ranges::all_of(mapped, [](std::uint8_t byte) { return byte == 0; })) {
                ASSERT_EQ(mprotect(mapped.data(), kPageSize, PROT_READ), 0);
            }
        }
        ClearNotZero(bytes);
        EXPECT_TRUE(std::ranges::all_of(std::span(pages.get(), kMapped), [](std::uint8_t byte) { return byte == 0; }));
    }
}

bool IsZero(std::span<const std::uint8_t> bytes) {
    return std::ranges::all_of(bytes, [](std::uint8_t byte) { return byte == 0; });
}

/// Takes a block, checks that it is zero, fills it and gives it back; returns where it was. A block mapped for reading
/// first holds the kernel's zero page where it is then written.
const void* UseBlock(std::size_t size, bool mappedForReading = false) {
    const ZeroPages<std::uint8_t> block = MapZeroedBytes(size);
    EXPECT_TRUE(block);
    if (!block) return nullptr;
    const void* const where = block.get();  // only compared once the block is given back, never read
    const std::span bytes(block.get(), size);
    if (mappedForReading) MapForReading(block.get(), size);
    EXPECT_TRUE(IsZero(bytes));
    std::ranges::fill(bytes, 0xA5);
    return where;
}

/// Whether any page of the block at `memory` is still mapped; asked of an address that nothing maps, the kernel
/// answers ENOMEM.
bool IsMapped(const void* memory) {
    unsigned char resident = 0;
    return mincore(const_cast<void*>(memory), kPageSize, &resident) == 0 || errno != ENOMEM;
}

// Sizes that end inside a page, as the LUN list and the failover list do.
constexpr std::size_t kSizes[] = {131080, 1056800, kPageSize};

TEST(ZeroPages, AGivenBackBlockIsTakenAgainAndReadsZeroWhateverWasWritten) {
    for (const std::size_t size : kSizes) {
        SCOPED_TRACE(size);
        const void* first = UseBlock(size);
        EXPECT_EQ(UseBlock(size, true), first);
        EXPECT_EQ(UseBlock(size), first);
    }
    // Two blocks of one size held at once are two blocks, and the one kept between serves the next.
    const ZeroPages<std::uint8_t> held = MapZeroedBytes(kSizes[0]);
    ASSERT_TRUE(held);
    EXPECT_NE(UseBlock(kSizes[0]), held.get());
}

TEST(ZeroPages, ABlockWhosePagesCannotBeGivenBackIsNotKept) {
    constexpr std::size_t kSize = 2 * kPageSize;
    {
        const ZeroPages<std::uint8_t> block = MapZeroedBytes(kSize);
        ASSERT_TRUE(block);
        if (mlock(block.get(), kSize) != 0) GTEST_SKIP() << "cannot lock pages here";
        std::ranges::fill(std::span(block.get(), kSize), 0xA5);
    }
    const ZeroPages<std::uint8_t> next = MapZeroedBytes(kSize);
    ASSERT_TRUE(next);
    EXPECT_TRUE(IsZero(std::span(next.get(), kSize)));
}

TEST(ZeroPages, EachThreadKeepsItsOwnBlocksAndUnmapsThemAtItsEnd) {
    constexpr int kThreads = 4;
    std::vector<const void*> kept(kThreads);
    {
        // No thread ends before all have taken their blocks, so that no block can be mapped anew where one of an ended
        // thread stood.
        std::latch used(kThreads);
        std::vector<std::jthread> threads;
        for (int thread = 0; thread < kThreads; ++thread) {
            threads.emplace_back([&kept, &used, thread] {
                for (int use = 0; use < 50; ++use) kept[thread] = UseBlock(kSizes[use % 2]);
                used.arrive_and_wait();
            });
        }
    }
    EXPECT_EQ(std::set(kept.begin(), kept.end()).size(), kept.size());
    for (const void* block : kept) {
        ASSERT_NE(block, nullptr);
        EXPECT_FALSE(IsMapped(block));
    }
}

/// Holds a block in a thread's storage, so that it is given back while the thread's objects are destroyed.
struct HeldAtEnd {
    ZeroPages<std::uint8_t> block = MapZeroedBytes(kSizes[0]);
};

TEST(ZeroPages, ABlockGivenBackAtAThreadsEndIsUnmapped) {
    // Held from before the thread gave back a block, and so destroyed after the blocks it keeps are unmapped; or held
    // by a thread that gives back nothing before its end.
    for (const bool gaveBackBefore : {true, false}) {
        SCOPED_TRACE(gaveBackBefore);
        const void* held = nullptr;
        const void* given = nullptr;
        std::jthread([&] {
            thread_local HeldAtEnd holder;
            held = holder.block.get();
            if (gaveBackBefore) given = UseBlock(kSizes[1]);
        }).join();
        ASSERT_NE(held, nullptr);
        EXPECT_FALSE(IsMapped(held));
        if (gaveBackBefore) {
            EXPECT_FALSE(IsMapped(given));
        }
    }
}

}  // namespace
}  // namespace support
