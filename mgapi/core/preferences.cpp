#include "mgapi/core/preferences.hpp"

#include <unistd.h>

#include <algorithm>

#include "mgapi/common/src/util/files.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/file.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr size_t kLongestLine = 511;
constexpr char kAgentFile[] = "agent.properties";

/// Nothing when the line does not match; an empty value when no token follows the key.
std::optional<std::string> ValueInLine(std::string_view line, std::string_view key) {
    const auto tokens = support::Tokens(line, "=\n");
    auto match = std::find(tokens.begin(), tokens.end(), key);
    if (match == tokens.end()) return std::nullopt;
    return ++match != tokens.end() ? std::string(*match) : std::string();
}

std::string SettingLine(std::string_view key, std::string_view value) {
    return std::string(key).append("=").append(value).append("\n");
}

bool Rewrite(FILE* file, const std::string& content) {
    std::rewind(file);
    return std::fwrite(content.data(), 1, content.size(), file) == content.size() && std::fflush(file) == 0 &&
           ftruncate(fileno(file), static_cast<off_t>(content.size())) == 0;
}

}  // namespace

std::optional<PropertyLines> ReadPropertyLines(FILE* file) {
    std::rewind(file);
    return ReadLines(file, kLongestLine);
}

std::optional<std::string> FindProperty(const PropertyLines& lines, std::string_view key) {
    for (const std::string& line : lines) {
        if (auto value = ValueInLine(line, key)) return value;
    }
    return std::nullopt;
}

std::string WithProperty(const PropertyLines& lines, std::string_view key, std::string_view value, bool overwrite) {
    std::string content;
    bool found = false;
    for (const std::string& line : lines) {
        const auto oldValue = ValueInLine(line, key);
        content += oldValue ? SettingLine(key, overwrite ? value : std::string_view(*oldValue)) : line;
        found = found || oldValue;
    }
    if (found) return content;
    if (!content.empty() && content.back() != '\n') content += '\n';
    return content + SettingLine(key, value);
}

PreferenceFile PrefOpenPreferenceFile(const std::string& /*name*/) { return nullptr; }

support::FileLock PrefLockPreferenceFile(const std::string& name) {
    return PrefOpenPreferenceFile(name) ? support::FileLock::IfPresent(name) : support::FileLock();
}

PreferenceFile PrefOpenPreferenceFileWriteMode(const char* name) {
    if (name == nullptr) return nullptr;
    PreferenceFile file(support::OpenStream(name, "w+"));
    if (!file) CoreWarning("PrefOpenPreferenceFile: Failed to open preference file for writing (%s).", name);
    return file;
}

int PrefClosePreferenceFile(PreferenceFile file) {
    return !file || std::fclose(file.release()) == 0 ? kSuccess : kFailure;
}

std::optional<std::string> PrefGetProperty(FILE* file, std::string_view key) {
    // No file stands for the agent's, which never opens.
    if (file == nullptr) {
        CoreError("PrefGetProperty: Failed to open preference file (%s).", kAgentFile);
        return std::nullopt;
    }
    const auto lines = ReadPropertyLines(file);
    if (!lines) {
        CoreError("PrefGetProperty: Failed to read preference file.");
        return std::nullopt;
    }
    const auto value = FindProperty(*lines, key);
    return value && !value->empty() ? value : std::nullopt;
}

int PrefSetProperty(FILE* file, std::string_view key, std::string_view value) {
    if (file == nullptr) {
        CoreError("Failed to open preference file (%s)", kAgentFile);
        return kFailure;
    }
    const auto lines = ReadPropertyLines(file);
    if (!lines) {
        CoreError("Failed to read preference file!");
        return kFailure;
    }
    if (!Rewrite(file, WithProperty(*lines, key, value, true))) {
        CoreError("Failed to write to preference file!");
        return kFailure;
    }
    return kSuccess;
}

}  // namespace mgapi
