// The records that callbacks are sent with.
//
// Records are large by their layout (2 MiB for a flash chunk, 256 KiB for most pass-throughs) and carry little, so
// each thread keeps one record per callback and, before handing it out again, clears only what its last call can
// have written: the fixed fields, and of the data area as much as the library filled in or the driver's answer
// says it wrote, or where the answer has no length, the pages of the area that are not zero. The driver sees the
// same bytes as in a record allocated zero-filled for the call, and a call costs what it carries.
// docs/driver-layer.md tells why this and not pages that the kernel clears.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>

#include "cvsdm/driver/callbacks.hpp"

namespace cvsdm {

/// Frees a record, which comes from the heap or, when it is large, straight from the kernel.
struct ReleaseRecord {
    std::size_t mappedSize;  ///< 0 when it came from the heap
    void operator()(void* memory) const;
};
using RecordMemory = std::unique_ptr<void, ReleaseRecord>;

/// The record of one call: zero when handed out, null when no memory could be had.
class CallRecord {
public:
    /// This thread's record of the callback, or one of its own while that one is in use.
    explicit CallRecord(Callback callback);
    ~CallRecord();
    CallRecord(const CallRecord&) = delete;
    CallRecord& operator=(const CallRecord&) = delete;

    [[nodiscard]] void* get() const { return record_; }
    explicit operator bool() const { return record_ != nullptr; }

    /// Runs the callback, or another that carries the same record type, and returns the channel's result.
    int invoke(Callback callback);
    int invoke() { return invoke(callback_); }
    /// Makes the record zero again, as for the next chunk of a transfer.
    void clear();
    /// Copies what the call can have written of the record's bytes from `offset` on into `into`, which mirrors them;
    /// the bytes of `into` that stand for the rest of the data area, which is zero, are left as they are. Of an area
    /// without a bound only the pages that are not zero are copied.
    void copyWritten(std::size_t offset, std::span<std::uint8_t> into) const;

    struct Slot;

private:
    void noteFilled();

    Callback callback_;
    Slot* slot_ = nullptr;            ///< the thread's, when this has it
    RecordMemory own_{nullptr, {0}};  ///< otherwise
    void* record_ = nullptr;
    std::size_t reach_ = 0;  ///< of the data area, what may not be zero
    bool sent_ = false;      ///< since it was last cleared
    int exceptions_ = std::uncaught_exceptions();
};

/// Makes sure this thread holds its record of the callback, so that the next call of it, unless it is made while
/// another is under way, cannot fail for want of memory; false when no memory could be had. A routine whose own
/// allocation failure comes before other checks takes the record so, first.
bool HoldRecord(Callback callback);

/// A `CallRecord` seen as the callback's record type.
template <Callback Which>
class RecordFor : public CallRecord {
public:
    using Record = RecordOf<Which>;

    RecordFor() : CallRecord(Which) {}

    Record& operator*() const { return *static_cast<Record*>(get()); }
    Record* operator->() const { return static_cast<Record*>(get()); }
};

}  // namespace cvsdm
