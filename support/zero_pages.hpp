// Large blocks that start zero without being written: the kernel maps zero pages, and backs only those that are used.
// The heap would clear a reused block whole, which for a block of which a call uses a little costs far more than the
// call. A thread keeps the blocks it gives back, their pages returned to the kernel, so that the next block of the same
// size costs no new mapping, and dropping one no unmapping: that frees page tables, for which the kernel interrupts
// every other CPU that the process ran on.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <type_traits>

namespace support {

struct UnmapPages {
    std::size_t size;
    void operator()(void* memory) const;
};

/// A new mapping of `size` zero bytes, which the caller unmaps; null when the kernel has no room.
void* MapZeroPages(std::size_t size);

/// Has the kernel map its zero page into all of a block at once, for a block that will be read whole before most of
/// it is written: that costs one call instead of a fault for each page on the first read. A kernel that cannot do
/// this leaves the block as it was.
void MapForReading(void* memory, std::size_t size);

/// The unit in which the kernel maps zero pages, and in which blocks are looked over.
inline constexpr std::size_t kPageSize = 4096;

/// A page of zeros to compare with.
extern const std::uint8_t kZeroPage[kPageSize];

/// Calls `use(from, to)`, offsets into `bytes`, for each part of it that holds a byte that is not zero; parts are cut
/// at page boundaries. A page that nobody wrote is the kernel's zero page, which stays in the cache, so looking over a
/// block of them costs little.
template <typename Use>
void ForEachPartNotZero(std::span<const std::uint8_t> bytes, const Use& use) {
    const auto start = reinterpret_cast<std::uintptr_t>(bytes.data());
    for (std::size_t from = 0; from < bytes.size();) {
        const std::size_t to = std::min(bytes.size(), ((start + from) / kPageSize + 1) * kPageSize - start);
        if (std::memcmp(bytes.data() + from, kZeroPage, to - from) != 0) use(from, to);
        from = to;
    }
}

/// Makes `bytes` zero, writing only the pages of it that hold a byte that is not zero. Of a block of zero pages, those
/// that nobody wrote stay the kernel's zero page; they are mapped for reading first, in one call rather than with a
/// fault each.
void ClearNotZero(std::span<std::uint8_t> bytes);

/// A block of `size` bytes that are all zero: one that this thread gave back, or else a new mapping. Null when the
/// kernel has no room.
void* TakeZeroPages(std::size_t size);

/// Gives a block of `TakeZeroPages` back. Its pages go back to the kernel at once, so that the block reads as a new
/// mapping does (the kernel maps zero pages again and backs a page anew when it is written), whatever was written into
/// it; the thread then keeps it for the next block of its size, or unmaps it when it keeps as many as it may. A block
/// whose pages cannot be given back, such as a locked one, is unmapped.
struct GiveBackPages {
    std::size_t size;
    void operator()(void* memory) const;
};

template <typename Record>
using ZeroPages = std::unique_ptr<Record, GiveBackPages>;

template <typename Record>
ZeroPages<Record> MapZeroed() {
    static_assert(std::is_trivially_copyable_v<Record>);
    return ZeroPages<Record>(static_cast<Record*>(TakeZeroPages(sizeof(Record))), GiveBackPages{sizeof(Record)});
}

/// `size` bytes of zero pages, for a buffer whose size is known only at run time.
inline ZeroPages<std::uint8_t> MapZeroedBytes(std::size_t size) {
    return ZeroPages<std::uint8_t>(static_cast<std::uint8_t*>(TakeZeroPages(size)), GiveBackPages{size});
}

}  // namespace support
