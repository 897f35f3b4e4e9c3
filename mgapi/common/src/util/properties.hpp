// The older front end's property files, above all its configuration file. The line form is that of preferences.hpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "mgapi/core/log.hpp"
#include "mgapi/core/preferences.hpp"

namespace mgapi {

// Open modes; any other value is kPrefUpdate.
inline constexpr int kPrefRead = 0;          // "r"
inline constexpr int kPrefUpdate = 1;        // "r+"
inline constexpr int kPrefWrite = 2;         // "w"
inline constexpr int kPrefWriteUpdate = 3;   // "w+"
inline constexpr int kPrefAppend = 4;        // "a"
inline constexpr int kPrefAppendUpdate = 5;  // "a+"

/// How the line of a preference file that did not open ends, as each place has always written it.
enum class UnopenedEnd { Period, Exclamation, PeriodAndNewline };
/// Logs "Unable to open preference file (<name>)" with that end: at debug level, or at `type`.
void LogUnopenedPreferenceFile(const std::string& name, UnopenedEnd end, int type = kLogDebug);

/// Null when the file cannot be opened.
PreferenceFile TCLIOpenPreferenceFile(const std::string& name, int mode);
/// Opens the configuration file, with a warning in the log when that fails.
PreferenceFile OpenConfigFile(int mode = kPrefRead);

/// An integer of the configuration file; 0 when the key or the file is missing.
int TCLIPreferenceGetKeyValue(const char* key, int mode = kPrefRead);
/// Returns 0 found (`value` stays when the line has none), -1 not found or unreadable, 1 no file.
int TCLIPrefGetProperty(FILE* file, std::string_view key, std::string& value);
/// Adds the key to a file, which is created when missing; a value already there changes only with `overwrite`.
/// Returns 0, kFileOpenFailed, kFileReadFailed or kFileWriteFailed; a failure leaves the file as it was.
int TCLIPrefSetProperty(const std::string& name, const std::string& key, const std::string& value, bool overwrite);

// These two write through PrefOpenPreferenceFile, and so return -1.
int TCLIPreferenceSetKeyValue(const char* key, uint32_t value);
int SetAppPathInPropertyFile(std::string_view directory);

/// The code of the key that aborts a diagnostic loop, Enter by default. `text` receives the setting, if there is one.
int GetAsciiAbortConfigKey(std::string* text = nullptr);
int Get_Capability_Mask_Config_Option();

}  // namespace mgapi
