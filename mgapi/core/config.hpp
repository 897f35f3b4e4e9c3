// The core's start-up, shut-down and settings. The agent's preference file is never opened (see preferences.hpp), so
// every routine here that loads or stores a setting returns -1 and the defaults hold.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/wwn.hpp"

namespace mgapi {

// These return 0.
int CorePreInitialize();
int CoreInitialize();
int CoreUninitialize();
const std::string& CoreGetConfigFileName();

/// In seconds; 30 once it has been loaded.
int CoreGetPollingInterval();
int CoreLoadPollingInterval();
int CoreSetPollingInterval(int seconds);

int CoreGetFabricScanning();
int CoreLoadFabricScanning();

extern int g_SecuredFlashUpdateEnable;
int CoreGetFlashUpdateConfig();

int CoreGetQuietMode();
int CoreLoadQuietMode();
/// Stores the flag for this process only, and returns it.
int CoreSetQuietMode(int quiet);

std::string CoreBuildTargetBeaconKey(uint32_t deviceNumber, const support::Wwn& wwn);
/// A missing key gives state 0.
int CoreGetTargetBeaconState(std::string_view key, int& state);
int CoreSetTargetBeaconState(std::string_view key, int state);

std::string CoreBuildtsDMAKey(const support::Wwn& wwpn1, const support::Wwn& wwpn2);
/// A missing key gives value 0 and -1.
int CoreGettsDMAValue(std::string_view key, int& value);
int CoreSettsDMAValue(std::string_view key, int value);

/// 0 when the password is the stored one, else -1.
int CoreValidateConfigurationPassword(std::string_view password);
int CoreUpdateConfigurationPassword(std::string_view password);

// The directory of the in-flight encryption configuration; empty unless found or set.
int CoreFindEDiffConfigPath();
/// Returns 0, or -1 for null.
int CoreSetEDiffConfigPath(const char* path);
const std::string& CoreGetEDiffConfigPath();

// The older front end's hold on the fabric-scanning flag.
int TCLIGetVirtualDriverRunStatus();
/// Takes the flag from the front end's configuration file, and returns it.
int TCLIGetFabricScanningOption();
/// Stores the flag and returns -1.
int TCLISetFabricScanningOption(int enable);
/// Non-zero switches scanning on for good; 0 unloads the SNIA library unless that has happened. Returns 0.
int TCLIForceFabricScanningOption(int enable);

}  // namespace mgapi
