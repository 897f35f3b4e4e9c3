// Files of key=value lines. A key matches a line when any of its '='-separated tokens equals it exactly, blanks
// included; its value is the token after that one.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/file.hpp"
#include "support/file_lock.hpp"

namespace mgapi {

using PreferenceFile = support::UniqueStream;

/// The agent's preference file is never opened: this always answers null, so every agent setting keeps its default.
PreferenceFile PrefOpenPreferenceFile(const std::string& name);
/// The lock of a file that PrefOpenPreferenceFile opens, for a change to it. For one that it does not open the lock
/// holds nothing, so a writer that can write nothing leaves no lock file beside the file.
support::FileLock PrefLockPreferenceFile(const std::string& name);
/// Opens for reading and writing and empties the file; null on failure.
PreferenceFile PrefOpenPreferenceFileWriteMode(const char* name);
/// Returns 0, also for null, or -1.
int PrefClosePreferenceFile(PreferenceFile file);

/// The key's value in the first line that matches, if it has one.
std::optional<std::string> PrefGetProperty(FILE* file, std::string_view key);
/// Sets or appends the key in a file open for reading and writing. Returns 0 or -1.
int PrefSetProperty(FILE* file, std::string_view key, std::string_view value);

// The scanner and the rewriter behind these and the older front end's routines.

using PropertyLines = std::vector<std::string>;
/// The whole file; nothing on a read error.
std::optional<PropertyLines> ReadPropertyLines(FILE* file);
/// The value in the first line that matches, empty when that line has none.
std::optional<std::string> FindProperty(const PropertyLines& lines, std::string_view key);
/// The file's content with every matching line as "key=value", or such a line appended. Without `overwrite` a
/// matching line keeps its value.
std::string WithProperty(const PropertyLines& lines, std::string_view key, std::string_view value, bool overwrite);

}  // namespace mgapi
