// The ports that an operation on "all adapters" goes through.
#pragma once

#include <functional>
#include <vector>

#include "mgapi/core/device.hpp"

namespace mgapi {

enum class PortWalk {
    EveryPort,
    OncePerAdapter,  ///< of the ports with one serial number, only the first that is taken
};

/// The ports of the local list that are not virtual and that `takes` accepts, in the list's order.
std::vector<SDMDevice*> SelectPorts(PortWalk walk, const std::function<bool(const SDMDevice&)>& takes = nullptr);

}  // namespace mgapi
