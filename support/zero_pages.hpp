// Large blocks that start zero without being written: the kernel maps zero pages, and backs only those that are used.
// The heap would clear a reused block whole, which for a block of which a call uses a little costs far more than the
// call.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace support {

struct UnmapPages {
    std::size_t size;
    void operator()(void* memory) const;
};

/// Null when the kernel has no room.
void* MapZeroPages(std::size_t size);

/// Has the kernel map its zero page into all of a block at once, for a block that will be read whole before most of
/// it is written: that costs one call instead of a fault for each page on the first read. A kernel that cannot do
/// this leaves the block as it was.
void MapForReading(void* memory, std::size_t size);

template <typename Record>
using ZeroPages = std::unique_ptr<Record, UnmapPages>;

template <typename Record>
ZeroPages<Record> MapZeroed() {
    static_assert(std::is_trivially_copyable_v<Record>);
    return ZeroPages<Record>(static_cast<Record*>(MapZeroPages(sizeof(Record))), UnmapPages{sizeof(Record)});
}

}  // namespace support
