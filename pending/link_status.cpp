#include "mgapi/common/src/monitor/link_status.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

LinkStatList GetLinkStatus(SDMDevice*) { return nullptr; }
LinkStatList GetFCoELinkStatus(SDMDevice*) { return nullptr; }
void FreeLinkStatusResultList(LinkStatList) {}
int ResetLinkStatusCounters(SDMDevice*) { return kCounterResetFailed; }

void DeleteAllDevicesInLinkStatusList() {}

int ResetFwPrivStatsCounters(const SDMDevice*, uint16_t) { return kFailure; }

}  // namespace mgapi
