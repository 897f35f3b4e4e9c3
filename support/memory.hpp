// Running out of memory as a result. A routine that owes its caller a status for a failed allocation takes it from
// here, so that std::bad_alloc never leaves it.
#pragma once

#include <cstddef>
#include <new>
#include <stdexcept>
#include <utility>

namespace support {

/// Runs `allocate`, a step that builds or sizes what the caller needs. False when memory ran out, or when the size
/// asked for is more than any allocation can give.
template <typename Allocate>
[[nodiscard]] bool TryAllocate(Allocate&& allocate) {
    try {
        std::forward<Allocate>(allocate)();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

/// Gives `buffer` `size` elements of `fill`. False, with `buffer` as it was, when memory ran out.
template <typename Container>
[[nodiscard]] bool TryResize(Container& buffer, size_t size, typename Container::value_type fill = {}) {
    return TryAllocate([&] { buffer.assign(size, fill); });
}

}  // namespace support
