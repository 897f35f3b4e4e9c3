// Lookups among a port's discovered targets.
#include "mgapi/common/src/san/target_info.hpp"
#include "mgapi/core/device.hpp"

namespace mgapi {

SDMTarget& RefreshedTarget(SDMDevice& port, size_t position) {
    constexpr SD_UINT32 kGetTypeDefault = 0;
    SDMTarget& target = port.TargetList[position];
    DISCTARGETPROPERTY property = target.DiscTargetProperty;
    if (SDGetDiscTargetProperty(port.DeviceHandle, kOnlyPort, static_cast<SD_UINT32>(position), kGetTypeDefault,
                                &property) == SD_OK) {
        target.DiscTargetProperty = property;
    }
    return target;
}

SDMTarget* FindTargetInTargetListByWWPN(SDMDevice* device, const support::Wwn& wwpn) {
    if (device == nullptr) return nullptr;
    for (size_t position = 0; position < device->TargetList.size(); ++position) {
        SDMTarget& target = RefreshedTarget(*device, position);
        if (target.portWwn() == wwpn) return &target;
    }
    return nullptr;
}

}  // namespace mgapi
