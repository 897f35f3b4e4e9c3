// Chains of C records linked by `next`, the form in which readings go to the library's callers.
#pragma once

#include <memory>
#include <utility>

#include "mgapi/core/memory.hpp"

namespace mgapi {

/// One record that is not linked yet.
template <typename Record>
using LooseRecord = std::unique_ptr<Record, CoreDeleter>;

/// A zeroed record; null when memory is exhausted.
template <typename Record>
LooseRecord<Record> NewRecord() {
    return LooseRecord<Record>(static_cast<Record*>(CoreZMalloc(sizeof(Record))));
}

/// Links the record behind the chain's last one.
template <typename Record>
void AppendRecord(Record*& head, LooseRecord<Record> record) {
    Record** end = &head;
    while (*end) end = &(*end)->next;
    *end = record.release();
}

template <typename Record>
void FreeChain(Record* head) {
    while (head) CoreFree(std::exchange(head, head->next));
}

/// Owns a whole chain, which `Free` releases.
template <typename Record, void (*Free)(Record*)>
struct ChainDeleter {
    void operator()(Record* head) const { Free(head); }
};
template <typename Record, void (*Free)(Record*) = FreeChain<Record>>
using OwnedChain = std::unique_ptr<Record, ChainDeleter<Record, Free>>;

}  // namespace mgapi
