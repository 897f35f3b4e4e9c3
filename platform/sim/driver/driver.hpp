// The simulated driver.
#pragma once

#include "cvsdm/driver/callbacks.hpp"
#include "support/bytes.hpp"

namespace cvsim {

class Host;

/// The `status` of a record.
enum class Status : uint32_t {
    Ok = 0,
    Failed = 1,
    Busy = 2,
    InvalidParameter = 6,
    Overrun = 7,
    Underrun = 8,
    DeviceNotFound = 9,
    MailboxFailed = 11,
    InvalidSubCode = 12,
    NoManagementServer = 14,
    ScsiStatus = 15,
    BufferTooSmall = 16,
    NotReady = 23,
    NotSupported = 27,
};

/// Host numbers are not positions, so that code which confuses the two fails.
inline constexpr uint64_t kFirstHostNumber = 64;

/// Counts the call, lets any fault strike, and serves the record. Returns the channel's result.
int Invoke(Host& host, cvsdm::Callback callback, support::MutableByteView record);

/// The bytes of every firmware dump from `offset` on. No two chunks of a dump are alike.
void FillDump(uint32_t offset, support::MutableByteView bytes);

}  // namespace cvsim
