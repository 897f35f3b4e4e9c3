#include "mgapi/core/agent_properties.hpp"

#include <unistd.h>

#include <algorithm>

#include "mgapi/common/src/util/files.hpp"
#include "mgapi/core/config.hpp"
#include "mgapi/core/device_database.hpp"
#include "mgapi/core/events.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/preferences.hpp"
#include "mgapi/core/status.hpp"
#include "support/file.hpp"
#include "support/file_lock.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr size_t kLongestAliasLine = 255;
constexpr int kNoAdapter = -1;

constexpr char kUpdatedFile[] = "/etc/agent.properties";
constexpr char kSavedFile[] = "/etc/agent.properties.orig";
constexpr char kMergedFile[] = "/etc/agent.properties.temp";  // as the failure text names the merged copy

struct Setting {
    std::string key;
    std::string value;  // empty also for a line without '='

    explicit Setting(std::string_view line) : key(line.substr(0, line.find('='))) {
        const std::string_view rest = line.substr(std::min(key.size() + 1, line.size()));
        value = rest.substr(0, rest.find_first_of("\r\n"));
    }
    std::string line() const { return key + "=" + value + "\n"; }
};

bool IsComment(const std::string& line) { return line.starts_with('#'); }

std::optional<PropertyLines> ReadAgentFile() {
    const PreferenceFile file = PrefOpenPreferenceFile(CoreGetConfigFileName());
    auto lines = file ? ReadLines(file.get(), kLongestAliasLine) : std::nullopt;
    if (!lines) CoreError("CoreGetStringValueFromPropertiesFile:Unable to open agent.properties file, returning...");
    return lines;
}

/// The file's settings with `change` applied to the first of its key. A setting without a value is left out.
std::string Edited(const PropertyLines& lines, const Setting& change) {
    std::string content;
    bool applied = false;
    const auto keep = [&content](const Setting& setting) {
        if (!setting.key.empty() && !setting.value.empty()) content += setting.line();
    };
    for (const std::string& line : lines) {
        if (IsComment(line)) continue;
        const Setting stored(line);
        const bool replace = !applied && stored.key == change.key;
        keep(replace ? change : stored);
        applied = applied || replace;
    }
    if (!applied) keep(change);
    return content;
}

/// The new content takes the place of the file in one step, so a write that fails loses no setting.
bool WriteAgentFile(const std::string& content, const std::string& setting) {
    if (!support::ReplaceSystemFile(CoreGetConfigFileName(), content)) {
        CoreError("CoreGetStringValueFromPropertiesFile:Unable to write line (%s) in agent.properties file...",
                  setting.c_str());
        return false;
    }
    return true;
}

int AdapterNumberFrom(std::string_view text, support::Wwn (SDMDevice::*name)() const) {
    constexpr size_t kLastPosition = 128;
    constexpr size_t kWwnLength = 23;
    constexpr size_t kDistance = kWwnLength + 1;  // a point stands between the WWN and "name"

    const size_t position = std::min(text.find("name"), kLastPosition);
    if (position < kDistance || position - kDistance > text.size()) return kNoAdapter;
    std::string wwn(text.substr(position - kDistance, kWwnLength));
    CoreDebug("String WWN extracted: %s\n", wwn.c_str());
    wwn = support::ToUpper(wwn);
    CoreDebug("String WWN converted: %s\n", wwn.c_str());

    const SDMDevice* device = FindFirst(GetDeviceList(), [&](const SDMDevice& d) { return (d.*name)().text() == wwn; });
    return device != nullptr ? static_cast<int>(device->DeviceNumber) : kNoAdapter;
}

std::optional<PropertyLines> ReadMergeSource(const char* path) {
    const PreferenceFile file(support::OpenStream(path, "r"));
    auto lines = file ? ReadPropertyLines(file.get()) : std::nullopt;
    if (!lines) CoreError("Error opening %s, returning!", path);
    return lines;
}

std::string Merged(const PropertyLines& saved, const PropertyLines& updated) {
    CoreDebug("Copying all entries from old properties file to temp file...");
    std::string content;
    for (const std::string& line : saved) content += line;
    CoreDebug("Files closed (1)...");

    std::string added;
    for (const std::string& line : updated) {
        // The last character is taken to be the blank before '=', or the line end when there is no '='.
        std::string key = Setting(line).key;
        if (!key.empty()) key.pop_back();
        CoreDebug("temp_buf: %s", line.c_str());
        CoreDebug("prop_string: %s", key.c_str());
        if (content.empty() || content.find(key) == std::string::npos) added += line;
    }
    if (!added.empty() && !content.empty() && content.back() != '\n') content += '\n';
    return content + added;
}

/// Puts the content in place of the updated file, whose mode it takes. A rename rather than a removal and a move by
/// the shell: the file is never missing and no shell runs. The copy has a name of its own, so two merges never share
/// one.
bool InstallMerged(const std::string& content) {
    if (!support::ReplaceSystemFile(kUpdatedFile, content)) {
        CoreError("Error opening %s, returning!", kMergedFile);
        return false;
    }
    return true;
}

}  // namespace

int CoreGetStringValueFromPropertiesFile(std::string_view key, std::string& value) {
    const auto lines = ReadAgentFile();
    if (!lines) return kFailure;
    const std::string* line = FindFirst(*lines, [key](const std::string& l) { return Setting(l).key == key; });
    if (line != nullptr && !Setting(*line).value.empty()) value = Setting(*line).value;
    return kSuccess;
}

int CoreSetStringIntoPropertiesFile(const std::string& setting, const std::string& clientText) {
    const bool namesPort = setting.find("wwpn") != std::string::npos;
    const int adapter = namesPort ? GetAdapterNumberFromWWPNString(setting) : GetAdapterNumberFromWWNNString(setting);
    if (adapter == kNoAdapter) CoreDebug("Unable to locate adapter, other Non-Alias command...");
    CoreDebug("The adapter number is: %d\n", adapter);

    bool hadSettings = false;
    {
        // Given back before the callers' alarm callbacks run, which may wait on a command that changes the file.
        const auto lock = PrefLockPreferenceFile(CoreGetConfigFileName());
        const auto lines = ReadAgentFile();
        if (!lines || !lock) return kFailure;
        auto first = lines->begin();
        for (; first != lines->end() && IsComment(*first); ++first) CoreDebug("Skipping line: %s\n", first->c_str());
        hadSettings = first != lines->end();

        const Setting change(setting);
        // The edited copy grows with the file, so it is the allocation that can run out.
        std::string content = hadSettings ? std::string() : change.line();
        if (hadSettings && !support::TryAllocate([&] { content = Edited(*lines, change); })) {
            CoreError("CoreGetStringValueFromPropertiesFile:Unable to allocate memory for StringNode...");
            return kFailure;
        }
        if (!WriteAgentFile(content, setting)) return kFailure;
    }
    if (hadSettings || adapter != kNoAdapter) {
        CoreGenerateHostNotificationAlarm(adapter, namesPort ? kAlarmPortAlias : kAlarmAdapterAlias, kSuccess,
                                          clientText.empty() ? nullptr : clientText.c_str());
    }
    return hadSettings ? kSuccess : kFailure;
}

int GetAdapterNumberFromWWNNString(std::string_view text) { return AdapterNumberFrom(text, &SDMDevice::nodeWwn); }

int GetAdapterNumberFromWWPNString(std::string_view text) { return AdapterNumberFrom(text, &SDMDevice::portWwn); }

int MergePropertiesFiles() {
    const auto lock = support::FileLock::IfPresent(kUpdatedFile);
    const auto updated = ReadMergeSource(kUpdatedFile);
    if (!lock) return kFailure;
    const auto saved = updated ? ReadMergeSource(kSavedFile) : std::nullopt;
    if (!saved || !InstallMerged(Merged(*saved, *updated))) return kFailure;
    unlink(kSavedFile);
    return kSuccess;
}

}  // namespace mgapi
