// Setting and showing a port's congestion-management profile for the older front end.
#pragma once

#include <cstdint>
#include <string>

#include "mgapi/core/adapter_operations.hpp"

namespace mgapi {

// ---- The options "--Ctrl" ("-C") and "--Rule" ("-R"). A value of -1 means that the user gave none.

void InitializeScmrProfile();
/// The option's row, or -1.
int ValidateScmrProfileParamName(const char* key);
/// These return 0, or kInvalidSetting with the reason in `message`; -1 for null.
int ValidateScmrProfileParamValue(uint32_t row, uint32_t value, std::string* message);
int ParseScmrProfileParams(const char* key, const char* value, std::string* message);
/// Returns 0, or -1 for an unknown key or null.
int AddScmrProfileParamValue(const char* key, const char* value);
int GetScmrProfileParamValue(const char* key);

// ---- Operations

/// Fills the record with the NVRAM's profile and lays the options over it. Returns 0 when that changes something, -1
/// when it does not or does not apply, kCongestionProfileNotSet without driver support or a readable NVRAM.
int UpdateSCMRProfileUserSettings(SDMDevice* device, SCMRProfile* profile);

/// Applies the options and reports it. Returns 0, kAdapterNotFound, kFeatureUnsupported, kDriverUnsupported,
/// kCongestionProfileNotSet (also when nothing changes) or a core result.
int ConfigureHBAPortSCMRProfile(SDMDevice* device);

/// Returns 0, kAdapterNotFound or kCongestionProfileUnreadable.
int DisplayHBAPortSCMRProfile(SDMDevice* device);

/// The same for one port or for every port of its adapter: the first failure, else the last port's result. They give
/// kAdapterUnsupported for an older chip.
int ConfigureAdapterSCMRProfile(SDMDevice* device, bool allPorts);
int DisplayAdapterSANCongMgmtOption(SDMDevice* device, bool allPorts);

/// The NVRAM's switch that disables congestion management; 1 when there is no valid NVRAM with one.
int GetAdapterNvramScmDisableOpt(SDMDevice* device);

}  // namespace mgapi
