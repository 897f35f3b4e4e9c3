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
constexpr char kSeparator = '=';

/// Lines are cut and matched as read_key_value cuts and matches them: a line that it could take for the key's is
/// replaced, and no other. The key is matched whole, so that a key inside another (Rate in Data_Rate) does not
/// overwrite that setting.
std::string WithLineSet(std::string_view content, const std::string& key, const std::string& newLine) {
    std::string updated;
    bool replaced = false;
    for (const std::string_view line : support::KeyValueLines(content, kLongestLine)) {
        NrxDebug::Print(kLogInformation, "FileOps::UpdateKeyValueInFile: sKey=%s", key.c_str());
        NrxDebug::Print(kLogInformation, "FileOps::UpdateKeyValueInFile: FileValue=%s",
                        std::string(line.substr(0, line.find('\n'))).c_str());
        const bool matches = support::IsLineOfKey(line, key, kSeparator);
        updated += matches ? std::string_view(newLine) : line;
        replaced = replaced || matches;
    }
    // An unfinished last line is ended, so that a line appended behind it stays a line of its own.
    if (!updated.empty() && !updated.ends_with('\n')) updated += '\n';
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
    return UpdateKeyValuesInFile(path, {{key, value}});
}

Result FileOps::UpdateKeyValuesInFile(const std::string& path, const std::map<std::string, std::string>& values) {
    if (values.empty()) return kSuccess;
    NrxDebug::Print(kLogInformation, "FileOps::UpdateKeyValueInFile: Entered");
    auto content = support::ReadOwnTextFile(path);
    const bool absent = !content && errno == ENOENT;
    if (!content) {
        NrxDebug::Print(kLogDebug, "FileOps::UpdateKeyValueInFile: File open failed in read mode, creating it");
        if (!absent) return FailUpdate("File open failed in write mode");
        content.emplace();
    }
    for (const auto& [key, value] : values) {
        const std::string newLine = std::string(key).append("=").append(value).append("\n");
        NrxDebug::Print(kLogInformation, "FileOps::UpdateKeyValueInFile: NewValue=%s", newLine.c_str());
        *content = WithLineSet(*content, key, newLine);
    }
    support::ReplaceStep failed{};
    if (!support::ReplaceOwnFile(path, *content, support::kPrivateFileMode, &failed)) {
        if (absent) return FailUpdate("File open failed in write mode");
        return FailUpdate(failed == support::ReplaceStep::Rename ? "rename file failed" : "temp file open failed");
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
