// Sets of 16-bit ids, such as PCI device and subsystem ids, written as lists of single ids and ranges.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace support {

/// One id, or all from `first` to `last`.
struct IdRange {
    constexpr IdRange(uint16_t id) : first(id), last(id) {}
    constexpr IdRange(uint16_t from, uint16_t to) : first(from), last(to) {}

    uint16_t first;
    uint16_t last;
};

using IdSet = std::initializer_list<IdRange>;

/// `IsAmong(id, {0x2031, {0x8030, 0x8033}})`
constexpr bool IsAmong(uint16_t id, IdSet set) {
    for (const IdRange& range : set) {
        if (id >= range.first && id <= range.last) return true;
    }
    return false;
}

}  // namespace support
