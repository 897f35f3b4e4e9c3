/*
 * Keeps a fixed table of client callbacks, where a null entry is a free slot, and hands each alarm
 * to the callbacks held there. Separately, it polls the core and raises guConfigChanged when a
 * rebuild of the device database is requested. The exported functions at the end only wrap their
 * FC_ counterparts in Export, so no exception reaches the client.
 */
#include "mgapi/alarms.hpp"

#include <algorithm>
#include <array>

#include "mgapi/api_call.hpp"
#include "mgapi/core/events.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/lifecycle.hpp"

namespace mgapi {
namespace {

std::array<PALARMCALLBACK, 32> gAlarmCallbacks{};

// Searching for null finds the first free slot, which is how registration gets its place.
PALARMCALLBACK* SlotHolding(PALARMCALLBACK callback) {
    const auto slot = std::ranges::find(gAlarmCallbacks, callback);
    return slot == gAlarmCallbacks.end() ? nullptr : &*slot;
}

}  // namespace

void FC_CorePollForAEN() {
    const bool afterEvents = CoreHandleAEN() == kCoreRebuildDevices;
    if (afterEvents) MGAPI_LOG_DEBUG("FC_CorePollForAEN: CoreHandleAEN() requests a DB rebuild");
    // Polled even when the events have already asked for a rebuild; joining the two calls with ||
    // would leave port state changes unhandled in that round.
    const bool afterStates = CoreHandlePortStateChange() == kCoreRebuildDevices;
    if (afterStates) MGAPI_LOG_DEBUG("FC_CorePollForAEN: CoreHandlePortStateChange() requests a DB rebuild");

    if (afterEvents || afterStates) {
        MGAPI_LOG_DEBUG("FC_CorePollForAEN: Rebuilding CoreDB - Notifying clients of change");
        guConfigChanged = true;
    }
}

MGAPI_STATUS FC_RegisterAlarmNotificationCallback(PALARMCALLBACK callback) {
    const ProfiledCall call;
    if (!callback) return MGAPI_INVALID_PARAMETER;
    // The whole table is searched before an empty slot is taken: a callback stored again behind a slot that was
    // emptied would otherwise be held twice, and be called twice for every alarm.
    if (SlotHolding(callback)) return MGAPI_SUCCESS;
    PALARMCALLBACK* slot = SlotHolding(nullptr);
    // With 32 different callbacks held, a 33rd is refused here.
    if (!slot) return MGAPI_FAILURE;
    *slot = callback;
    return MGAPI_SUCCESS;
}

MGAPI_STATUS FC_UnRegisterAlarmNotificationCallback(PALARMCALLBACK callback) {
    const ProfiledCall call;
    // Null is kept away from SlotHolding, which would match a free slot and let the call report
    // success.
    PALARMCALLBACK* slot = callback ? SlotHolding(callback) : nullptr;
    if (!slot) return MGAPI_INVALID_PARAMETER;
    *slot = nullptr;
    return MGAPI_SUCCESS;
}

int FC_GenerateHostNotificationAlarm(MG_UINT32 deviceNumber, MG_INT32 coreAlarmType, MG_INT32 resultParameter,
                                     const char* stringParameter) {
    const ProfiledCall call;
    // Slots are visited in table order, and gaps left by unregistering are skipped.
    for (const PALARMCALLBACK callback : gAlarmCallbacks) {
        if (callback) callback(deviceNumber, coreAlarmType, resultParameter, stringParameter);
    }
    return kSuccess;
}

}  // namespace mgapi

MGAPI_STATUS MGAPI_RegisterAlarmNotificationCallback(PALARMCALLBACK callback) {
    return mgapi::Export([&] { return mgapi::FC_RegisterAlarmNotificationCallback(callback); });
}

MGAPI_STATUS MGAPI_UnRegisterAlarmNotificationCallback(PALARMCALLBACK callback) {
    return mgapi::Export([&] { return mgapi::FC_UnRegisterAlarmNotificationCallback(callback); });
}
