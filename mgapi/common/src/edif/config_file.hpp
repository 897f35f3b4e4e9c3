// Finding, reading and writing auth-els.conf, the IKE daemon's configuration of in-flight encryption.
#pragma once

#include <string>

#include "mgapi/common/src/edif/config_list.hpp"

namespace mgapi {

// Results of reading and writing the file.
inline constexpr int kEdifFileDone = 1;
inline constexpr int kEdifFileNothingToWrite = 0;
inline constexpr int kEdifFileIoError = -1;
inline constexpr int kEdifFileNotOpened = -2;

/// The file in the directory that is in force.
std::string EdifConfigPath();

/// Takes the directory from the older front end's configuration file, if the one named there holds the file.
/// Returns 0 when a configured directory has an entry of that name, else the preference reader's failure or -1.
int TCLISetEDiffConfigPath();

/// Replaces `config` by the nodes of the file. Returns kEdifFileDone, kEdifFileNotOpened or kEdifFileIoError.
int CoreEDifConfigCreateListFromFile(EdifConfig& config, const std::string& path);

/// Returns kEdifFileDone; or kEdifFileNothingToWrite or kEdifFileIoError, with the file as it was.
int CoreEDifConfigWriteToFile(const EdifConfig& config, const std::string& path);

/// Writes the list to the debug log, secrets masked.
void CoreEDifConfigDisplay(const EdifConfig& config);

/// Loads the file that is in force, or the one at `path`, and logs it. Returns the status of the load.
int LoadEdifConfig(EdifConfig& config);
int LoadEdifConfig(EdifConfig& config, const std::string& path);
/// The same for the file of that name in the working folder.
int TestEDiffConfig();

/// Whether this `override_lower_limits` member is in force and holds the number that "node.agent.edif.override.value"
/// of the older front end's configuration file names. Without that setting nothing lifts the limits.
bool LiftsLowerLimits(const EDIFCONF& member);

/// 1 when a rekey group lifts its lower limits, 0 when none does, or the status of a load that failed.
int GetEDifConfigOverrideLowerLimitOption();

}  // namespace mgapi
