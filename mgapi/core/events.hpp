// Keeps each port's status word (SDMDevice::DeviceStatus) up to date, announces changes as alarms, and says when the
// device database must be rebuilt. The handlers take no lock and must not run during a rebuild.
#pragma once

#include <cstdint>
#include <span>

namespace mgapi {

/// The driver's event for a change of forward error correction; the SDK names none.
inline constexpr uint32_t kEventFecChange = 9;

/// What a driver event means for a port: the text that names it, the status bits it clears and then sets, and
/// whether the device database must be rebuilt after it.
struct EventKind {
    uint32_t code;
    const char* text;
    int32_t sets = 0;
    int32_t clears = 0;
    bool needsRebuild = false;
};

/// The row of `kinds` with that code; one named "**Unknown**" that changes nothing when there is none.
const EventKind& KindOf(std::span<const EventKind> kinds, uint32_t code);

// Kinds of alarm.
inline constexpr int kAlarmStatusChange = 0;  ///< carries the new status word
inline constexpr int kAlarmRebuild = 1;
inline constexpr int kAlarmLunPathChange = 5;  ///< carries "<node name>,<port name>,<LUN>,1"
inline constexpr int kAlarmAdapterAlias = 13;
inline constexpr int kAlarmPortAlias = 14;

/// Calls the management API's registered callbacks. `text` may be null.
int CoreGenerateHostNotificationAlarm(uint32_t deviceNumber, int kind, int status, const char* text);

/// Single-user mode puts rebuilds off until it ends.
void CoreBeginSingleUserMode();
void CoreEndSingleUserMode();
int CoreInSingleUserMode();

/// Asks the polling loop for one rebuild; -1 when one is already pending.
int CoreForceSingleRefresh();
int CoreClearSingleRefresh();
/// Whether one is pending. Takes the core mutex.
int CoreDoSingleRefresh();
/// Asks for one, and returns 1, when the database is empty. Takes the core mutex.
int CoreRequiresSingleRefresh();

/// While set, the loop reads no events and a change of link state asks for no rebuild.
void CoreSetSkipAen(int skip);
int CoreGetSkipAen();

/// Each returns 0 or kCoreRebuildDevices. A port that cannot be asked is logged and passed over.
int CoreHandleAEN();
int CoreHandlePortStateChange();

/// Marks the LUNs whose current failover path runs through their target, and announces new ones. Returns 0.
int CoreHandleLunPathChange();

/// Switch the failover driver's statistics; 0 or -1.
int CoreFOStartStatistics();
int CoreFOStopStatistics();
int CoreFOSetParameters(bool stop);

/// Builds the device database and keeps it current until the OS layer says stop.
void CorePollingLoop();

}  // namespace mgapi
