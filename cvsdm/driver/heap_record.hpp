// Records that are too large for the stack.
#pragma once

#include <cstdlib>
#include <memory>
#include <type_traits>

namespace cvsdm {

struct FreeDeleter {
    void operator()(void* memory) const { std::free(memory); }
};

template <typename Record>
using HeapRecord = std::unique_ptr<Record, FreeDeleter>;

/// A zero-filled record, or null. Records reach 2 MiB, and calloc leaves untouched the pages that nobody uses.
template <typename Record>
HeapRecord<Record> NewRecord() {
    static_assert(std::is_trivially_copyable_v<Record>);
    return HeapRecord<Record>(static_cast<Record*>(std::calloc(1, sizeof(Record))));
}

}  // namespace cvsdm
