// The walk of the manufacturing-style operations over the ports of one family.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "mgapi/core/device.hpp"

namespace mgapi {

/// The physical ports that `takes` accepts and that have the subsystem device id; 0xFFFF stands for every id. A port
/// of another id is logged as skipped, after the name of the `routine` that walks when it is given.
std::vector<SDMDevice*> PortsOfBoard(uint32_t subsystemId, const std::function<bool(const SDMDevice&)>& takes,
                                     const char* routine = nullptr);

/// 0 or kRebootRequired.
bool IsDone(int result);

struct PortResults {
    std::optional<int> last;
    std::optional<int> lastFailure;  ///< the last result that is not IsDone

    /// `failure` when a port failed, else the last result, else `none`.
    int summary(int failure, int none) const { return lastFailure ? failure : last.value_or(none); }
};

/// Runs the operation on every port, whatever the others gave.
PortResults RunOnPorts(std::span<SDMDevice* const> ports, const std::function<int(SDMDevice*)>& operation);

/// Returns 0, or reports and returns kFileOpenFailed or kFileCorrupted when the file cannot be sized.
int CheckInputFile(const char* path);

}  // namespace mgapi
