#include "mgapi/core/config.hpp"

#include <ctime>  // hbaapi.h uses struct tm without declaring it

#include <hbaapi.h>

#include <atomic>

#include "mgapi/common/src/util/files.hpp"
#include "mgapi/common/src/util/numbers.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/device_database.hpp"
#include "mgapi/core/events.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/preferences.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/osd/os.hpp"
#include "support/constinit.hpp"
#include "support/file_lock.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr char kPollingIntervalKey[] = "node.agent.polling.interval";
constexpr char kFabricScanningKey[] = "node.agent.fabric.scanning.enable";
constexpr char kSecuredFlashUpdateKey[] = "node.agent.secured.flash.update.cvremote.enable";
constexpr char kQuietModeKey[] = "node.agent.quiet.mode.enable";
constexpr char kPasswordKey[] = "node.agent.security.password";
constexpr int kDefaultPollingInterval = 30;
constexpr size_t kLongestPath = 259;

CVFC_CONSTINIT_TEXT std::string g_configurationFileName;
CVFC_CONSTINIT_TEXT std::string g_hostEdiffConfigPath;
std::atomic<int> g_corePollingInterval = 0;
std::atomic<int> g_coreFabricScanningEnable = 0;
std::atomic<int> g_coreQuietModeEnable = 0;
int g_RunWithVirtualDriver = 0;

PreferenceFile OpenAgentFile() { return PrefOpenPreferenceFile(g_configurationFileName); }

std::optional<int> ReadNumber(const PreferenceFile& file, std::string_view key) {
    const auto text = file ? PrefGetProperty(file.get(), key) : std::nullopt;
    return text ? std::optional(LeadingInteger(*text)) : std::nullopt;
}

int WriteSetting(std::string_view key, std::string_view value) {
    const auto lock = PrefLockPreferenceFile(g_configurationFileName);
    const PreferenceFile file = OpenAgentFile();
    return file && lock ? PrefSetProperty(file.get(), key, value) : kFailure;
}

bool IsFlagValue(int value) { return value == 0 || value == 1; }

/// A missing key switches the flag off.
int LoadFlag(std::string_view key, std::atomic<int>& flag) {
    const PreferenceFile file = OpenAgentFile();
    const int value = ReadNumber(file, key).value_or(0);
    if (!file || !IsFlagValue(value)) return kFailure;
    flag = value;
    return kSuccess;
}

void StartAfresh() {
    g_configurationFileName = OSSGetConfigPath() + "agent.properties";
    CoreClearSingleRefresh();
}

}  // namespace

int g_SecuredFlashUpdateEnable = 0;

int CorePreInitialize() {
    StartAfresh();
    CoreLoadPollingInterval();
    CoreFindEDiffConfigPath();
    return kSuccess;
}

int CoreInitialize() {
    StartAfresh();
    CoreDebug("CoreInitialize: g_configurationFileName is '%s' \n", g_configurationFileName.c_str());
    CoreLoadPollingInterval();
    CoreGetFlashUpdateConfig();
    InitDeviceList();
    return kSuccess;
}

int CoreUninitialize() {
    CoreDebug("Deallocating Core resources...");
    RemoveAllDevicesFromDeviceList();
    return kSuccess;
}

const std::string& CoreGetConfigFileName() { return g_configurationFileName; }

int CoreGetPollingInterval() { return g_corePollingInterval; }

int CoreLoadPollingInterval() {
    const int seconds = ReadNumber(OpenAgentFile(), kPollingIntervalKey).value_or(0);
    g_corePollingInterval = seconds > 0 ? seconds : kDefaultPollingInterval;
    return seconds > 0 ? kSuccess : kFailure;
}

int CoreSetPollingInterval(int seconds) {
    const int status = WriteSetting(kPollingIntervalKey, std::to_string(seconds));
    if (status == kSuccess) g_corePollingInterval = seconds;
    return status;
}

int CoreGetFabricScanning() { return g_coreFabricScanningEnable; }

int CoreLoadFabricScanning() { return LoadFlag(kFabricScanningKey, g_coreFabricScanningEnable); }

int CoreGetFlashUpdateConfig() {
    g_SecuredFlashUpdateEnable = 0;
    const auto value = ReadNumber(OpenAgentFile(), kSecuredFlashUpdateKey);
    if (!value) return kFailure;
    CoreDebug("CoreGetFlashUpdateConfig: nSecuredEnable = %d", *value);
    if (!IsFlagValue(*value)) return kFailure;
    g_SecuredFlashUpdateEnable = *value;
    return kSuccess;
}

int CoreGetQuietMode() { return g_coreQuietModeEnable; }

int CoreLoadQuietMode() { return LoadFlag(kQuietModeKey, g_coreQuietModeEnable); }

int CoreSetQuietMode(int quiet) { return g_coreQuietModeEnable = quiet; }

std::string CoreBuildTargetBeaconKey(uint32_t deviceNumber, const support::Wwn& wwn) {
    return support::Format("node.agent.target.beacon.%d.%s", deviceNumber, GetStringWWN(wwn.bytes).c_str());
}

int CoreGetTargetBeaconState(std::string_view key, int& state) {
    const PreferenceFile file = OpenAgentFile();
    if (!file) return kFailure;
    state = ReadNumber(file, key).value_or(0);
    return kSuccess;
}

int CoreSetTargetBeaconState(std::string_view key, int state) { return WriteSetting(key, std::to_string(state)); }

std::string CoreBuildtsDMAKey(const support::Wwn& wwpn1, const support::Wwn& wwpn2) {
    return "node.agent.tsdma." + GetStringWWN(wwpn1.bytes) + "." + GetStringWWN(wwpn2.bytes);
}

int CoreGettsDMAValue(std::string_view key, int& value) {
    const PreferenceFile file = OpenAgentFile();
    if (!file) return kFailure;
    const auto stored = ReadNumber(file, key);
    value = stored.value_or(0);
    return stored ? kSuccess : kFailure;
}

int CoreSettsDMAValue(std::string_view key, int value) { return WriteSetting(key, std::to_string(value)); }

int CoreValidateConfigurationPassword(std::string_view password) {
    const PreferenceFile file = OpenAgentFile();
    return file && PrefGetProperty(file.get(), kPasswordKey) == password ? kSuccess : kFailure;
}

int CoreUpdateConfigurationPassword(std::string_view password) { return WriteSetting(kPasswordKey, password); }

int CoreFindEDiffConfigPath() {
    g_hostEdiffConfigPath.clear();
    const PreferenceFile file = OpenAgentFile();
    if (!file) return kFailure;
    for (const char* key : {"node.agent.edif.config.path", "node.agent.edif.source.path"}) {
        const auto directory = PrefGetProperty(file.get(), key);
        if (directory && IsFileExist(*directory + "/auth-els.conf")) return CoreSetEDiffConfigPath(directory->c_str());
    }
    return kFailure;
}

int CoreSetEDiffConfigPath(const char* path) {
    if (path == nullptr) return kFailure;
    g_hostEdiffConfigPath = std::string(path).substr(0, kLongestPath);
    return kSuccess;
}

const std::string& CoreGetEDiffConfigPath() { return g_hostEdiffConfigPath; }

int TCLIGetVirtualDriverRunStatus() { return g_RunWithVirtualDriver; }

int TCLIGetFabricScanningOption() {
    const int enable = TCLIPreferenceGetKeyValue(kFabricScanningKey);
    TcliDebug("TCLIGetFabricScanningOption: Fabric Scanning is %s (%d).", enable != 0 ? "enable" : "disable", enable);
    TcliDebug("TCLIGetFabricScanningOption: updating g_coreFabricScanningEnable=%d.", enable);
    return g_coreFabricScanningEnable = enable;
}

int TCLISetFabricScanningOption(int enable) {
    g_coreFabricScanningEnable = enable;
    return kFailure;
}

int TCLIForceFabricScanningOption(int enable) {
    if (enable != 0) {
        g_RunWithVirtualDriver = 1;
        g_coreFabricScanningEnable = enable;
    } else if (g_RunWithVirtualDriver == 0) {
        HBA_FreeLibrary();
    }
    return kSuccess;
}

}  // namespace mgapi
