// The link cable beacon: the switch flashes the LED of the port at the far end of an adapter's cable.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "mgapi/common/src/util/option_table.hpp"
#include "support/bytes.hpp"

namespace mgapi {

struct SDMDevice;

// ---- The older front end's options

extern OptionTable UserSwPortBeaconParam;

void InitializUserSwPortBeaconTable();
/// The option's row, or -1.
int ValidateSwPortBeaconParamName(const char* name);
/// Returns 0; else kBeaconInvalidOption, or kInvalidSetting for an unknown row, with the reason in `message`.
int ValidateSwPortBeaconParamVal(int row, int value, std::string* message);
/// Stores the value unchecked; "on" and "off" as their numbers.
void AddUserSwPortBeaconParam(const char* name, std::string_view value);
/// The option's number, or -1.
int GetUserSwPortBeaconParamValue(const char* name);
/// Its text, by alias only. Returns the length, or -1.
int GetUserSwPortBeaconParamStr(const char* alias, std::string& value);
/// Shows the options. Returns 0.
int DisplaySwPortBeaconConfig();

// ---- Requests. Each reports its outcome, and returns 0 or kCableBeaconFailed unless it refuses.

/// Sends what the options say. Refuses with kAdapterNotFound, or kFeatureUnsupported for a mezzanine card.
int SendLinkCableBeaconFromAdapterToSwitch(const SDMDevice* device);
/// Refuses a null device with -1.
int SendLCBCmdFromAdapterToSwitch(const SDMDevice* device, uint8_t subCommand, uint8_t flashMode, uint8_t capability,
                                  uint8_t frequency, uint16_t duration);
/// Judges the switch's answer, which is empty when there was none.
int CheckSwitchPortBeaconRetBuffer(const SDMDevice* device, support::ByteView answer);

}  // namespace mgapi
