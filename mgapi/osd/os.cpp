#include "mgapi/osd/os.hpp"

#include <ctime>  // hbaapi.h uses struct tm without declaring it

#include <hbaapi.h>
#include <pthread.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>

#include "mgapi/common/src/util/files.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/config.hpp"
#include "mgapi/core/device_database.hpp"
#include "mgapi/core/host_information.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/memory.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/core/time.hpp"
#include "mgapi/osd/wait_condition.hpp"
#include "support/clock.hpp"
#include "support/constinit.hpp"
#include "support/file.hpp"
#include "support/text.hpp"

namespace mgapi {

std::condition_variable g_mainWaitCondition;
std::condition_variable g_scriptWaitCondition;

namespace {

constexpr char kPlatform[] = "Linux";
constexpr size_t kLongestHostText = 63;
constexpr size_t kLongestReleaseLine = 127;
constexpr size_t kAdapterNameSize = 256;

std::atomic<int> g_bOperateInQuietMode = 0;
std::atomic<int> g_bContinuePolling = 1;
CVFC_CONSTINIT_TEXT std::string g_configurationPath;
CVFC_CONSTINIT_TEXT std::string g_agentType;
CVFC_CONSTINIT_TEXT std::string g_agentVersion;
CVFC_CONSTINIT_TEXT std::string g_hostSystemName;
CVFC_CONSTINIT_TEXT std::string g_hostSystemType;
CVFC_CONSTINIT_TEXT std::string g_hostSystemVersion;
constinit std::unique_ptr<pthread_mutex_t, CoreDeleter> g_ossCriticalSection;
pid_t g_parentPid = 0;

std::string HostText(std::string_view text) { return std::string(text.substr(0, kLongestHostText)); }

void TakeQuietMode() {
    g_bOperateInQuietMode = CoreGetQuietMode();
    CoreDebug("g_bOperateInQuietMode=%d", g_bOperateInQuietMode.load());
}

bool WantsSniaLibrary(int argc, const char* const* argv) {
    bool wanted = true;
    for (int i = 1; i < argc; ++i) {
        CoreDebug("OSSInitialize: Cmd line option: %s\n", argv[i]);
        if (support::EqualsIgnoringCase(argv[i], "-z") || support::EqualsIgnoringCase(argv[i], "/z")) {
            CoreDebug("OSSInitialize: Not loading HBA library...");
            wanted = false;
        }
    }
    CoreDebug("OSSInitialize: fabricScanningEnable = %d\n", CoreGetFabricScanning());
    return wanted;
}

void ReloadSniaLibrary() {
    if (HBA_FreeLibrary() == HBA_STATUS_OK) CoreDebug("HBAAPI library was sucessfully unloaded.");
    if (HBA_LoadLibrary() != HBA_STATUS_OK) CoreDebug("Unable to load the HBAAPI library, may already be loaded.");
}

void IdentifyHost() {
    g_hostSystemName = "<unknown>";
    g_hostSystemType = support::Format("Unknown %s OS", kPlatform);
    g_hostSystemVersion = "Unknown Version";

    utsname host{};
    if (uname(&host) != 0) return;
    g_hostSystemName = HostText(host.nodename);
    g_hostSystemType = HostText(host.sysname);
    g_hostSystemVersion = HostText(host.release);
    GetLinuxDistributionType();
    g_hostSystemType = HostText(g_hostSystemType + " " + host.machine);
    CoreDebug("OSSInitialize: g_hostSystemType %s \n\n", g_hostSystemType.c_str());
}

[[noreturn]] void Terminate(const char* message) {
    std::fputs(message, stderr);
    std::exit(EXIT_FAILURE);
}

/// Nothing when the file cannot be opened.
std::optional<std::vector<std::string>> ReleaseFileLines(const char* path) {
    const support::UniqueStream file(support::OpenStream(path, "r"));
    if (!file) return std::nullopt;
    return ReadLines(file.get(), kLongestReleaseLine).value_or(std::vector<std::string>());
}

std::string DistributionText(std::string_view name) {
    return HostText(std::string("Linux - ").append(name.substr(0, name.find_first_of("\n("))));
}

/// From a line such as PRETTY_NAME="Name 12 (code name)".
std::string PrettyName(std::string_view line) {
    const auto isAlphanumeric = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    line.remove_prefix(line.find('=') + 1);
    std::string text = DistributionText({std::find_if(line.begin(), line.end(), isAlphanumeric), line.end()});
    while (!isAlphanumeric(text.back())) text.pop_back();
    return text;
}

/// Locks or unlocks, and logs the two failures that tell of a misuse.
int OnCriticalSection(const char* routine, int (*operation)(pthread_mutex_t*), int misuse, const char* misuseText) {
    const int error = g_ossCriticalSection ? operation(g_ossCriticalSection.get()) : EINVAL;
    if (error == EINVAL) CoreError("%s: The mutex has not been properly initialized!", routine);
    if (error == misuse) CoreError("%s: %s", routine, misuseText);
    return error == 0 ? kSuccess : kFailure;
}

bool SniaAdapterHasPort(HBA_UINT32 index, const support::Wwn& wwpn) {
    char name[kAdapterNameSize] = {};
    if (HBA_GetAdapterName(index, name) != HBA_STATUS_OK) {
        CoreDebug("Unable to get the adapter name from the specified adapter number:  %d.", index);
        return false;
    }
    CoreDebug("Processing %s\r", name);
    const HBA_HANDLE adapter = HBA_OpenAdapter(name);
    if (adapter == 0) {
        CoreError("Unable to open the specified adapter:  %s, number:  %d.", name, index);
        return false;
    }
    HBA_PORTATTRIBUTES port{};
    const HBA_STATUS status = HBA_GetAdapterPortAttributes(adapter, 0, &port);
    HBA_CloseAdapter(adapter);
    if (status != HBA_STATUS_OK) return false;
    CoreDebug("SDGetHBAAPIIndexUsingSDMIndex: Comparing: %s with %s", WwnTextLower(wwpn.bytes).c_str(),
              WwnTextLower(port.PortWWN.wwn).c_str());
    return wwpn == support::Wwn(port.PortWWN.wwn);
}

}  // namespace

uint32_t gHbaApiVersion = 2;

int OSSInitialize(int argc, const char* const* argv) {
    TakeQuietMode();
    g_configurationPath = "/etc/";
    g_agentType = support::Format("Remote Agent for %s", kPlatform);
    g_agentVersion = support::Format("%d.%02d.%04d%s", 1, 0, 1280, "-22");
    CorePreInitialize();
    TakeQuietMode();

    if (WantsSniaLibrary(argc, argv)) ReloadSniaLibrary();
    CoreDebug("Configuration Path (%s)...", g_configurationPath.c_str());
    CoreDebug("EDif Configuration Path (%s)...", CoreGetEDiffConfigPath().c_str());
    IdentifyHost();

    if (getuid() != 0) Terminate("Error: You must be root to use this program.\n");
    if (OSSInitCriticalSection() != kSuccess) Terminate("*** UNABLE TO INITIALIZE...TERMINATING...\n\n");
    g_parentPid = getpid();
    return kSuccess;
}

int OSSUninitialize() {
    OSSDeleteCriticalSection();
    HBA_FreeLibrary();
    std::fflush(stdout);
    return kSuccess;
}

int OSSLogMessage(int type, const char* message) {
    if (g_bOperateInQuietMode == 0) {
        std::fprintf(type == kLogError ? stderr : stdout, "%s: %s\n", TCLITranslateMessageTypeToString(type), message);
    }
    return kSuccess;
}

const std::string& OSSGetConfigPath() { return g_configurationPath; }

const std::string& OSSGetHostName() { return g_hostSystemName; }

int OSSGetHostInformation(HostInformation& host) {
    support::SetFieldText(host.HostName, g_hostSystemName);
    support::SetFieldText(host.HostType, g_hostSystemType);
    support::SetFieldText(host.HostVersion, g_hostSystemVersion);
    support::SetFieldText(host.AgentVersion, g_agentVersion);
    return kSuccess;
}

void GetLinuxDistributionType() {
    auto lines = ReleaseFileLines("/etc/SuSE-release");
    if (!lines) lines = ReleaseFileLines("/etc/redhat-release");
    const bool mayHoldSettings = !lines;
    if (!lines) lines = ReleaseFileLines("/etc/os-release");
    if (!lines || lines->empty()) return;

    if (!mayHoldSettings || lines->front().find('=') == std::string::npos) {
        g_hostSystemType = DistributionText(lines->front());
        return;
    }
    const auto isPrettyName = [](const std::string& line) { return line.find("PRETTY_NAME") != std::string::npos; };
    if (const std::string* line = FindFirst(*lines, isPrettyName)) g_hostSystemType = PrettyName(*line);
}

int OSSInitCriticalSection() {
    // The management API's start calls this once more after OSSInitialize. Whoever holds the critical section then
    // must unlock the mutex it locked, so the one in force stays; a fresh one would be no different.
    if (g_ossCriticalSection) return kSuccess;
    auto* mutex = static_cast<pthread_mutex_t*>(CoreZMalloc(sizeof(pthread_mutex_t)));
    if (mutex == nullptr) {
        CoreError("OSSInitCriticalSection: Unable to allocate memory for mutex");
        return kFailure;
    }
    pthread_mutex_init(mutex, nullptr);
    g_ossCriticalSection.reset(mutex);
    return kSuccess;
}

int OSSDeleteCriticalSection() {
    const int error = g_ossCriticalSection ? pthread_mutex_destroy(g_ossCriticalSection.get()) : 0;
    if (error == EBUSY) CoreError("OSSDeleteCriticalSection: The mutex is currently locked!");
    if (error != 0) return kFailure;
    g_ossCriticalSection.reset();
    return kSuccess;
}

int OSSEnterCriticalSection() {
    return OnCriticalSection(__func__, pthread_mutex_lock, EDEADLK, "The mutex is already locked by the caller!");
}

int OSSLeaveCriticalSection() {
    return OnCriticalSection(__func__, pthread_mutex_unlock, EPERM, "The caller does not own the mutex!");
}

void OSSInitCorePollingLoop() {}

int OSSContinueCorePollingLoop() { return g_bContinuePolling; }

int OSSStopCorePollingLoop() {
    g_bContinuePolling = 0;
    return kSuccess;
}

int OSSPreInitializeDevices() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGINT, SIGHUP, SIGTERM, SIGPIPE}) sigaddset(&signals, signal);
    const int error = pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    if (error == 0) return kSuccess;
    CoreError("pthread_sigmask failed (%d) (%s)", error,
              error == EFAULT   ? "mask points to invalid address"
              : error == EINVAL ? "invalid arguments"
                                : "unknown error");
    return kFailure;
}

int OSSPostInitializeDevices() { return kSuccess; }

int OSSPreCorePollingLoop() {
    g_bContinuePolling = 1;
    if (GetDeviceList().empty()) {
        CoreError("**NO** compatible HBAs found during scan - Terminating...");
        // Before initialisation there is no id, and 0 would stand for the whole process group.
        if (g_parentPid > 0) kill(g_parentPid, SIGTERM);
    }
    CoreDebug("Releasing hold on RPC thread...");
    g_mainWaitCondition.notify_all();
    CoreDebug("Returning from OSSPreCorePollingLoop...");
    return kSuccess;
}

int OSSInnerCorePollingLoop() { return kSuccess; }

int OSSOuterCorePollingLoop() { return kSuccess; }

int OSSPostCorePollingLoop() { return kSuccess; }

int OSSSleep(uint32_t seconds) {
    support::Sleep(std::chrono::seconds(seconds));
    return kSuccess;
}

void OSSMSleep(uint32_t milliseconds) {
    if (milliseconds != 0) msleep(milliseconds);
}

int OSSGenerateHostNotificationAlarm(uint32_t /*deviceNumber*/, int /*alarmType*/, int /*result*/,
                                     const char* /*text*/) {
    return kSuccess;
}

int OSSRebootHost() { return kFailure; }

int SDGetHBAAPIIndexUsingSDMIndex(uint32_t& index, const support::Wwn& wwpn) {
    CoreDebug("SDGetHBAAPIIndexUsingSDMIndex: WWPN passed in: %s\n", WwnTextLower(wwpn.bytes).c_str());
    const HBA_UINT32 count = HBA_GetNumberOfAdapters();
    for (HBA_UINT32 candidate = 0; candidate < count; ++candidate) {
        if (SniaAdapterHasPort(candidate, wwpn)) {
            index = candidate;
            return kSuccess;
        }
    }
    CoreError("SDGetHBAAPIIndexUsingSDMIndex: Could not find a match using the wwpn passed.");
    return kFailure;
}

}  // namespace mgapi
