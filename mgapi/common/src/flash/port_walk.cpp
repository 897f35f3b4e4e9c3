#include "mgapi/common/src/flash/port_walk.hpp"

#include <set>

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/device_list.hpp"

namespace mgapi {

std::vector<SDMDevice*> SelectPorts(PortWalk walk, const std::function<bool(const SDMDevice&)>& takes) {
    std::vector<SDMDevice*> ports;
    std::set<std::string> adapters;
    for (SDMDevice& port : GetMyDeviceList()) {
        if (port.isVirtual() || (takes && !takes(port))) continue;
        if (walk == PortWalk::EveryPort || adapters.insert(GetAdapterSerialNo(&port)).second) ports.push_back(&port);
    }
    return ports;
}

}  // namespace mgapi
