#include "mgapi/common/src/flash/port_walk.hpp"

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/util/strings.hpp"

namespace mgapi {

std::vector<SDMDevice*> SelectPorts(PortWalk walk, const std::function<bool(const SDMDevice&)>& takes) {
    std::vector<SDMDevice*> ports;
    std::string previous;
    for (SDMDevice& port : GetMyDeviceList()) {
        if (port.isVirtual() || (takes && !takes(port))) continue;
        const std::string serialNumber = GetAdapterSerialNo(&port);
        // The list is ordered by serial number, so the ports of one adapter follow each other.
        if (walk == PortWalk::EveryPort || !SameAdapter(serialNumber, previous)) ports.push_back(&port);
        previous = serialNumber;
    }
    return ports;
}

}  // namespace mgapi
