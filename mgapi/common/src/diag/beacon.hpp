// A port's beacon LED.
#pragma once

#include <cstdint>

namespace mgapi {

struct SDMDevice;

// The older front end's forms go by the state cached in the device record, and report their outcome. They return 0,
// kAdapterNotFound, kBeaconUpdateFailed or kBeaconUnsupported.
int DisplayBeaconStatusOfSingleHBA(const SDMDevice* device);
/// Switches the beacon to the other state.
int SetAdapterBeacon(SDMDevice* device);

/// `mode` is SD_BEACON_ON or SD_BEACON_OFF; any other changes nothing. Returns 0 or a status of the front end.
int UpdateAdapterBeacon(SDMDevice* device, uint32_t mode);

/// Stores SD_BEACON_ON, SD_BEACON_OFF or a status that says why it is neither. Returns 0 or a failure.
int GetAdapterBeaconStatus(SDMDevice* device, uint32_t& status);

}  // namespace mgapi
