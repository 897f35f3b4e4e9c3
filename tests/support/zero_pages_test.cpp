#include "support/zero_pages.hpp"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <span>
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
        const ZeroPages<std::uint8_t> pages(static_cast<std::uint8_t*>(MapZeroPages(kMapped)), UnmapPages{kMapped});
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

}  // namespace
}  // namespace support
