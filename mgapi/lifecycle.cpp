/*
 * Builds, replaces and frees the adapter model that callers read through gpAdapterList.
 * Initialisation sets up logging, settles the data directory, rescans the devices and fills a new
 * model, all under the access lock. A refresh is a full teardown followed by an initialisation
 * with the remembered trace level and directory. A second model can also be built beside the
 * current one and swapped in later by moving a pointer. The exported functions at the end wrap
 * these steps in Export or ExportAction.
 */
#include "mgapi/lifecycle.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <mutex>
#include <optional>
#include <utility>

#include "mgapi/access_lock.hpp"
#include "mgapi/adapter_model.hpp"
#include "mgapi/alarms.hpp"
#include "mgapi/api_call.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/app_paths.hpp"
#include "mgapi/core/config.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/device_database.hpp"
#include "mgapi/core/events.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/log_file.hpp"
#include "mgapi/hba_conf.hpp"
#include "mgapi/model_builder.hpp"
#include "mgapi/osd/os.hpp"
#include "support/constinit.hpp"
#include "support/scope_exit.hpp"
#include "support/text.hpp"
#include "support/wwn.hpp"

namespace mgapi {

MGAPI_AdapterEntryList* gpAdapterList = nullptr;
MGAPI_AdapterEntryList* gpBackupAdapterList = nullptr;
std::atomic<bool> guConfigChanged = false;
std::atomic<bool> gFlashUpdateInProgress = false;

CVFC_CONSTINIT_TEXT std::string gpInstallationPath;

namespace {

constexpr uint32_t kSilentDisplay = 1;

// True while RefreshData runs. It keeps the nested initialisation from renaming the log, and
// MGAPI_DidConfigChange from polling devices that are being torn down.
std::atomic<bool> guInRefreshData = false;
// Filled by GetInstallationPath, empty if the lookup fails. Initialize reads it afterwards for the
// configuration file, so that order matters.
CVFC_CONSTINIT_TEXT std::string glibcvsdmFileName;

// The level is a switch and a bit mask at once: 0 silences the core and ends here, while other
// values are kept in gTraceLevel, which RefreshData passes back in.
void SetUpLogging(MG_UINT32 level) {
    if (level == 0) {
        SetCoreEnableDebugMessage(0);
        CoreSetQuietMode(1);
        SetDisplayMode(kSilentDisplay);
        return;
    }
    gTraceLevel = level;
    // A refresh comes through here again; without the first test it would rename the log in use to
    // the old file's name.
    if (!guInRefreshData && (level & MGAPI_TRACE_NEW_LOG) != 0) {
        InitializeLogMessageFile();
        RenameLogFile(messagesfile, oldmessagesfile);
        OpenCoreMessagesFile();
    }
    if ((level & MGAPI_TRACE_CORE_LOG) != 0) {
        SetLogFileName(messagesfile.c_str());
        TCLIInitializeLogFile("a+");
        SetCoreEnableDebugMessage(1);
    }
}

// Falls back to "." when getcwd fails, for example on a path longer than PATH_MAX.
std::string CurrentDirectory() {
    char directory[PATH_MAX];
    return getcwd(directory, sizeof directory) ? directory : ".";
}

// The directory of the device library that this process has loaded.
std::string GetInstallationPath() {
    // dladdr finds the loaded object that contains an address, so a function of the device library
    // serves as the probe. It returns 0 on failure.
    Dl_info module{};
    const bool found = dladdr(reinterpret_cast<void*>(&SDGetVersion), &module) != 0 && module.dli_fname;
    glibcvsdmFileName = found ? module.dli_fname : "";
    MGAPI_LOG_DEBUG("module %s is loaded", glibcvsdmFileName.c_str());

    // For "/usr/lib/libx.so" the last slash is at 8, which leaves "/usr/lib" and returns
    // "/usr/lib/". A file directly under the root leaves an empty text and returns "/".
    const size_t slash = glibcvsdmFileName.rfind('/');
    const std::string directory = slash == std::string::npos ? CurrentDirectory() : glibcvsdmFileName.substr(0, slash);
    MGAPI_LOG_DEBUG("module is located at %s", directory.c_str());
    return directory + '/';
}

// The global is set first because the core receives a pointer to its text. The directory is used
// as given; no slash is added here.
void UseInstallationPath(std::string directory) {
    gpInstallationPath = std::move(directory);
    TCLISetInstallationDir(gpInstallationPath.c_str());
    TCLISetReferenceFile();
}

// The kind of the entry decides which of its parts is read; whatever is neither FC nor NIC is
// printed as iSCSI.
void LogProtocolEntry(const MGAPI_PROTOCOL& entry) {
    if (HoldsFcInfo(entry)) {
        MGAPI_LOG_DEBUG("FC Protocol Entry Type WWPN = %s, WWNN = %s", support::Wwn(entry.FCInfo.WWPN).text().c_str(),
                        support::Wwn(entry.FCInfo.WWNN).text().c_str());
    } else if (entry.ProtocolType == NicProtocolType) {
        MGAPI_LOG_DEBUG("NIC Protocol Entry Type = %s", entry.NICInfo.AdapterProps.Model);
    } else {
        MGAPI_LOG_DEBUG("iSCSI Protocol Entry Type = %s", entry.iSCSIInfo.MACAddress);
    }
}

// Follows pPhyPortList and each pProtocolList without a null test, so a model must have these
// lists even where they are empty.
void LogAdapter(const MGAPI_ADAPTER& adapter, unsigned position) {
    const std::string serial = support::FieldText(adapter.SerialNumber);
    MGAPI_LOG_DEBUG("Begin Adapter = %s", serial.c_str());
    MGAPI_LOG_DEBUG("FirmwareVersion = %s", adapter.FirmwareVersion);
    MGAPI_LOG_DEBUG("FlashBIOSVersion = %s", adapter.FlashBIOSVersion);
    MGAPI_LOG_DEBUG("FCodeVersion = %s", adapter.FCodeVersion);
    MGAPI_LOG_DEBUG("EFIVersion = %s", adapter.EFIVersion);
    MGAPI_LOG_DEBUG("FlashFirmwareVersion = %s", adapter.FlashFirmwareVersion);
    MGAPI_LOG_DEBUG("FlashMultiBootVersion = %s, pAdapterEntry = %u", adapter.FlashMultiBootVersion, position);
    for (const MGAPI_PHYPORT* port = adapter.pPhyPortList->pFirst; port; port = port->pNext) {
        MGAPI_LOG_DEBUG("Begin PhysicalPort Entry = %d", port->PortNumber);
        for (const MGAPI_PROTOCOL* entry = port->pProtocolList->pFirst; entry; entry = entry->pNext) {
            LogProtocolEntry(*entry);
        }
        MGAPI_LOG_DEBUG("End PhysicalPort Entry = %d", port->PortNumber);
    }
    MGAPI_LOG_DEBUG("End Adapter = %s", serial.c_str());
}

// The pointer is cleared before the list is freed, so the global does not point to freed memory.
void FreeModel(MGAPI_AdapterEntryList*& model) { core_FreeAdapterList(std::exchange(model, nullptr)); }

void RebuildDevices() {
    TCLIReinitializeDevices();
    CoreHandlePortStateChange();
}

// The list is stored in the model before it is filled, so a later FreeModel finds it even if the
// filling ends early. The caller must have freed the former list.
void BuildModel(MGAPI_AdapterEntryList*& model) {
    model = core_CreateAdapterEntryList();
    BuildAdapterInfoForFC(*model);
    unsigned position = 0;
    for (const MGAPI_ADAPTER* adapter = model->pFirst; adapter; adapter = adapter->pNext) {
        LogAdapter(*adapter, position++);
    }
}

void Initialize(MG_UINT32 level, const std::optional<std::string>& installationPath) {
    const AccessLock lock;
    SetUpLogging(level);
    UseInstallationPath(GetInstallationPath());
    checkAndInstallHBAConfFile(glibcvsdmFileName);
    OSSInitialize(0, nullptr);
    // The caller's directory takes over only here. GetInstallationPath has to run in either case,
    // since it also sets the file name used above.
    if (installationPath) UseInstallationPath(*installationPath);

    // Lets a second initialisation without an MGAPI_Uninitialize between them replace the model
    // instead of leaking it.
    FreeModel(gpAdapterList);
    RebuildDevices();
    OSSInitCriticalSection();
    BuildModel(gpAdapterList);
    guConfigChanged = false;
}

// Takes the access lock before the device list lock; other code that needs both must keep this
// order. gpInstallationPath stays, because RefreshData still needs it for the initialisation that
// follows.
void Uninitialize() {
    const AccessLock lock;
    const std::lock_guard freeing(DeviceListLock());
    OSSDeleteCriticalSection();
    RemoveAllDevicesFromDeviceList();
    FreeMyDeviceList(false);
    FreeModel(gpAdapterList);
}

// Holds the access lock over both calls, which take it again, so the lock must allow nesting in
// one thread. The flag is cleared on every way out, before the lock is released. The result is
// that of the initialisation.
MG_UINT32 RefreshData() {
    const AccessLock lock;
    guInRefreshData = true;
    const support::ScopeExit done([] { guInRefreshData = false; });
    // A library that was never initialised has no directory to keep.
    const char* directory = gpInstallationPath.empty() ? nullptr : gpInstallationPath.c_str();
    MGAPI_Uninitialize();
    return MGAPI_Initialize(gTraceLevel, reinterpret_cast<const MG_UINT8*>(directory));
}

// Leaves gpAdapterList and guConfigChanged as they are, but rescans the device list that both
// models are built from.
void UpdateBackupAdapterList() {
    const AccessLock lock;
    FreeModel(gpBackupAdapterList);
    RebuildDevices();
    BuildModel(gpBackupAdapterList);
}

void SwapBackupToMainAdapterList() {
    // Without a backup the model stays: freeing it would leave the library with none.
    if (!gpBackupAdapterList) return;
    // The backup moves and leaves null behind, so a second swap in a row does nothing.
    FreeModel(gpAdapterList);
    gpAdapterList = std::exchange(gpBackupAdapterList, nullptr);
}

// An export whose work has no way to fail.
template <typename Work>
MGAPI_STATUS ExportAction(Work work, const char* name = __builtin_FUNCTION()) {
    // As a default argument, __builtin_FUNCTION yields the name of the calling export. It is
    // handed on explicitly, or Export would see this helper's name.
    return Export(
        [&] {
            work();
            return MGAPI_SUCCESS;
        },
        name);
}

}  // namespace
}  // namespace mgapi

using namespace mgapi;

// A null pInstallationPath keeps the directory of the loaded device library.
MG_UINT32 MGAPI_Initialize(MG_UINT32 uTraceLevel, const MG_UINT8* pInstallationPath) {
    return ExportAction([&] {
        // Copied first, because a refresh passes the very text that the initialisation replaces.
        std::optional<std::string> directory;
        if (pInstallationPath) directory = reinterpret_cast<const char*>(pInstallationPath);
        Initialize(uTraceLevel, directory);
        MGAPI_LOG_DEBUG("returning MGAPI_SUCCESS");
    });
}

MG_UINT32 MGAPI_Uninitialize() { return ExportAction(Uninitialize); }

MG_UINT32 MGAPI_RefreshData() { return Export(RefreshData); }

MG_UINT32 MGAPI_UpdateBackupAdapterList() { return ExportAction(UpdateBackupAdapterList); }

MG_UINT32 MGAPI_SwapBackupToMainAdapterList() { return ExportAction(SwapBackupToMainAdapterList); }

// Returns a yes or no, not a status. The flag stays set after the poll, so repeated calls give 1
// until a reset or a new initialisation.
MG_UINT32 MGAPI_DidConfigChange() {
    if (guInRefreshData || gFlashUpdateInProgress) return 0;
    Guarded(FC_CorePollForAEN);
    return guConfigChanged ? 1 : 0;
}

MG_UINT32 MGAPI_ResetConfigChange() {
    return ExportAction([] { guConfigChanged = false; });
}

MG_UINT32 MGAPI_GetAdapterCount() {
    return Export([] { return gpAdapterList ? gpAdapterList->count : 0; });
}

// Hands out the library's own list, not a copy. A refresh, a swap or MGAPI_Uninitialize frees it,
// so callers must fetch it again afterwards.
MGAPI_AdapterEntryList* MGAPI_GetAdapterList() {
    return Export([] { return gpAdapterList; });
}

MGAPI_STATUS MGAPI_SetToolID(MG_UINT8 ToolID) {
    return ExportAction([&] {
        CoreSetToolId(ToolID);
        MGAPI_LOG_DEBUG("Got ToolID=0x%X, set g_AuxToolId=0x%X", ToolID, CoreGetToolId());
    });
}

MGAPI_STATUS MGAPI_SetToolVersion(MG_UINT8 Major, MG_UINT8 Minor, MG_UINT8 Sub, MG_UINT8 Build) {
    return ExportAction([&] { CoreSetToolVersion(Major, Minor, Sub, Build); });
}

void MGAPI_COMInitByAnotherModule() {}
