// Quality of service for the LUNs of a target.
#pragma once

#include <cstdint>
#include <string_view>
#include "support/wwn.hpp"

namespace mgapi {

/// Empties the LUN QoS list.
void FreeQoSLunList();

void InitQoSLunList();
/// Adds the LUNs from `low` to `high`. Returns 0.
int BuildQoSLunList(const support::Wwn& wwpn, int low, int high, uint8_t level);
/// Returns 0 or kInvalidArgument.
int ParseQoSCommandLineInput(std::string_view text, int& low, int& high, uint8_t& level);

}  // namespace mgapi
