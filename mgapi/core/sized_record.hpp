#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "support/memory.hpp"

namespace mgapi {

/// Zeroed room for a C record that ends in an array, which begins at `kEntriesOffset` and is as long as its caller
/// makes it. It has no room until `allocate` gives it some.
template <typename Record, typename Entry, size_t kEntriesOffset>
class SizedRecord {
public:
    /// Room for the record and `capacity` entries, all zero. False, with the record as it was, when memory ran out or
    /// when the record would be larger than the 32-bit size that tells the callee its room.
    [[nodiscard]] bool allocate(size_t capacity) {
        if (capacity > (std::numeric_limits<uint32_t>::max() - sizeof(Record)) / sizeof(Entry)) return false;
        if (!support::TryResize(words_, (sizeof(Record) + capacity * sizeof(Entry)) / sizeof(uint64_t) + 1)) {
            return false;
        }
        capacity_ = capacity;
        return true;
    }

    Record* get() { return reinterpret_cast<Record*>(words_.data()); }
    Record* operator->() { return get(); }
    size_t capacity() const { return capacity_; }

    /// The size to tell the callee: the record as declared, and the entries.
    uint32_t size() const { return static_cast<uint32_t>(sizeof(Record) + capacity_ * sizeof(Entry)); }

    /// The first `count` entries, or as many as there is room for: a count that the callee gives is never trusted
    /// beyond the room.
    std::span<Entry> entries(size_t count) {
        auto* first = reinterpret_cast<Entry*>(reinterpret_cast<std::byte*>(words_.data()) + kEntriesOffset);
        return {first, std::min(count, capacity_)};
    }

private:
    size_t capacity_ = 0;
    std::vector<uint64_t> words_;
};

}  // namespace mgapi
