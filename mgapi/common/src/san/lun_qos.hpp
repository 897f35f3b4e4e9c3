// Quality of service for the LUNs of a target.
#pragma once

namespace mgapi {

/// Empties the LUN QoS list.
void FreeQoSLunList();

}  // namespace mgapi
