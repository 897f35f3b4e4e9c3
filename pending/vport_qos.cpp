#include "mgapi/common/src/san/vport_qos.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

bool DetectQoSTypeInconsistenciesPerHBA(SDMDevice*) { return false; }
int AddjustVirtualPortsQoS(SDMDevice*) { return kFailure; }
float PercentageToSpeed(int16_t, uint32_t) { return 0; }

}  // namespace mgapi
