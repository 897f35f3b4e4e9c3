// The locks that the management firmware of a 32 or 64 Gb adapter can hold.
#pragma once

#include <cstdint>

namespace mgapi {

struct SDMDevice;

enum LockType : uint8_t { kLockdownConfiguration = 0, kLockdownFirmware = 1, kLockdownManagement = 2 };

/// Sets `locked` to 1 when the lock is supported and in force, else 0. Returns 0, kAdapterNotFound,
/// kAdapterUnsupported, kLockdownFirmwareUnsupported, kLockdownDriverUnsupported or another core result. `locked` stays
/// as it was when the adapter is refused without being asked.
int GetAdapterLockdownMode(const SDMDevice* device, uint8_t type, uint8_t& locked);

/// These log every bit of one lock and say whether it is in force, supported or not. They return 0, kAdapterNotFound,
/// kAdapterUnsupported or kLockdownStateUnknown.
int GetAdapterConfigLockdownMode(const SDMDevice* device, uint8_t& locked);
int GetAdapterFwLockdownMode(const SDMDevice* device, uint8_t& locked);
int GetAdapterMpiDisableMode(const SDMDevice* device, uint8_t& locked);

}  // namespace mgapi
