// A port's beacon LED.
#pragma once

#include <cstdint>

namespace mgapi {

struct SDMDevice;

/// `mode` is SD_BEACON_ON or SD_BEACON_OFF; any other changes nothing. Returns 0 or a status of the front end.
int UpdateAdapterBeacon(SDMDevice* device, uint32_t mode);

/// Stores SD_BEACON_ON, SD_BEACON_OFF or a status that says why it is neither. Returns 0 or a failure.
int GetAdapterBeaconStatus(SDMDevice* device, uint32_t& status);

}  // namespace mgapi
