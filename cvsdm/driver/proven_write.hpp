// A write counts only once what it sent reads back: a chip may take a write, report success and hold other bytes.
// A write that the driver refuses for a reason that may pass is made once more: an update that ends at a refusal
// leaves the flash half new, and the adapter could start from neither image.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "cvsdm/driver/status.hpp"
#include "cvsdm/driver/trace.hpp"
#include "support/bytes.hpp"
#include "support/memory.hpp"

namespace cvsdm {

/// A write that reads back different is made once more before it fails.
inline constexpr int kWriteAttempts = 2;

/// Whether a refusal of a write may pass at a second try. Lockdown, a firmware that the driver calls invalid, a
/// read-only region and a request that the driver cannot take are final. Busy is left to the callers, whose waits for
/// it are their own.
constexpr bool MayPassAtAnotherWrite(DriverStatus status) {
    constexpr DriverStatus kFinalRefusals[] = {
        kDriverInvalidParameter, kDriverInvalidSubCode,  kDriverUnsupportedVersion,
        kDriverNotSupported,     kDriverInvalidFirmware, kDriverRegionReadOnly,
        kDriverLockdown};
    if (status == kDriverOk || status == kDriverBusy) return false;
    return std::ranges::find(kFinalRefusals, status) == std::end(kFinalRefusals);
}

/// Runs `write()`, and once more when the driver refused it so that it may pass. Returns the last status.
template <typename Write>
DriverStatus WriteOnceMoreIfRefused(const Trace& trace, Write write) {
    const DriverStatus status = write();
    if (!MayPassAtAnotherWrite(status)) return status;
    trace.error("): write refused, made once more. status=", status);
    return write();
}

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
