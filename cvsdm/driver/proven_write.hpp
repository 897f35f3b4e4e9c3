// A write counts only once what it sent reads back: a chip may take a write, report success and hold other bytes.
#pragma once

#include <cstddef>

#include "cvsdm/driver/status.hpp"
#include "cvsdm/driver/trace.hpp"
#include "support/bytes.hpp"
#include "support/memory.hpp"

namespace cvsdm {

/// A write that reads back different is made once more before it fails.
inline constexpr int kWriteAttempts = 2;

/// Runs `write()`, then `read(stored)` into a buffer of `size` bytes, until `holds(stored)` says that the adapter keeps
/// what was sent. Returns kDriverOk, kDriverAllocationFailed, the first failure of `write` or `read`, or
/// kDriverDataCompareFailed when it still reads back different after the last attempt.
template <typename Write, typename Read, typename Holds>
DriverStatus WriteProven(const Trace& trace, std::size_t size, Write write, Read read, Holds holds) {
    support::Bytes stored;
    if (!support::TryResize(stored, size)) return trace.fail(kDriverAllocationFailed, "): verify_buf alloc failed.");
    for (int attempt = 1; attempt <= kWriteAttempts; ++attempt) {
        if (const DriverStatus status = write()) return status;
        if (const DriverStatus status = read(support::MutableByteView(stored))) {
            return trace.check(status, "): read back failed. status=");
        }
        if (holds(support::ByteView(stored))) return kDriverOk;
        trace.error("): reads back different, attempt=", attempt);
    }
    return kDriverDataCompareFailed;
}

}  // namespace cvsdm
