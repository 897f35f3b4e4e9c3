// Single options of a port.
#pragma once

#include <mgapi/sensors.h>

namespace mgapi {

struct SDMDevice;

using sEDCSettings = MGAPI_sEDCSettings;

/// Sets the four EDC fields of a zeroed record. Returns 0 or a status of the front end.
int GetAdapterEDCSettings(SDMDevice* device, sEDCSettings* settings);

/// Switches D-Port mode on (1) or off (0), for the port or its whole adapter. Returns 0 or a status of the front end.
int ConfigureAdapterDPortSettings(SDMDevice* device, uint8_t value, bool allPorts);

}  // namespace mgapi
