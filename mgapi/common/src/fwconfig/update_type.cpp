#include "mgapi/common/src/fwconfig/update_type.hpp"

#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/fwconfig/area.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {

bool IsUpdatingPort(const SDMDevice* port) {
    const int updateClass = CheckAdapterFlashUpdateStatus(port, false);
    return updateClass == update_class::kFirstPort || updateClass == update_class::kOddPortAllPorts;
}

int RequireBoardUpdate(const SDMDevice* port, bool allPorts, uint32_t updateType) {
    if (updateType < kUpdateTypeAnvil || updateType > kUpdateTypeVesper) return kAdapterNotFound;
    if (const int status = RequirePortOf(port, {kChipAnvil, kChipVesper})) return status;
    return allPorts || IsUpdatingPort(port) ? kSuccess : kUpdateSkipped;
}

}  // namespace mgapi
