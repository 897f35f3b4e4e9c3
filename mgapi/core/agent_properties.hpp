// The agent's own editing of its properties file, which holds the aliases that remote clients set.
#pragma once

#include <string>
#include <string_view>

namespace mgapi {

// The first two open the file with PrefOpenPreferenceFile, and so return -1.

/// Returns 0, also when the key is missing and `value` stays, or -1 when the file cannot be opened.
int CoreGetStringValueFromPropertiesFile(std::string_view key, std::string& value);
/// Applies "key=value" (an empty value removes the key), drops the file's comments and tells the clients.
/// Returns 0 or -1; also -1, with the setting stored, when the file held no setting before.
int CoreSetStringIntoPropertiesFile(const std::string& setting, const std::string& clientText);

// The number of the device whose WWN stands before ".name" in an alias key, or -1.
int GetAdapterNumberFromWWNNString(std::string_view text);
int GetAdapterNumberFromWWPNString(std::string_view text);

/// After an update: makes the user's saved copy the properties file again, with the settings that are new added.
/// Returns 0, or -1 with both files kept.
int MergePropertiesFiles();

}  // namespace mgapi
