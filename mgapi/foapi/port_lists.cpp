#include "mgapi/foapi/port_lists.hpp"

#include "mgapi/foapi/failover.hpp"

namespace mgapi {
namespace {

template <typename Call, typename List>
SD_UINT32 Exchange(Call call, const SDMDevice& device, uint16_t mode, List& list) {
    FOHBADATA identity{};
    device.nodeWwn().copyTo(identity.NodeName);
    device.portWwn().copyTo(identity.PortName);
    std::ranges::copy(device.DeviceNodeProperty.Model, identity.Model);
    return call(device.DeviceHandle, device.DeviceNumber, &identity, &list, mode);
}

}  // namespace

SD_UINT32 ReadFailoverList(const SDMDevice& device, uint16_t mode, FOPORTSUMMARYLISTBUFFER& list) {
    return Exchange(ISDFoGetTargetData, device, mode, list);
}

SD_UINT32 ReadFailoverList(const SDMDevice& device, uint16_t mode, FOLUNDATALIST& list) {
    return Exchange(ISDFoGetLunData, device, mode, list);
}

SD_UINT32 WriteFailoverList(const SDMDevice& device, uint16_t mode, const FOPORTSUMMARYLISTBUFFER& list) {
    return Exchange(ISDFoSetTargetData, device, mode, list);
}

SD_UINT32 WriteFailoverList(const SDMDevice& device, uint16_t mode, const FOLUNDATALIST& list) {
    return Exchange(ISDFoSetLunData, device, mode, list);
}

}  // namespace mgapi
