#include "mgapi/common/src/san/target_lookup.hpp"

#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/san/target_text.hpp"
#include "mgapi/core/device_database.hpp"
#include "mgapi/core/log.hpp"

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

SDMTarget* FindTargetInSpecificHBA(SDMDevice* device, const SDMTarget& target) {
    return device != nullptr ? FindTargetInTargetList(*device, target) : nullptr;
}

SDMTarget* FindFirstTargetFromDevice(SDMDevice* device) {
    if (device == nullptr) return nullptr;
    for (SDMTarget& target : device->TargetList) {
        if (target.LunList.empty()) break;
        if (target.LunList.front().LunID == 0) return &target;
    }
    return nullptr;
}

SDMTarget* FindTargetOrReport(SDMDevice& device, const support::Wwn& wwpn) {
    SDMTarget* target = FindTargetInTargetListByWWPN(&device, wwpn);
    if (target == nullptr) ReportTargetNotFound(wwpn);
    return target;
}

SDMTarget* FindTargetOrReport(SDMDevice& device, const PortId& portId) {
    SDMTarget* target = FindTargetInTargetListByPortID(&device, portId);
    if (target == nullptr) ReportTargetNotFound(portId);
    return target;
}

SDMTarget* FindTargetInAllDeviceList(const support::Wwn& wwpn) {
    for (SDMDevice& device : GetMyDeviceList()) {
        if (SDMTarget* target = FindTargetInTargetListByWWPN(&device, wwpn)) return target;
    }
    return nullptr;
}

SDMTarget* FindTarget(const support::Wwn& wwnn, const support::Wwn& wwpn) {
    SDMTarget* last = nullptr;
    for (SDMDevice& device : GetMyDeviceList()) {
        if (SDMTarget* target = FindTargetByWWNNAndWWPNInTargetList(device, wwnn, wwpn)) last = target;
    }
    return last;
}

SDMDevice* FindWhichHBAConnected(const SDMDevice* device, const SDMTarget* target) {
    if (device == nullptr || target == nullptr) return nullptr;
    return FindFirst(GetMyDeviceList(), [&](SDMDevice& local) {
        return IsSamePort(local, *device) && FindTargetInSpecificHBA(&local, *target) != nullptr;
    });
}

size_t GetTotalTargetCount() {
    size_t total = 0;
    for (const SDMDevice& device : GetMyDeviceList()) total += GetDiscTargetCount(&device);
    return total;
}

size_t GetDiscTargetCount(const SDMDevice* device) { return device != nullptr ? device->TargetList.size() : 0; }

uint16_t GetCurrentTargetID(const SDMTarget* target) {
    const uint16_t id = target != nullptr ? target->DiscTargetProperty.TargetID : 0;
    TcliDebug("Target ID=%d", id);
    return id;
}

bool IsNvmeTarget(const SDMTarget* target) {
    const bool nvme = target != nullptr && target->isNvme();
    TcliDebug("IsNvmeTarget: return %d", nvme);
    return nvme;
}

bool HasSecurePortEntry(const SDMTarget& target) {
    const EDIFPORTENTRY& entry = target.TargetSecurePortInfo;
    return support::Wwn(entry.RemoteWWPN) == target.portWwn() &&
           support::BytesOf(entry.RemotePID).read<PortId>() == target.portId();
}

SD_UINT32 RefreshTarget(SDMDevice& device, size_t position) {
    DISCTARGETPROPERTY& property = device.TargetList[position].DiscTargetProperty;
    DISCTARGETPROPERTY fresh = property;
    const SD_UINT32 status = SDGetDiscTargetProperty(device.DeviceHandle, kOnlyPort, position, 0, &fresh);
    if (status == SD_OK) property = fresh;
    return status;
}

SDMTarget& RefreshedTarget(SDMDevice& device, size_t position) {
    RefreshTarget(device, position);
    return device.TargetList[position];
}

}  // namespace mgapi
