#include "mgapi/common/src/san/target_info.hpp"
#include "mgapi/core/device.hpp"

namespace mgapi {

SDMTarget* FindTargetInTargetListByWWPN(SDMDevice* device, const support::Wwn& wwpn) {
    constexpr SD_UINT32 kUnusedGetType = 0;
    if (!device) return nullptr;
    SD_UINT32 index = 0;
    for (SDMTarget& target : device->TargetList) {
        // A failed read leaves the old values.
        SDGetDiscTargetProperty(device->DeviceHandle, kOnlyPort, index++, kUnusedGetType, &target.DiscTargetProperty);
        if (target.portWwn() == wwpn) return &target;
    }
    return nullptr;
}

}  // namespace mgapi
