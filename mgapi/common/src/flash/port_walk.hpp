// The ports that an operation on "all adapters" goes through.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "mgapi/core/device.hpp"

namespace mgapi {

enum class PortWalk {
    EveryPort,
    /// of the ports that are taken, only those whose serial number differs, ignoring case, from that of the port
    /// taken before them; an empty serial number differs from every other
    OncePerAdapter,
};

/// The ports of the local list that are not virtual and that `takes` accepts, in the list's order.
std::vector<SDMDevice*> SelectPorts(PortWalk walk, const std::function<bool(const SDMDevice&)>& takes = nullptr);

}  // namespace mgapi
