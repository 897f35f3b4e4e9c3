#include "mgapi/common/src/diag/ping_request.hpp"

#include "mgapi/common/src/diag/parameters.hpp"
#include "mgapi/common/src/diag/state.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {

int PingOrder::answer(int status, const std::string& text) const {
    if (!message.empty()) support::SetFieldText(message, text);
    return status;
}

int PingOrder::succeed(uint32_t elapsed, const std::string& text) const {
    if (elapsedMilliseconds && !message.empty()) *elapsedMilliseconds = elapsed;
    return answer(kSuccess, text);
}

int FindPingTarget(const SDMDevice* device, const PingOrder& order, const TargetRefusals& refusals,
                   const SDMTarget*& target) {
    if (!device) return order.answer(kAdapterNotFound, "Unable to find matching adapter port.");
    if (device->TargetList.empty()) return order.answer(refusals.noTargets, "Unable to find any target device.");
    if (!order.targetWwpn) return order.answer(refusals.invalidName, "Invalid target WWPN!");
    support::Wwn wwpn;
    if (WWNatoi(order.targetWwpn, wwpn.bytes) != kSuccess) {
        return order.answer(refusals.invalidName, "Invalid World Wide Port Name!");
    }
    target = nullptr;
    for (const SDMTarget& candidate : device->TargetList) {
        if (candidate.portWwn() == wwpn && !candidate.LunList.empty()) target = &candidate;
    }
    return target ? kSuccess : order.answer(refusals.noLun, refusals.noLunText);
}

PingOutcome RepeatPing(const PingOrder& order, uint32_t idleStatus, const std::function<uint32_t()>& send) {
    const int count = order.count < 0 ? kDefaultIterations : order.count;
    PingOutcome outcome{.status = idleStatus};
    for (int done = 0; done < count && !DiagAborted(); ++done) {
        outcome.status = send();
        if (outcome.status == 0) {
            ++outcome.replies;
        } else if (order.stopOnError) {
            break;
        }
    }
    return outcome;
}

}  // namespace mgapi
