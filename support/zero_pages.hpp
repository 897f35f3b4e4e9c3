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

template <typename Record>
using ZeroPages = std::unique_ptr<Record, UnmapPages>;

template <typename Record>
ZeroPages<Record> MapZeroed() {
    static_assert(std::is_trivially_copyable_v<Record>);
    return ZeroPages<Record>(static_cast<Record*>(MapZeroPages(sizeof(Record))), UnmapPages{sizeof(Record)});
}

}  // namespace support
