// The driver's status numbers, which the routines of this layer also use for their own refusals.
#pragma once

#include <cstdint>

namespace cvsdm {

using DriverStatus = std::uint32_t;

inline constexpr DriverStatus kDriverOk = 0;
inline constexpr DriverStatus kDriverFailed = 1;
inline constexpr DriverStatus kDriverBusy = 2;
inline constexpr DriverStatus kDriverPending = 3;
inline constexpr DriverStatus kDriverSuspended = 4;
inline constexpr DriverStatus kDriverRetryPending = 5;
inline constexpr DriverStatus kDriverInvalidParameter = 6;
inline constexpr DriverStatus kDriverDataOverrun = 7;
inline constexpr DriverStatus kDriverDataUnderrun = 8;
inline constexpr DriverStatus kDriverDeviceNotFound = 9;
inline constexpr DriverStatus kDriverCopyFailed = 10;
inline constexpr DriverStatus kDriverMailboxFailed = 11;
inline constexpr DriverStatus kDriverInvalidSubCode = 12;
inline constexpr DriverStatus kDriverUnsupportedVersion = 13;
inline constexpr DriverStatus kDriverNoManagementServer = 14;
inline constexpr DriverStatus kDriverScsiStatus = 15;  ///< The detail status holds the SCSI status.
inline constexpr DriverStatus kDriverBufferTooSmall = 16;
inline constexpr DriverStatus kDriverAllocationFailed = 17;
inline constexpr DriverStatus kDriverAdapterNotReady = 23;
inline constexpr DriverStatus kDriverNotSupported = 27;
inline constexpr DriverStatus kDriverInvalidConfig = 28;
inline constexpr DriverStatus kDriverOutOfMemory = 29;
inline constexpr DriverStatus kDriverFirmwareTimeout = 30;
inline constexpr DriverStatus kDriverThreadCreationFailed = 31;
inline constexpr DriverStatus kDriverDataCompareFailed = 32;
inline constexpr DriverStatus kDriverDumpFileError = 33;
inline constexpr DriverStatus kDriverInvalidFirmware = 34;
inline constexpr DriverStatus kDriverFlashLockFailed = 35;
inline constexpr DriverStatus kDriverFlashUnlockFailed = 36;
inline constexpr DriverStatus kDriverRegionReadOnly = 37;
inline constexpr DriverStatus kDriverInterDriverConflict = 38;
inline constexpr DriverStatus kDriverLockdown = 39;

/// True for success, overrun and underrun: the statuses with which an answer arrives.
constexpr bool IsAnswered(DriverStatus status) {
    return status == kDriverOk || status == kDriverDataOverrun || status == kDriverDataUnderrun;
}

}  // namespace cvsdm
