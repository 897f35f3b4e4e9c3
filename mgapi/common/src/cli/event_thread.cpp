#include "mgapi/common/src/cli/event_thread.hpp"

#include <array>
#include <atomic>
#include <ctime>
#include <mutex>
#include <span>

#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/util/worker_thread.hpp"
#include "mgapi/core/config.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/discovery.hpp"
#include "mgapi/core/events.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/osd/os.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using namespace device_status;

constexpr size_t kEventsPerQuery = 64;
constexpr time_t kBeaconSeconds = 5;
constexpr int kHoursOnDial = 12;

std::atomic<int32_t> g_localConfigChange = 0;
std::atomic<uint32_t> g_ForceRebuildDB = 0;
std::atomic<bool> g_inFirstPass = true;

// The front end words the driver's own event differently from the core.
constexpr EventKind kEvents[] = {
    {SD_EVENT_LIP, "Lip Occurred", kLipOccurred},
    {SD_EVENT_LINK_UP, "Link Up", kLinkUp, kLinkDown},
    {SD_EVENT_LINK_DOWN, "Link Down", kLinkDown, 0, true},
    {SD_EVENT_LIP_RESET, "Lip Reset Occurred"},
    {SD_EVENT_RSCN, "SCR Update", kTargetChange, 0, true},
    {SD_EVENT_DEVICE_UPDATE, "Device Update", kTargetChange, 0, true},
    {SD_EVENT_DRIVER, "FEC Active", kDiagnosticPort},
    {kEventFecChange, "FEC State Change", kFecActive},
};

size_t QueryEvents(const SDMDevice& port, const char* model, std::span<ASYNCEVENT> events) {
    SD_UINT32 count = 0;
    if (const SD_UINT32 status = SDGetAen(port.DeviceHandle, events.data(), events.size_bytes(), &count)) {
        tcfxPrint("HBA %d-%s: Unable to complete query AEN (0x%x) (%s)", port.DeviceNumber, model, status,
                  SDGetErrorString(status));
        return 0;
    }
    if (count > events.size()) {
        TcliDebug("handleAEN: Device [%d-%s] ajusted count to 64", port.DeviceNumber, model);
        count = events.size();
    }
    if (count > 0) {
        TcliDebug("handleAEN: HBA %d [%s] has (%d) events", port.DeviceNumber, model, count);
        tcfxPrint("%s", "");
    }
    return count;
}

void RecordStatus(SDMDevice& port, const char* model, int32_t flags) {
    if (flags == 0 || flags == port.DeviceStatus) return;
    const bool down = (flags & kLinkDown) != 0;
    TcliDebug("handleAEN: Notification status Device[%d-%s] = [%04x]", port.DeviceNumber, model,
              flags | (down ? kLinkDownAnnounced : kChangeAnnounced));
    port.DeviceStatus = (flags | (down ? kLinkDownAnnounced : 0)) & ~kDiagnosticPort;
}

// Returns whether the configuration has changed.
bool ReportEvents(SDMDevice& port) {
    const std::string model = port.model();
    if ((port.DeviceAbilityFlags & device_ability::kAenEnabled) == 0) {
        TcliDebug("handleAEN: Skipping Device [%d-%s] (AEN Unsupported)", port.DeviceNumber, model.c_str());
        return false;
    }
    std::array<ASYNCEVENT, kEventsPerQuery> records{};
    const size_t count = QueryEvents(port, model.c_str(), records);
    int32_t flags = 0;
    bool changed = false;
    for (size_t index = 0; index < count; ++index) {
        const EventKind& event = KindOf(kEvents, records[index].EventCode);
        tcfxPrint("HBA %d-%s: Event[%d] (%s)", port.DeviceNumber, model.c_str(), static_cast<int>(index), event.text);
        flags = (flags & ~event.clears) | event.sets;
        changed |= event.needsRebuild;
    }
    RecordStatus(port, model.c_str(), flags);
    return changed;
}

void AnnounceChange(time_t now) {
    g_localConfigChange = 1;
    tm local{};
    std::array<char, 64> text{};
    if (!localtime_r(&now, &local)) return;
    local.tm_hour = (local.tm_hour + kHoursOnDial - 1) % kHoursOnDial + 1;
    if (!asctime_r(&local, text.data())) return;
    tcfxPrint("\n%.24s: %s", text.data(), "Change detected, please refresh current configuration.");
}

// Returns the result of handleAEN.
int PollOnce(time_t now) {
    const bool skip = CoreGetSkipAen() != 0;
    if (skip) TcliDebug("pollingEvents: Skipping AEN");
    const int result = skip ? kSuccess : handleAEN();
    const int portState = CoreHandlePortStateChange();
    CoreHandleLunPathChange();
    CoreFOStopStatistics();
    if (!g_inFirstPass && (result == kCoreRebuildDevices || portState == kCoreRebuildDevices)) AnnounceChange(now);
    return result;
}

}  // namespace

int32_t GetConfigChangeStatus() { return g_localConfigChange; }

uint32_t getRebuildDBRequest() { return g_ForceRebuildDB; }

int forceSingleRefresh() {
    g_ForceRebuildDB = 1;
    return kSuccess;
}

int ClearSingleRefresh() {
    g_ForceRebuildDB = 0;
    return kSuccess;
}

int handleAEN() {
    const std::lock_guard walking(DeviceListLock());
    bool changed = false;
    for (SDMDevice& port : GetMyDeviceList()) changed |= ReportEvents(port);
    return changed ? kCoreRebuildDevices : kSuccess;
}

int pollingEvents() {
    TcliDebug("pollingEvents: Enter");
    const time_t interval = CoreGetPollingInterval();
    time_t lastPoll = 0;
    int result = kSuccess;
    while (OSSContinueCorePollingLoop() != 0) {
        {
            // The command thread may rebuild or free the lists meanwhile; the sleep is outside, so that it can.
            const std::lock_guard walking(DeviceListLock());
            // A teardown that stopped the loop while this pass waited has left nothing to walk.
            if (OSSContinueCorePollingLoop() == 0) break;
            const time_t now = std::time(nullptr);
            if (now - lastPoll > kBeaconSeconds) CoreHandleTargetBeacon();
            if (g_ForceRebuildDB.exchange(0) != 0) {
                TcliDebug("pollingEvents: Forcing rebuild device database...");
                g_localConfigChange = 1;
                lastPoll = now;
            } else if (now - lastPoll > interval) {
                result = PollOnce(now);
                lastPoll = now;
            }
        }
        OSSSleep(1);
        g_inFirstPass = false;
    }
    TcliDebug("pollingEvents() ending %d...", result);
    return result;
}

int startGetAenEvents() {
    TcliDebug("startGetAenEvents: Enter...");
    const int result = pollingEvents();
    TcliDebug("startGetAenEvents: exit...");
    return result;
}

int CreateGetAenThread() {
    RunOnWorkerThread({.name = "CreateGetAenThread", .logsTeardown = true}, startGetAenEvents);
    TcliDebug("CreateGetAenThread: exit");
    return kSuccess;
}

}  // namespace mgapi
