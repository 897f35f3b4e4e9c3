#include "mgapi/common/src/san/target_info.hpp"
#include "mgapi/core/device.hpp"

namespace mgapi {

SDMTarget* FindTargetInTargetListByWWPN(SDMDevice* device, const support::Wwn& wwpn) {
    if (!device) return nullptr;
    SD_UINT32 index = 0;
    for (SDMTarget& target : device->TargetList) {
        // A failed read leaves the old values.
        SDGetDiscTargetProperty(device->DeviceHandle, kOnlyPort, index++, 0, &target.DiscTargetProperty);
        if (target.portWwn() == wwpn) return &target;
    }
    return nullptr;
}

}  // namespace mgapi
