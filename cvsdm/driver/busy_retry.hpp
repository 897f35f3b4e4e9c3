#pragma once

#include <functional>

#include "cvsdm/driver/status.hpp"

namespace cvsdm {

/// Repeats `attempt` while it answers kDriverBusy, 20 seconds apart and 11 times at most. Returns its last status.
DriverStatus RetryWhileBusy(const std::function<DriverStatus()>& attempt);

}  // namespace cvsdm
