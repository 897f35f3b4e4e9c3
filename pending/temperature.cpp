#include "mgapi/common/src/monitor/temperature.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

int GetAdapterAsicBoardTemperature(SDMDevice*, BoardThermalTemp*) { return kTemperatureUnreadable; }

void FreeHBABoardTempList() {}

}  // namespace mgapi
