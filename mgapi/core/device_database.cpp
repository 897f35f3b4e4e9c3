#include "mgapi/core/device_database.hpp"

#include "mgapi/core/device_configuration.hpp"
#include "mgapi/core/discovery.hpp"
#include "mgapi/core/events.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/sd_failure.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/foapi/failover.hpp"
#include "mgapi/osd/os.hpp"
#include "mgapi/osd/topology.hpp"
#include "support/constinit.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::Wwn;

constexpr uint32_t kLastInstance = 30;
constexpr int kMaxOpenRetries = 6;
constexpr uint32_t kOpenRetrySeconds = 5;
constexpr uint8_t kImageSetUnknown = 'U';
constexpr int32_t kStatusKeptByRebuild = device_status::kLinkDown | device_status::kLinkDownAnnounced;

SDMDeviceList g_DeviceList;
uint8_t g_toolId = 0;
CVFC_CONSTINIT_TEXT std::string g_toolVersion;
uint8_t g_discoverTargets = 1;

void LogIfFailed(const char* call, SD_UINT32 status) {
    if (status != SD_OK) CoreInfo("%s failed %s", call, SdFailureText(status).c_str());
}

void ReadFailoverCapability(SDMDevice& device) {
    uint32_t capability = 0;
    const SD_UINT32 status = ISDFoGetFoCapability(device.DeviceHandle, &capability);
    LogIfFailed("ISDFoGetFoCapability", status);

    const char* name = "**Unknown**";
    if (status == SD_OK && capability == kFoCapabilityTarget) {
        device.DeviceAbilityFlags |= device_ability::kTargetFailover;
        name = "Target-Level";
    } else if (status == SD_OK && capability == kFoCapabilityLun) {
        device.DeviceAbilityFlags |= device_ability::kLunFailover;
        name = "Lun-Level";
    } else if (status == SD_OK && capability == kFoCapabilityNone) {
        name = "**No**";
    }
    CoreInfo("HBA has %s failover capabilities...", name);
}

void ReadProperties(SDMDevice& device) {
    const int handle = device.DeviceHandle;
    LogIfFailed("SDGetHbaDeviceChipProperty", SDGetHbaDeviceChipProperty(handle, &device.DeviceChipProperty));
    LogIfFailed("SDGetHbaDeviceDriverProperty", SDGetHbaDeviceDriverProperty(handle, &device.DeviceDriverProperty));
    LogIfFailed("SDGetHbaDeviceNodeProperty", SDGetHbaDeviceNodeProperty(handle, &device.DeviceNodeProperty));
    LogIfFailed("SDGetHbaDevicePortProperty",
                SDGetHbaDevicePortProperty(handle, kOnlyPort, &device.DevicePortProperty));

    // Only the 23xx models are certain to have a beacon.
    const SD_UINT32 beacon = SDGetBeaconControl(handle, &device.BeaconControlFlags);
    if (device.model().find("23") != std::string::npos) LogIfFailed("SDGetBeaconControl", beacon);

    LogIfFailed("SDGetStatistics", SDGetStatistics(handle, kOnlyPort, &device.DeviceStatistics));
}

void ReadNvram(int handle, SD_UINT32 mode, NvramImage& image) {
    LogIfFailed("SDGetNVRam", SDGetNVRam(handle, kOnlyPort, mode, image.data(), sizeof image));
}

void RegisterForEvents(SDMDevice& device) {
    const SD_UINT32 status = SDEnableAen(device.DeviceHandle);
    if (status == SD_OK) device.DeviceAbilityFlags |= device_ability::kAenEnabled;
    LogIfFailed("SDEnableAen", status);
}

/// Opens an instance, giving a driver that is still starting time to accept the command.
SD_UINT32 OpenInstance(uint32_t instance, int& handle, int& retriesUsed) {
    SD_UINT32 status = SDOpenDevice(instance, &handle);
    while (status == SD_ERR_UNSUPPORTED_VERSION && retriesUsed < kMaxOpenRetries) {
        CoreDebug("SDOpenDevice: Retry %d for instance (%d)", ++retriesUsed, instance);
        OSSSleep(kOpenRetrySeconds);
        status = SDOpenDevice(instance, &handle);
    }
    return status;
}

DEVICEINFOENTRY DeviceInfoEntryOf(const SDMTarget& target) {
    DEVICEINFOENTRY entry{};
    target.nodeWwn().copyTo(entry.NodeWWN);
    target.portWwn().copyTo(entry.PortWWN);
    support::CopyBytes(entry.PortID, target.DiscTargetProperty.PortID);
    entry.ControlFlags = target.TargetMultipathControl;
    entry.TargetAddress.BusNumber = target.DiscTargetProperty.BusNumber;
    entry.TargetAddress.TargetID = target.DiscTargetProperty.TargetID;
    entry.DeviceFlags = target.TargetFlags;
    entry.LoopID = target.TargetLoopID;
    entry.BaseLunNumber = target.TargetBaseLunNumber;
    return entry;
}

}  // namespace

SDMDeviceList& GetDeviceList() { return g_DeviceList; }

void InitDeviceList() { g_DeviceList.clear(); }

int AddDeviceToDeviceList(const SDMDevice& device) {
    if (FindDeviceInDeviceList(device) != nullptr) return kCoreFailure;
    g_DeviceList.push_back(device);
    return kSuccess;
}

SDMDevice* FindDeviceInDeviceList(const SDMDevice& device) {
    return FindFirst(g_DeviceList, [&](const SDMDevice& listed) { return IsSamePort(listed, device); });
}

SDMDevice* FindSDMAPIAdapterByWWPN(const Wwn& wwpn) {
    return FindFirst(g_DeviceList, [&](const SDMDevice& listed) { return listed.portWwn() == wwpn; });
}

int DeleteDevice(SDMDevice* device) {
    if (device == nullptr) return kCoreFailure;
    RemoveAllTargetsFromTargetList(*device);
    if ((device->DeviceAbilityFlags & device_ability::kAenEnabled) != 0) {
        if (const SD_UINT32 status = SDDisableAen(device->DeviceHandle); status != SD_OK) {
            CoreError("SDDisableAen: Failed on device[%d]: %s", device->DeviceNumber, SdFailureText(status).c_str());
        }
    }
    if (const SD_UINT32 status = SDCloseDevice(device->DeviceHandle); status != SD_OK) {
        CoreError("SDCloseDevice: Unable to close device[%d]: %s", device->DeviceNumber, SdFailureText(status).c_str());
    }
    return kSuccess;
}

int RemoveAllDevicesFromDeviceList() {
    for (SDMDevice& device : g_DeviceList) DeleteDevice(&device);
    InitDeviceList();
    return kSuccess;
}

int AddTargetToTargetList(SDMDevice& device, SDMTarget target) {
    if (FindTargetInTargetList(device, target) != nullptr) return kCoreFailure;
    device.TargetList.append(std::move(target));
    return kSuccess;
}

int RemoveAllTargetsFromTargetList(SDMDevice& device) {
    device.TargetList = SDMTargetList();
    return kSuccess;
}

SDMTarget* FindTargetInTargetList(SDMDevice& device, const SDMTarget& target) {
    return FindFirst(device.TargetList, [&](const SDMTarget& listed) { return IsSamePort(listed, target); });
}

SDMTarget* FindTargetByWWNNInTargetList(SDMDevice& device, const Wwn& wwnn) {
    return FindFirst(device.TargetList, [&](const SDMTarget& target) { return target.nodeWwn() == wwnn; });
}

SDMTarget* FindTargetByWWNNAndWWPNInTargetList(SDMDevice& device, const Wwn& wwnn, const Wwn& wwpn) {
    return FindFirst(device.TargetList,
                     [&](const SDMTarget& target) { return target.portWwn() == wwpn && target.nodeWwn() == wwnn; });
}

SDMTarget* FindTargetInTargetListPrim(const Wwn* wwnn, const Wwn& wwpn) {
    for (SDMDevice& device : g_DeviceList) {
        for (SDMTarget& target : device.TargetList) {
            if (target.portWwn() == wwpn && (wwnn == nullptr || target.nodeWwn() == *wwnn)) return &target;
        }
    }
    return nullptr;
}

SDMLun* FindLunInLunList(SDMTarget& target, uint16_t lunId) {
    return FindFirst(target.LunList, [&](const SDMLun& lun) { return lun.LunID == lunId; });
}

void CreateNewSDMDevice(int handle, uint32_t instance) {
    SDMDevice device{.DeviceHandle = handle, .DeviceNumber = instance, .ImageSetUpdatingInProgress = kImageSetUnknown};
    ReadFailoverCapability(device);
    ReadProperties(device);
    ReadNvram(handle, SD_NVRAM_MODE_INITIAL, device.DeviceInitialNVRAM);
    ReadNvram(handle, SD_NVRAM_MODE_CURRENT, device.DeviceCurrentNVRAM);
    if (g_discoverTargets != 0) DiscoverTargets(device);

    if (AddDeviceToDeviceList(device) != kSuccess) {
        CoreWarning("Duplicate device found: Instance = (%d)", instance);
        DeleteDevice(&device);
        return;
    }
    RegisterForEvents(g_DeviceList.back());
}

int CoreInitializeDevices() {
    // Only a port that opens renews the retries, so a host full of unsupported adapters waits once.
    int retriesUsed = 0;
    for (uint32_t instance = 0; instance <= kLastInstance; ++instance) {
        int handle = 0;
        const SD_UINT32 status = OpenInstance(instance, handle, retriesUsed);
        if (status == SD_ERR_DEVICE_NOT_FOUND) break;
        if (status == SD_OK) {
            CoreDebug("Found Corvan HBA - instance (%d)", instance);
            CreateNewSDMDevice(handle, instance);
            retriesUsed = 0;
        } else if (status == SD_ERR_UNSUPPORTED_VERSION) {
            CoreInfo(
                "Found *UNSUPPORTED* Corvan HBA - instance (%d) -- Please check the README file for supported adapters "
                "and driver versions.",
                instance);
        } else {
            CoreError("SDOpenDevice failed for instance (%d) %s", instance, SdFailureText(status).c_str());
        }
    }
    return kSuccess;
}

int CoreReinitializeDevices(int coreAlarmType) {
    const SDMDeviceList previous = g_DeviceList;
    RemoveAllDevicesFromDeviceList();
    CoreInitializeDevices();
    OSSUpdateCoreDevices();

    for (const SDMDevice& old : previous) {
        if (SDMDevice* device = FindDeviceInDeviceList(old)) {
            device->DeviceStatus = old.DeviceStatus & kStatusKeptByRebuild;
        } else {
            CoreDebug("DeviceStatePersist: Cannot find HBA - instance (%d) to maintain", old.DeviceNumber);
        }
    }
    if (!g_DeviceList.empty()) {
        CoreGenerateHostNotificationAlarm(g_DeviceList.front().DeviceNumber, coreAlarmType, 0, nullptr);
    }
    return kSuccess;
}

int CheckAndAddNewTargets(SDMDevice& /*device*/) { return kSuccess; }

int ApplyDeviceConfiguration() {
    int result = kCoreFailure;
    for (SDMDevice& device : g_DeviceList) {
        result = CheckAndAddNewTargets(device);
        if (result == kSuccess) result = SaveDeviceConfiguration(device);
        if (result == kSuccess) result = UpdateDeviceConfiguration(device, kFoModeLive);
        if (result != kSuccess) break;
    }
    CoreReinitializeDevices(kAlarmRebuild);
    return result;
}

int CoreTargetDeviceReplacement(SDMDevice& device, const Wwn& oldWwnn, const Wwn& oldWwpn, const PortId& oldPortId,
                                const Wwn& newWwnn, const Wwn& newWwpn, const PortId& newPortId) {
    const SDMTarget* oldTarget = FindTargetByWWNNAndWWPNOrPortIdInTargetList(device, oldWwnn, oldWwpn, oldPortId);
    if (oldTarget == nullptr) {
        CoreWarning("CoreTargetDeviceReplacement: Unable to find old device");
        return kCoreFailure;
    }
    const SDMTarget* newTarget = FindTargetByWWNNAndWWPNOrPortIdInTargetList(device, newWwnn, newWwpn, newPortId);
    if (newTarget == nullptr) {
        CoreWarning("CoreTargetDeviceReplacement: Unable to find new device");
        return kCoreFailure;
    }

    const DEVICEINFOENTRY oldEntry = DeviceInfoEntryOf(*oldTarget);
    const DEVICEINFOENTRY newEntry = DeviceInfoEntryOf(*newTarget);
    if (const SD_UINT32 status = SDSwapTargetDevice(device.DeviceHandle, &oldEntry, &newEntry); status != SD_OK) {
        CoreError("CoreTargetDeviceReplacement: Failed to perform device replacement %s",
                  SdFailureText(status).c_str());
        return kCoreFailure;
    }
    return CoreReinitializeDevices(kAlarmRebuild);
}

uint8_t CoreGetToolId() { return g_toolId; }

void CoreSetToolId(uint8_t id) { g_toolId = id; }

const std::string& CoreGetToolVersion() { return g_toolVersion; }

void CoreSetToolVersion(uint8_t major, uint8_t minor, uint8_t sub, uint8_t build) {
    g_toolVersion = support::Format("%02hhu:%02hhu:%02hhu:%02hhu", major, minor, sub, build);
}

uint8_t CoreGetTargestLUNDiscoveryOption() { return g_discoverTargets; }

void CoreSetTargestLUNDiscoveryOption(uint8_t value) {
    if (value <= 1) g_discoverTargets = value;
}

}  // namespace mgapi
