#include "mgapi/common/src/san/target_lookup.hpp"

namespace mgapi {

SDMTarget* FindTargetInTargetListByPortID(SDMDevice* device, const PortId& portId) {
    if (device == nullptr) return nullptr;
    return FindFirst(device->TargetList, [&](const SDMTarget& target) { return target.portId() == portId; });
}

SDMTarget* FindTargetInTargetListByWWNN(SDMDevice* device, const support::Wwn& wwnn) {
    if (device == nullptr) return nullptr;
    return FindFirst(device->TargetList, [&](const SDMTarget& target) { return target.nodeWwn() == wwnn; });
}

SDMTarget* FindTargetInTargetListByWWPN(SDMDevice* device, const support::Wwn& wwpn) {
    for (size_t position = 0; device != nullptr && position < device->TargetList.size(); ++position) {
        SDMTarget& target = RefreshedTarget(*device, position);
        if (target.portWwn() == wwpn) return &target;
    }
    return nullptr;
}

SDMTarget& RefreshedTarget(SDMDevice& device, size_t position) {
    SDMTarget& target = device.TargetList[position];
    DISCTARGETPROPERTY fresh = target.DiscTargetProperty;
    if (SDGetDiscTargetProperty(device.DeviceHandle, kOnlyPort, position, 0, &fresh) == SD_OK &&
        support::Wwn(fresh.PortWWN) == target.portWwn()) {
        target.DiscTargetProperty = fresh;
    }
    return target;
}

}  // namespace mgapi
