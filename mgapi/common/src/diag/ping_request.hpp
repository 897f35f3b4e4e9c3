// What the FC ping and the CT command of the management API share: a request names one target and a count.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace mgapi {

struct SDMDevice;
struct SDMTarget;

struct PingOrder {
    const char* targetWwpn = nullptr;
    int32_t count = 1;  ///< negative for the default
    bool stopOnError = false;
    uint32_t* elapsedMilliseconds = nullptr;  ///< stored on success, and only together with a message
    std::span<char> message;                  ///< cleared, then given one text; may be empty

    /// Both write the message and return the status.
    int answer(int status, const std::string& text) const;
    int succeed(uint32_t elapsed, const std::string& text) const;
};

/// How a test refuses a target that it cannot find.
struct TargetRefusals {
    int noTargets;
    int invalidName;
    int noLun;
    const char* noLunText;
};

/// Finds the last target of that name that has a LUN. Returns 0, or answers the order with a refusal.
int FindPingTarget(const SDMDevice* device, const PingOrder& order, const TargetRefusals& refusals,
                   const SDMTarget*& target);

struct PingOutcome {
    uint32_t status;  ///< of the last iteration
    int replies = 0;
};

/// Calls `send`, which returns 0 for a reply, as often as the order says or until an abort. `idleStatus` is the
/// status when nothing was sent.
PingOutcome RepeatPing(const PingOrder& order, uint32_t idleStatus, const std::function<uint32_t()>& send);

}  // namespace mgapi
