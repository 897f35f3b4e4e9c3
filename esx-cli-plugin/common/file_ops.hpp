// The key=value files under /tmp in which settings are staged before they are applied.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "esx-cli-plugin/common/result.hpp"

namespace fcplugin {

/// Whether anything is at a path that the user named.
bool FileExists(const std::string& path);

/// Their names are predictable and their content goes into an adapter's NVRAM, so each routine takes only a regular
/// file of our own, never through a link. They are written with mode 0600. None of them locks: a caller that reads,
/// changes and writes a file that another process may change holds its `support::FileLock` throughout.
class FileOps {
public:
    virtual ~FileOps() = default;

    // Results of read_key_value.
    static constexpr int kKeyFound = 1;
    static constexpr int kKeyMissing = 0;
    static constexpr int kNullArgument = -1;
    static constexpr int kCannotOpen = -2;

    /// Copies the value of the first line whose key is `key`, ignoring case, cut to fit `valueSize` bytes.
    /// A value ends at white space or '#'.
    static int read_key_value(const char* path, const char* key, char* value, std::size_t valueSize, char separator);

    /// Replaces each line whose key is `key`, ignoring case, with "key=value", or appends that line; creates a missing
    /// file. The lines are those that read_key_value, with '=' as the separator, could find for the key. kSuccess, or
    /// kFileError with the file unchanged.
    static Result UpdateKeyValueInFile(const std::string& path, const std::string& key, const std::string& value);
    /// The same for each entry, in the map's order, with the file written once, or not at all for no entry.
    static Result UpdateKeyValuesInFile(const std::string& path, const std::map<std::string, std::string>& values);

    static bool IsFilePresent(const std::string& path);

    /// kSuccess or kFileError.
    static Result DeleteFile(const std::string& path);
};

}  // namespace fcplugin
