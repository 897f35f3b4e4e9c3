#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace mgapi {

/// Zeroed room for a C record that ends in an array, which begins at `kEntriesOffset` and is as long as its caller
/// makes it.
template <typename Record, typename Entry, size_t kEntriesOffset>
class SizedRecord {
public:
    explicit SizedRecord(size_t capacity)
        : capacity_(capacity), words_((sizeof(Record) + capacity * sizeof(Entry)) / sizeof(uint64_t) + 1) {}

    Record* get() { return reinterpret_cast<Record*>(words_.data()); }
    Record* operator->() { return get(); }
    size_t capacity() const { return capacity_; }

    /// The size to tell the callee: the record as declared, and the entries.
    uint32_t size() const { return static_cast<uint32_t>(sizeof(Record) + capacity_ * sizeof(Entry)); }

    /// The first `count` entries, or as many as there is room for.
    std::span<Entry> entries(size_t count) {
        auto* first = reinterpret_cast<Entry*>(reinterpret_cast<std::byte*>(words_.data()) + kEntriesOffset);
        return {first, std::min(count, capacity_)};
    }

private:
    size_t capacity_;
    std::vector<uint64_t> words_;
};

}  // namespace mgapi
