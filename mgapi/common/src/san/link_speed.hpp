// The speed at which a port talks to one target (tsDMA), as an SD_SPEED_* code.
#pragma once

#include <cstdint>

namespace mgapi {

struct SDMDevice;
struct SDMTarget;

/// Returns 0, kLinkSpeedUnreadable, kLinkSpeedAdapterUnsupported (a null or NVMe target) or kLinkSpeedUnsupported.
int GetFCTargetLinkSpeed(SDMDevice* device, SDMTarget* target, uint32_t& speed);

/// Returns 0, kAdapterNotFound, kLinkSpeedNotSet, kLinkSpeedInvalid, kLinkSpeedUnsupported, or kLinkSpeedNotSaved when
/// the speed is in force but will not outlast a reboot.
int SetFCTargetTSDMA(SDMDevice* device, SDMTarget* target, uint32_t speed);

}  // namespace mgapi
