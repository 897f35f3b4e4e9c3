// The speed at which a port talks to one target (tsDMA), as an SD_SPEED_* code.
#pragma once

#include <cstdint>

namespace mgapi {

struct SDMDevice;
struct SDMTarget;

/// The limit of the port's chip; 0 when none is known, and then every code is accepted.
uint32_t HighestTargetLinkSpeed(const SDMDevice& device);
bool AcceptsTargetLinkSpeed(const SDMDevice& device, uint32_t speed);

/// Asks the driver and returns its status; SD_ERR_NOT_SUPPORTED for null or an NVMe target.
uint32_t GetFCTargetTSDMA(const SDMDevice* device, const SDMTarget* target, uint32_t& speed);

/// Returns 0, kLinkSpeedUnreadable, kLinkSpeedAdapterUnsupported (a null or NVMe target) or kLinkSpeedUnsupported.
int GetFCTargetLinkSpeed(SDMDevice* device, SDMTarget* target, uint32_t& speed);

/// Returns 0, kAdapterNotFound, kLinkSpeedNotSet, kLinkSpeedInvalid, kLinkSpeedUnsupported, or kLinkSpeedNotSaved when
/// the speed is in force but will not outlast a reboot.
int SetFCTargetTSDMA(SDMDevice* device, SDMTarget* target, uint32_t speed);

}  // namespace mgapi
