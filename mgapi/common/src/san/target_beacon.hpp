// Makes the activity lights of the chosen targets (target_selection.hpp) flash, by sending them INQUIRY commands.
#pragma once

#include <cstdint>
#include <string>

#include "mgapi/common/src/util/option_table.hpp"

namespace mgapi {

struct SDMDevice;
struct SDMTarget;

// ---- Settings: FlashCount, SetRate and LogFile, by name or alias in any case

extern OptionTable UserTargetBeaconTable;

/// The row, or -1.
int ValidateTargetBeaconParamName(const char* name);
/// Returns 0, or kBeaconInvalidOption with the reason in `message` (none for an unknown row).
int ValidateTargetBeaconParamValue(uint32_t row, uint32_t value, std::string& message);
void AddUserDataForTargetBeacon(const char* key, const char* value);
/// The value as a number, and as text in `value`; -1 for an unknown key.
int GetTargetBeaconUserConfig(const char* key, std::string* value);
void PrintUserDataForTargetBeacon();

// ---- Flags

/// Sets the chosen targets' flags by their requests. Returns 0, kAdapterNotFound, kTargetNotFound or kNoDeviceSelected.
int UpdateTargetBeaconControlFlag(SDMDevice* device);
/// Clears them again; returns 0.
int StartResetTargetBeacon(SDMDevice* device);
/// Does nothing; returns 0.
int ResetTargetBeaconInfo(SDMDevice* device);

// ---- Flashing. A cycle stops at the first command that fails and returns its SD status.

/// One cycle over the chosen targets.
int FlashTargetLED(const SDMDevice& device);
/// One cycle over the flagged targets; kAdapterNotFound when there is none.
int SetTargetBeaconOn(const SDMDevice* device);

/// Flashes for the cycles that FlashCount asks for or until Enter, then clears the flags and the list. Returns the last
/// cycle's status, kAdapterNotFound or kFileCloseFailed.
int StartQueryTargetBeacon(SDMDevice* device);
/// Runs that on the worker thread and waits for it. Returns 0, or the error with which the thread was refused.
int CreateThreadForTargetBeacon(SDMDevice* device);

// ---- Display

enum TargetBeaconState : int { kTargetBeaconIsOff = 0, kTargetBeaconIsOn = 1, kTargetBeaconUnknown = 2 };

TargetBeaconState QueryTargetBeaconStatus(int handle, const SDMTarget* target);
/// Returns the last target's state, or kAdapterNotFound without one.
int DisplayTargetBeaconingSpecificHBA(SDMDevice* device);

void PrintTargetBeaconHeader();
void PrintTargetBeaconResult(const SDMDevice* device);
void PrintTargetInBeaconList(const SDMDevice* device);
/// Shows the blinking indicator when the status is 0.
void PrintTargetBeaconActiveResult(int status);
/// Sets the indicator by the blink phase.
void UpdateBeaconLED();

}  // namespace mgapi
