// The adapter's temperature.
#pragma once

#include <mgapi/sensors.h>

namespace mgapi {

struct SDMDevice;

using BoardThermalTemp = MGAPI_BoardThermalTemp;

/// Reads the sensor; the record may be null. Returns 0 or a status of the front end.
int GetAdapterAsicBoardTemperature(SDMDevice* device, BoardThermalTemp* temperature);

/// Forgets every reading.
void FreeHBABoardTempList();

}  // namespace mgapi
