#include "mgapi/common/src/san/link_speed.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

int GetFCTargetLinkSpeed(SDMDevice*, SDMTarget*, uint32_t&) { return kLinkSpeedUnreadable; }
int SetFCTargetTSDMA(SDMDevice*, SDMTarget*, uint32_t) { return kLinkSpeedNotSet; }

}  // namespace mgapi
