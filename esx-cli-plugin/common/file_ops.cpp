#include "esx-cli-plugin/common/file_ops.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "esx-cli-plugin/common/debug_log.hpp"
#include "support/file.hpp"
#include "support/key_value.hpp"
#include "support/text.hpp"

namespace fcplugin {
namespace {

constexpr std::size_t kLongestLine = 1022;

std::string WithLineSet(std::string_view content, const std::string& key, const std::string& newLine) {
    auto lines = support::Split(content, '\n');
    if (lines.back().empty()) lines.pop_back();
    std::string updated;
    bool replaced = false;
    for (const std::string_view line : lines) {
        NrxDebug::Print(kLogInformation, "FileOps::UpdateKeyValueInFile: sKey=%s", key.c_str());
        NrxDebug::Print(kLogInformation, "FileOps::UpdateKeyValueInFile: FileValue=%s", std::string(line).c_str());
        const std::size_t separator = line.find('=');
        // The key is matched whole: a key inside another (Rate in Data_Rate) must not overwrite that setting.
        const bool matches = separator != std::string_view::npos && support::Trimmed(line.substr(0, separator)) == key;
        updated += matches ? newLine : std::string(line) + '\n';
        replaced = replaced || matches;
    }
    return replaced ? updated : updated + newLine;
}

Result FailUpdate(const char* why) {
    NrxDebug::Print(kLogDebug, "FileOps::UpdateKeyValueInFile: %s", why);
    return kFileError;
}

}  // namespace

bool FileExists(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

int FileOps::read_key_value(const char* path, const char* key, char* value, std::size_t valueSize, char separator) {
    if (path == nullptr || key == nullptr || value == nullptr) return kNullArgument;
    const auto content = support::ReadOwnTextFile(path);
    if (!content) return kCannotOpen;
    const auto found = support::FindKeyValue(*content, key, separator, kLongestLine);
    if (!found) return kKeyMissing;
    if (valueSize > 0) support::SetFieldText(std::span(value, valueSize), *found);
    return kKeyFound;
}

Result FileOps::UpdateKeyValueInFile(const std::string& path, const std::string& key, const std::string& value) {
    NrxDebug::Print(kLogInformation, "FileOps::UpdateKeyValueInFile: Entered");
    const std::string newLine = key + '=' + value + '\n';
    NrxDebug::Print(kLogInformation, "FileOps::UpdateKeyValueInFile: NewValue=%s", newLine.c_str());

    const auto content = support::ReadOwnTextFile(path);
    if (!content) {
        const bool absent = errno == ENOENT;
        NrxDebug::Print(kLogDebug, "FileOps::UpdateKeyValueInFile: File open failed in read mode, creating it");
        if (!absent || !support::ReplaceOwnFile(path, newLine)) return FailUpdate("File open failed in write mode");
    } else if (!support::ReplaceOwnFile(path, WithLineSet(*content, key, newLine))) {
        return FailUpdate("temp file open failed or rename file failed");
    }
    NrxDebug::Print(kLogInformation, "FileOps::UpdateKeyValueInFile: Exiting");
    return kSuccess;
}

bool FileOps::IsFilePresent(const std::string& path) {
    NrxDebug::Print(kLogInformation, "FileOps::IsFilePresent: Entered for file=%s", path.c_str());
    if (!support::OpenOwnFile(path, O_RDONLY)) {
        NrxDebug::Print(kLogDebug, "FileOps::IsFilePresent: File not present");
        return false;
    }
    NrxDebug::Print(kLogDebug, "FileOps::IsFilePresent: %s file present", path.c_str());
    return true;
}

Result FileOps::DeleteFile(const std::string& path) {
    return unlink(path.c_str()) == 0 ? kSuccess : FailUpdate("remove file failed");
}

}  // namespace fcplugin
