#include "mgapi/core/events.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <ctime>
#include <memory>

#include "mgapi/alarms.hpp"
#include "mgapi/core/config.hpp"
#include "mgapi/core/device_database.hpp"
#include "mgapi/core/discovery.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/foapi/failover.hpp"
#include "mgapi/osd/os.hpp"
#include "mgapi/osd/topology.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using namespace device_status;

constexpr size_t kEventsPerRead = 64;
constexpr uint8_t kNoPath = 0xFF;
constexpr uint32_t kStatisticsOff = 0;
constexpr uint32_t kStatisticsOn = 2;
constexpr time_t kBeaconInterval = 5;

std::atomic<bool> g_inUserMode = false;
std::atomic<bool> g_configChange = false;
std::atomic<bool> g_ForceSingleRefresh = false;
std::atomic<int> g_coreSkipAen = 0;
bool g_firstPass = true;

constexpr EventKind kEventKinds[] = {
    {.code = SD_EVENT_LIP, .text = "Lip Occurred", .sets = kLipOccurred},
    {.code = SD_EVENT_LINK_UP, .text = "Link Up", .sets = kLinkUp, .clears = kLinkDown},
    {.code = SD_EVENT_LINK_DOWN, .text = "Link Down", .sets = kLinkDown, .needsRebuild = true},
    {.code = SD_EVENT_LIP_RESET, .text = "Lip Reset Occurred"},
    {.code = SD_EVENT_RSCN, .text = "SCR Update", .sets = kTargetChange, .needsRebuild = true},
    {.code = SD_EVENT_DEVICE_UPDATE, .text = "Device Update", .sets = kTargetChange, .needsRebuild = true},
    {.code = SD_EVENT_DRIVER, .text = "Dport Diagnosis", .sets = kDiagnosticPort},
    {.code = kEventFecChange, .text = "FEC Active", .sets = kFecActive},
};

// The status bits that say why a link is down.
constexpr int32_t kLinkCauses =
    device_status::kSfpNotPresent | kSfpMismatch4Gb | kSfpMismatch8Gb | kSfpFault | kDiagnosticPort;

void AnnounceStatus(const SDMDevice& device) {
    CoreGenerateHostNotificationAlarm(device.DeviceNumber, kAlarmStatusChange, device.DeviceStatus, nullptr);
}

// Runs a handler on every port; it returns whether it saw a reason to rebuild.
int HandleEachDevice(bool (*handle)(SDMDevice&), const char* rebuildMessage) {
    bool rebuild = false;
    for (SDMDevice& device : GetDeviceList()) rebuild |= handle(device);
    if (!rebuild) return kSuccess;
    if (g_inUserMode) {
        g_configChange = true;
        return kSuccess;
    }
    CoreInfo("%s", rebuildMessage);
    return kCoreRebuildDevices;
}

std::span<const ASYNCEVENT> ReadEvents(const SDMDevice& device, std::span<ASYNCEVENT, kEventsPerRead> room) {
    SD_UINT32 count = 0;
    const SD_UINT32 status = SDGetAen(device.DeviceHandle, room.data(), room.size_bytes(), &count);
    if (status != SD_OK) {
        CoreInfo("SDGetAen: Unable to complete query on device[%d]: (0x%x) (%s)", device.DeviceNumber, status,
                 SDGetErrorString(status));
        return {};
    }
    if (count > room.size()) {
        count = room.size();
        CoreDebug("CoreHandleAEN: Device [%d] ajusted count to 64", device.DeviceNumber);
    }
    if (count > 0) CoreDebug("CoreHandleAEN: Device [%d] has (%d) events", device.DeviceNumber, count);
    return room.first(count);
}

void AnnounceEvents(SDMDevice& device, int32_t mask) {
    if (mask == 0 || mask == device.DeviceStatus) return;
    device.DeviceStatus = mask | ((mask & kLinkDown) != 0 ? kLinkDownAnnounced : kChangeAnnounced);
    CoreDebug("CoreHandleAEN: Notification status Device[%d] = [%04x]", device.DeviceNumber, device.DeviceStatus);
    AnnounceStatus(device);
    device.DeviceStatus &= ~kChangeAnnounced;
}

bool HandleEvents(SDMDevice& device) {
    if ((device.DeviceAbilityFlags & device_ability::kAenEnabled) == 0) {
        CoreDebug("CoreHandleAEN: Skipping Device [%d] (AEN Unsupported)", device.DeviceNumber);
        return false;
    }
    std::array<ASYNCEVENT, kEventsPerRead> room{};
    int32_t mask = 0;
    bool rebuild = false;
    int position = 0;
    for (const ASYNCEVENT& event : ReadEvents(device, room)) {
        const EventKind& kind = KindOf(kEventKinds, event.EventCode);
        mask = (mask & ~kind.clears) | kind.sets;
        rebuild |= kind.needsRebuild;
        CoreInfo("CoreHandleAEN: Device[%d].Event[%d]: (%s)", device.DeviceNumber, position++, kind.text);
    }
    AnnounceEvents(device, mask);
    return rebuild;
}

// Those of kLinkCauses that hold now.
int32_t LinkCausesOf(const DEVICEPORTPROPERTY& port) {
    const int32_t diagnostic = port.LinkState1 == link_state1::kDiagnosticPort ? kDiagnosticPort : 0;
    switch (port.LinkState2) {
        case sfp_state::kNotPresent: return diagnostic | device_status::kSfpNotPresent;
        case sfp_state::kMismatch4Gb: return diagnostic | kSfpMismatch4Gb;
        case sfp_state::kMismatch8Gb: return diagnostic | kSfpMismatch8Gb;
        case sfp_state::kFault: return diagnostic | kSfpFault;
        default: return diagnostic;
    }
}

void LogPortStatus(const SDMDevice& device) {
    CoreDebug("CoreHandlePortStateChange: Device (%d) - Notification status [%04x]", device.DeviceNumber,
              device.DeviceStatus);
}

bool MayRebuildForLinkChange() {
    if (g_coreSkipAen == 0) return true;
    CoreDebug("CoreHandlePortStateChange: Skipping Rebuild due to disabled AEN");
    return false;
}

bool HandlePortUp(SDMDevice& device, const DEVICEPORTPROPERTY& port) {
    int32_t& word = device.DeviceStatus;
    bool rebuild = false;
    if ((word & kLinkDown) != 0) {
        const bool wasAnnounced = (word & kLinkDownAnnounced) != 0;
        word &= ~(kLinkDown | kLinkDownAnnounced);
        if (wasAnnounced) {
            LogPortStatus(device);
            AnnounceStatus(device);
        }
        rebuild = MayRebuildForLinkChange();
    }
    word &= ~kLinkCauses | LinkCausesOf(port);

    const bool fecActive = port.LinkState1 == link_state1::kLinkUp && (port.LinkState3 & link_state3::kFecActive) != 0;
    if (fecActive != ((word & kFecActive) != 0)) {
        word ^= kFecActive;
        AnnounceStatus(device);
    }
    return rebuild;
}

bool HandlePortDown(SDMDevice& device, const DEVICEPORTPROPERTY& port) {
    int32_t& word = device.DeviceStatus;
    word |= kLinkDown;
    LogPortStatus(device);
    const bool rebuild = (word & kLinkDownAnnounced) == 0 && MayRebuildForLinkChange();
    CoreDebug("CoreHandlePortStateChange: Device (%d) - Link State [%04x]", device.DeviceNumber, port.LinkState2);
    word = (word & ~kLinkCauses) | LinkCausesOf(port) | kLinkDownAnnounced;
    AnnounceStatus(device);
    return rebuild;
}

bool HandlePortState(SDMDevice& device) {
    DEVICEPORTPROPERTY port{};
    if (SDGetHbaDevicePortProperty(device.DeviceHandle, kOnlyPort, &port) != SD_OK) {
        CoreError("CoreHandlePortStateChange: Cannot retrieve port status for device (%d)", device.DeviceNumber);
        return false;
    }
    if (port.PortState == SD_PORT_STATE_ONLINE) return HandlePortUp(device, port);
    const bool down = port.PortState == SD_PORT_STATE_OFFLINE || port.PortState == SD_PORT_STATE_LINK_DOWN;
    return down && HandlePortDown(device, port);
}

std::string LowerCaseName(const support::Wwn& name) { return support::ToLower(name.text()); }

bool IsAddressedByPortName(const SDMTarget& target) {
    return (target.TargetMultipathControl & multipath::kAddressByPortName) != 0;
}

void UpdateLunPath(const SDMDevice& device, const SDMTarget& target, SDMLun& lun, const FOPATHSINFO& paths) {
    if (lun.LunID >= std::size(paths.CurrentPathIndex)) return;
    const uint8_t index = paths.CurrentPathIndex[lun.LunID];
    if (index == kNoPath) {
        lun.LunIsCurrentPath = 1;
        return;
    }
    const FOPATHENTRY& path = paths.PathEntry[index];
    const bool toThisTarget = target.portWwn() == path.PortName;
    if (toThisTarget && path.HbaInstance == device.DeviceNumber) {
        if (lun.LunIsCurrentPath != 0) return;
        const std::string text = support::Format("%s,%s,%d,1", LowerCaseName(target.nodeWwn()).c_str(),
                                                 LowerCaseName(target.portWwn()).c_str(), lun.LunID);
        CoreDebug("CoreHandleLunPathChange: Updating path %s to clients...", text.c_str());
        CoreGenerateHostNotificationAlarm(device.DeviceNumber, kAlarmLunPathChange, 0, text.c_str());
        lun.LunIsCurrentPath = 1;
    } else if (toThisTarget || !IsAddressedByPortName(target)) {
        // By port name, a path to another port says nothing about this target.
        lun.LunIsCurrentPath = 0;
    }
}

void UpdateTargetPaths(const SDMDevice& device, SDMTarget& target) {
    FOGETPATHS request{};
    request.HbaInstance = static_cast<uint8_t>(device.DeviceNumber);
    request.HbaAddr = target.address();
    if (!IsAddressedByPortName(target)) {
        request.HbaAddr.AddressType = SD_ADDRESS_NODE_WWN;
        target.nodeWwn().copyTo(request.HbaAddr.AddressUsing.NodeWWN);
    }
    const auto paths = std::make_unique<FOPATHSINFO>();
    const SD_UINT32 status = ISDFoGetPaths(device.DeviceHandle, &request, paths.get(), kFoModeLive);
    if (status != SD_OK) {
        CoreInfo("Unable to query target (%s) for path information (0x%x) (%s)",
                 LowerCaseName(target.nodeWwn()).c_str(), status, SDGetErrorString(status));
        return;
    }
    for (SDMLun& lun : target.LunList) UpdateLunPath(device, target, lun, *paths);
}

void StartPolling() {
    {
        const CoreLock lock;
        OSSPreInitializeDevices();
        CoreInitializeDevices();
        OSSPostInitializeDevices();
        OSSUpdateCoreDevices();
    }
    OSSPreCorePollingLoop();
}

void RebuildOnRequest() {
    if (g_inUserMode) {
        g_configChange = true;
        return;
    }
    CoreInfo("CorePollingLoop: Forcing rebuild of CoreDB - Notifying clients of change");
    CoreReinitializeDevices(kAlarmRebuild);
}

void PollDevices() {
    bool rebuild = false;
    if (g_coreSkipAen != 0) {
        CoreDebug("CorePollingLoop: Skipping AEN");
    } else {
        rebuild = CoreHandleAEN() == kCoreRebuildDevices;
    }
    rebuild |= CoreHandlePortStateChange() == kCoreRebuildDevices;
    CoreHandleLunPathChange();
    CoreFOStopStatistics();
    OSSOuterCorePollingLoop();

    // What the first pass finds is the state that the database was just built from.
    if (rebuild && !g_firstPass) {
        CoreInfo("CorePollingLoop:  Rebuilding CoreDB - Notifying clients of change");
        CoreReinitializeDevices(kAlarmRebuild);
    }
}

void RunPass(time_t& lastPoll) {
    const time_t now = std::time(nullptr);
    bool forced = CoreDoSingleRefresh() != 0;
    if (now - lastPoll > kBeaconInterval) {
        {
            const CoreLock lock;
            CoreHandleTargetBeacon();
        }
        if (!g_firstPass && !forced) forced = CoreRequiresSingleRefresh() != 0;
    }
    if (!forced && now - lastPoll <= CoreGetPollingInterval()) return;

    const CoreLock lock;
    OSSInnerCorePollingLoop();
    lastPoll = now;
    if (forced) {
        RebuildOnRequest();
    } else {
        PollDevices();
    }
    CoreClearSingleRefresh();
}

}  // namespace

const EventKind& KindOf(std::span<const EventKind> kinds, uint32_t code) {
    static constexpr EventKind kUnknownEvent{0, "**Unknown**"};
    const auto kind = std::ranges::find(kinds, code, &EventKind::code);
    return kind == kinds.end() ? kUnknownEvent : *kind;
}

int CoreGenerateHostNotificationAlarm(uint32_t deviceNumber, int kind, int status, const char* text) {
    return FC_GenerateHostNotificationAlarm(deviceNumber, kind, status, text);
}

void CoreBeginSingleUserMode() { g_inUserMode = true; }

void CoreEndSingleUserMode() {
    g_inUserMode = false;
    if (!g_configChange.exchange(false)) return;
    CoreDebug("CoreEndSingleUserMode: Out of single user mode mode - Notifying clients of change");
    CoreForceSingleRefresh();
}

int CoreInSingleUserMode() { return g_inUserMode ? 1 : 0; }

int CoreForceSingleRefresh() { return g_ForceSingleRefresh.exchange(true) ? kCoreFailure : kSuccess; }

int CoreClearSingleRefresh() {
    g_ForceSingleRefresh = false;
    return kSuccess;
}

int CoreDoSingleRefresh() {
    const CoreLock lock;
    return g_ForceSingleRefresh ? 1 : 0;
}

int CoreRequiresSingleRefresh() {
    const CoreLock lock;
    if (!GetDeviceList().empty()) return 0;
    g_ForceSingleRefresh = true;
    CoreDebug("No Fibre Channel Adapters found need refresh.");
    return 1;
}

void CoreSetSkipAen(int skip) { g_coreSkipAen = skip; }

int CoreGetSkipAen() { return g_coreSkipAen; }

int CoreHandleAEN() { return HandleEachDevice(HandleEvents, "CoreHandleAEN: Flagging rebuilding of CoreDB..."); }

int CoreHandlePortStateChange() {
    return HandleEachDevice(HandlePortState, "CoreHandlePortStateChange: Rebuilding CoreDB...");
}

int CoreHandleLunPathChange() {
    for (SDMDevice& device : GetDeviceList()) {
        if ((device.DeviceAbilityFlags & device_ability::kLunFailover) == 0) continue;
        for (SDMTarget& target : device.TargetList) {
            if (target.isOnline()) UpdateTargetPaths(device, target);
        }
    }
    return kSuccess;
}

int CoreFOStartStatistics() { return CoreFOSetParameters(false); }

int CoreFOStopStatistics() { return CoreFOSetParameters(true); }

int CoreFOSetParameters(bool stop) {
    if (GetDeviceList().empty()) return kCoreFailure;
    const SDMDevice& device = GetDeviceList().front();
    if ((device.DeviceAbilityFlags & (device_ability::kLunFailover | device_ability::kTargetFailover)) == 0) {
        return kCoreFailure;
    }
    FOPARAMS parameters{};
    if (const SD_UINT32 status = ISDFoGetSysParams(device.DeviceHandle, &parameters, kFoModeLive); status != SD_OK) {
        CoreInfo("ISDFoGetSysParams: Unable to query system paramters (0x%x) (%s)", status, SDGetErrorString(status));
        return kCoreFailure;
    }
    const uint32_t flags = stop ? kStatisticsOff : kStatisticsOn;
    if (parameters.Flags == flags) return kSuccess;

    parameters.Flags = flags;
    if (const SD_UINT32 status = ISDFoSetSysParams(device.DeviceHandle, &parameters, kFoModeLive); status != SD_OK) {
        CoreError("ISDFoSetSysParams: Unable to update system paramters (0x%x) (%s)", status, SDGetErrorString(status));
        return kCoreFailure;
    }
    return kSuccess;
}

void CorePollingLoop() {
    CoreDebug("CorePollingLoop() starting...");
    StartPolling();
    time_t lastPoll = 0;
    while (OSSContinueCorePollingLoop() != 0) {
        RunPass(lastPoll);
        OSSSleep(1);
        g_firstPass = false;
    }
    OSSPostCorePollingLoop();
    CoreDebug("CorePollingLoop() ending...");
}

}  // namespace mgapi
