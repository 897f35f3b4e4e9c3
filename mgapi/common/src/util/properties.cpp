#include "mgapi/common/src/util/properties.hpp"

#include <algorithm>
#include <cerrno>

#include "mgapi/common/src/util/app_paths.hpp"
#include "mgapi/common/src/util/numbers.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/file.hpp"
#include "support/file_lock.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr int kEnterKey = '\n';

const char* OpenMode(int mode) {
    switch (mode) {
        case kPrefRead: return "r";
        case kPrefWrite: return "w";
        case kPrefWriteUpdate: return "w+";
        case kPrefAppend: return "a";
        case kPrefAppendUpdate: return "a+";
        default: return "r+";
    }
}

/// Creates the file when it is missing.
int ReadForUpdate(const std::string& name, PropertyLines& lines) {
    const PreferenceFile file = TCLIOpenPreferenceFile(name, kPrefAppendUpdate);
    if (!file) {
        LogUnopenedPreferenceFile(name, UnopenedEnd::Exclamation);
        return kFileOpenFailed;
    }
    auto read = ReadPropertyLines(file.get());
    if (!read) {
        TcliDebug("Failed to read preference file %s!", name.c_str());
        return kFileReadFailed;
    }
    lines = std::move(*read);
    return kSuccess;
}

/// Whether a rewrite that failed had its new content refused (a full disk, a size limit, a device error), rather than
/// finding no place that it could open for it.
bool FailedWhileWriting(int reason) { return reason == ENOSPC || reason == EDQUOT || reason == EFBIG || reason == EIO; }

int SetInConfigFile(std::string_view key, std::string_view value) {
    const auto lock = PrefLockPreferenceFile(TCLIGetConfigFileName());
    const PreferenceFile file = PrefOpenPreferenceFile(TCLIGetConfigFileName());
    return file && lock ? PrefSetProperty(file.get(), key, value) : kFailure;
}

int KeyCode(const std::string& setting) {
    if (support::EqualsIgnoringCase(setting, "CR")) return kEnterKey;
    const auto ascii = std::find_if(setting.begin(), setting.end(), [](unsigned char c) { return c <= INT8_MAX; });
    return ascii != setting.end() ? *ascii : kEnterKey;
}

}  // namespace

void LogUnopenedPreferenceFile(const std::string& name, UnopenedEnd end, int type) {
    static constexpr const char* kEnds[] = {".", "!", ".\n"};
    TCLILogMessage(type, "Unable to open preference file (%s)%s", name.c_str(), kEnds[static_cast<int>(end)]);
}

PreferenceFile TCLIOpenPreferenceFile(const std::string& name, int mode) {
    PreferenceFile file(support::OpenStream(name, OpenMode(mode)));
    if (!file) TcliDebug("Failed to open preference file (%s).", name.c_str());
    return file;
}

PreferenceFile OpenConfigFile(int mode) {
    PreferenceFile file = TCLIOpenPreferenceFile(TCLIGetConfigFileName(), mode);
    if (!file) LogUnopenedPreferenceFile(TCLIGetConfigFileName(), UnopenedEnd::Period, kLogWarning);
    return file;
}

int TCLIPreferenceGetKeyValue(const char* key, int mode) {
    const PreferenceFile file = OpenConfigFile(mode);
    if (!file) return 0;
    const int value = LeadingInteger(PrefGetProperty(file.get(), key).value_or(""));
    TcliDebug("Config file=%s Key=%s Value=%d", TCLIGetConfigFileName().c_str(), key, value);
    return value;
}

int TCLIPrefGetProperty(FILE* file, std::string_view key, std::string& value) {
    if (file == nullptr) {
        TcliDebug("TCLIPrefGetProperty: preferenceFile == NULL");
        return kFileOpenFailed;
    }
    const auto lines = ReadPropertyLines(file);
    if (!lines) TcliDebug("PrefGetProperty: Failed to read preference file.");
    const auto found = lines ? FindProperty(*lines, key) : std::nullopt;
    if (!found) return kFailure;
    if (!found->empty()) value = *found;
    return kSuccess;
}

int TCLIPrefSetProperty(const std::string& name, const std::string& key, const std::string& value, bool overwrite) {
    TcliDebug("TCLIPrefSetProperty: Open file %s with prefKey=%s and value=%s", name.c_str(), key.c_str(),
              value.c_str());
    // The lock lies beside the file, so a folder that cannot hold it cannot hold the file either.
    const support::FileLock lock(name);
    PropertyLines lines;
    int status = kFileOpenFailed;
    if (lock) {
        status = ReadForUpdate(name, lines);
    } else {
        LogUnopenedPreferenceFile(name, UnopenedEnd::Exclamation);
    }
    TcliDebug("Now open the pref file for writing - mode...");
    if (status != kSuccess) return status;

    if (!support::ReplaceFile(name, WithProperty(lines, key, value, overwrite))) {
        if (FailedWhileWriting(errno)) {
            TcliDebug("Failed to write to preference file!");
            return kFileWriteFailed;
        }
        LogUnopenedPreferenceFile(name, UnopenedEnd::Period);
        return kFileOpenFailed;
    }
    return kSuccess;
}

int TCLIPreferenceSetKeyValue(const char* key, uint32_t value) {
    return key != nullptr ? SetInConfigFile(key, std::to_string(value)) : kFailure;
}

int SetAppPathInPropertyFile(std::string_view directory) { return SetInConfigFile(kInstallationDirKey, directory); }

int GetAsciiAbortConfigKey(std::string* text) {
    TcliDebug("GetAsciiAbortConfigKey: Enter...");
    const PreferenceFile file = OpenConfigFile();
    const auto setting = file ? PrefGetProperty(file.get(), "node.app.diag.ascii.abortkey") : std::nullopt;
    if (setting) {
        TcliDebug("GetAsciiAbortConfigKey: Key=%s", setting->c_str());
        if (text != nullptr) *text = *setting;
    }
    const int code = setting ? KeyCode(*setting) : kEnterKey;
    TcliDebug("GetAsciiAbortConfigKey: Ascii Key = 0x%x (%d)\n", code, code);
    return code;
}

int Get_Capability_Mask_Config_Option() { return TCLIPreferenceGetKeyValue("node.cna.config.capmask.enable"); }

}  // namespace mgapi
