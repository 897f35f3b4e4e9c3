#include "mgapi/core/discovery.hpp"

#include <algorithm>
#include <cinttypes>

#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/config.hpp"
#include "mgapi/core/device_database.hpp"
#include "mgapi/core/driver_features.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/sd_failure.hpp"
#include "mgapi/core/sized_record.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/foapi/failover.hpp"
#include "mgapi/foapi/port_lists.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"
#include "support/zero_pages.hpp"

namespace mgapi {
namespace {

using support::CopyBytes;
using support::Wwn;

using PortDatabase = SizedRecord<DEVICEINFO, DEVICEINFOENTRY, offsetof(DEVICEINFO, EntryList)>;
using SecurePorts = SizedRecord<SECUREPORTINFO, SECUREPORTENTRY, offsetof(SECUREPORTINFO, Ports)>;

constexpr SD_UINT32 kGetTypeDefault = 0;
constexpr uint16_t kNoId = 0xFFFF;
constexpr uint8_t kNoPathIndex = 255;
constexpr uint32_t kTargetBeaconOn = 1;
constexpr int kCommandsPerBlink = 3;
/// No fabric has more ports than this; a larger count is a broken answer, not a size to allocate.
constexpr uint32_t kMostDatabaseEntries = 0x10000;

struct DatabaseQuery {
    uint16_t mode;
    const char* name;
    bool configured;
    bool hasLoopId;
};

constexpr std::array kDatabaseQueries{
    DatabaseQuery{.mode = 7, .name = "Known/Visible/Hidden", .configured = true, .hasLoopId = true},
    DatabaseQuery{.mode = 8, .name = "Fabric", .configured = false, .hasLoopId = false},
    DatabaseQuery{.mode = 16, .name = "Loop", .configured = false, .hasLoopId = true},
};

std::string WwpnForLog(const SDMTarget& target) { return WwnTextLower(target.DiscTargetProperty.PortWWN); }

/// Every name format has a nonzero byte in one of these two places.
bool IsNullNodeName(const Wwn& name) { return name.bytes[0] == 0 && name.bytes[4] == 0; }

SD_UINT32 ReadFailoverTargets(const SDMDevice& device, uint16_t mode, std::vector<FOPORTSUMMARYENTRY>& entries) {
    FOPORTSUMMARYLISTBUFFER list{};
    const SD_UINT32 status = ReadFailoverList(device, mode, list);
    if (status == SD_OK) entries.assign(list.Entry, list.Entry + std::min<size_t>(list.EntryCount, kFoMaxTargets));
    return status;
}

bool ReadBeaconState(const SDMDevice& device, SDMTarget& target) {
    int state = 0;
    const std::string key = CoreBuildTargetBeaconKey(device.DeviceNumber, target.DiscTargetProperty.PortWWN);
    if (CoreGetTargetBeaconState(key, state) != kSuccess) return false;
    target.BeaconControlFlags = static_cast<uint32_t>(state);
    return true;
}

/// A configured target of which nothing but its address is known yet.
SDMTarget UnprobedTarget(const Wwn& wwnn, const Wwn& wwpn, const PortId& portId) {
    SDMTarget target{.TargetAgentFlags = agent_flags::kConfigured,
                     .TargetAbilityFlags = target_ability::kDiscovered | target_ability::kDeviceIdentificationPage};
    wwnn.copyTo(target.DiscTargetProperty.NodeWWN);
    wwpn.copyTo(target.DiscTargetProperty.PortWWN);
    CopyBytes(target.DiscTargetProperty.PortID, portId);
    support::SetFieldText(target.TargetVendorID, "N/A");
    support::SetFieldText(target.TargetProductID, "N/A");
    support::SetFieldText(target.TargetRevision, "N/A");
    return target;
}

/// Reads the identity and LUNs of a target that is ready; `noun` names it in the log. Returns -1 when it is not,
/// else the result of the LUN scan.
int ProbeTarget(const SDMDevice& device, SDMTarget& target, bool nvme, const char* noun) {
    if (CheckTargetReady(device, target) != kSuccess) {
        CoreInfo("Unable to query %s (%s) for inquiry/lun data", noun, WwpnForLog(target).c_str());
        return kCoreFailure;
    }
    target.TargetFlags |= target_flags::kReady | (nvme ? target_flags::kNvme : 0);

    SCSI_INQUIRY_DATA_INFO inquiry{};
    if (SendStandardInquiry(device, target, 0, inquiry) == SD_OK) {
        target.TargetInquiryHeader = inquiry.cInquiryHeader;
        target.TargetVendorID = inquiry.cVendorID;
        target.TargetProductID = inquiry.cProductID;
        target.TargetRevision = inquiry.cRevision;
    }
    UpdateTargetWithOEMParameters(device, target);
    return RetrieveLunsForTarget(device, target);
}

void AddDiscoveredTarget(SDMDevice& device, uint32_t index) {
    DISCTARGETPROPERTY property{};
    const SD_UINT32 status = SDGetDiscTargetProperty(device.DeviceHandle, kOnlyPort, index, kGetTypeDefault, &property);
    if (status != SD_OK) {
        CoreInfo("Unable to query target (%d) - %s", index, SdFailureText(status).c_str());
        return;
    }
    if (IsNullNodeName(property.NodeWWN)) {
        CoreDebug("Skipping null target (%d)", index);
        return;
    }

    SDMTarget target = UnprobedTarget(property.NodeWWN, property.PortWWN, std::to_array(property.PortID));
    target.DiscTargetProperty = property;
    // The driver lists an NVMe subsystem with the port type of an initiator.
    ProbeTarget(device, target, property.PortType == SD_PORT_TYPE_INITIATOR, "target");
    if (target.isOnline() && !ReadBeaconState(device, target)) {
        CoreWarning("RetrieveTargetSummaryForDevice: Unable to read persist target beacon");
    }
    CoreInfo("Adding Target (%d) [Port=(%s)]", index, WwpnForLog(target).c_str());
    AddTargetToTargetList(device, std::move(target));
}

/// Asks for the count, then for the entries. A database that grows in between is passed over.
int ReadPortDatabase(const SDMDevice& device, const DatabaseQuery& query, std::vector<DEVICEINFOENTRY>& entries) {
    DEVICEINFO count{};
    SD_UINT32 status = SDGetPortDatabase(device.DeviceHandle, query.mode, &count, sizeof count);
    if (status != SD_OK && status != SD_ERR_BUFFER_TOO_SMALL) {
        CoreWarning(
            "RetrievePortSummaryForDevice: SDGetPortDatabase() Returned non-standard error while querying count %s",
            SdFailureText(status).c_str());
        return kCoreFailure;
    }
    if (count.TotalDevices == 0) return kSuccess;
    if (count.TotalDevices > kMostDatabaseEntries) return kCoreFailure;

    PortDatabase database;
    if (!database.allocate(count.TotalDevices)) return kCoreFailure;
    status = SDGetPortDatabase(device.DeviceHandle, query.mode, database.get(), database.size());
    if (status == SD_ERR_BUFFER_TOO_SMALL) {
        CoreDebug("RetrievePortSummaryForDevice: %s devices went from %u to %u", query.name, count.TotalDevices,
                  database->TotalDevices);
        return kSuccess;
    }
    if (status != SD_OK) {
        CoreInfo("RetrievePortSummaryForDevice: Unable to query %s devices %s", query.name,
                 SdFailureText(status).c_str());
        return kCoreFailure;
    }
    // entries() takes no more of the driver's count than the room that was allocated.
    const auto returned = database.entries(database->ReturnListEntryCount);
    return support::TryAllocate([&] { entries.assign(returned.begin(), returned.end()); }) ? kSuccess : kCoreFailure;
}

SDMTarget TargetFromDatabase(const DEVICEINFOENTRY& entry, const DatabaseQuery& query) {
    SDMTarget target = UnprobedTarget(entry.NodeWWN, entry.PortWWN, std::to_array(entry.PortID));
    target.TargetAbilityFlags = target_ability::kDiscovered;
    target.TargetLoopID = query.hasLoopId ? entry.LoopID : kNoId;
    target.TargetBaseLunNumber = entry.BaseLunNumber;
    if (query.configured) {
        target.TargetMultipathControl = entry.ControlFlags;
        target.TargetFlags = entry.DeviceFlags & ~target_flags::kReady;
        target.DiscTargetProperty.BusNumber = entry.TargetAddress.BusNumber;
        target.DiscTargetProperty.TargetID = entry.TargetAddress.TargetID;
    } else {
        target.TargetMultipathControl = target.TargetNewMultipathControl = multipath::kUnconfigured;
        target.TargetAgentFlags = agent_flags::kPortDatabaseOnly;
        target.TargetFlags = target_flags::kReady | (entry.DeviceFlags & target_flags::kNvme);
        target.DiscTargetProperty.BusNumber = target.DiscTargetProperty.TargetID = kNoId;
    }
    return target;
}

int MergeDatabaseEntry(SDMDevice& device, const DEVICEINFOENTRY& entry, const DatabaseQuery& query) {
    const PortId portId = std::to_array(entry.PortID);
    if (!BindsByPortName(device) && portId == PortId{}) return kSuccess;

    const uint32_t nvme = entry.DeviceFlags & target_flags::kNvme;
    if (SDMTarget* known = FindTargetByWWNNAndWWPNOrPortIdInTargetList(device, entry.NodeWWN, entry.PortWWN, portId)) {
        if (query.configured) {
            known->TargetLoopID = entry.LoopID;
            known->TargetBaseLunNumber = entry.BaseLunNumber;
            known->TargetMultipathControl = entry.ControlFlags;
            known->DiscTargetProperty.TargetID = entry.TargetAddress.TargetID;
        }
        known->TargetFlags |= nvme;
        return kSuccess;
    }
    if (IsNullNodeName(entry.NodeWWN)) return kSuccess;

    SDMTarget target = TargetFromDatabase(entry, query);
    if (!ReadBeaconState(device, target)) {
        CoreWarning("RetrievePortSummaryForDevice: Unable to read persist target beacon, may not exist");
    }
    const int result = query.configured ? ProbeTarget(device, target, nvme != 0, "port") : kSuccess;
    CoreInfo("Adding port-summary recognized target [Port=(%s)]", WwpnForLog(target).c_str());
    AddTargetToTargetList(device, std::move(target));
    return result;
}

SDMTarget* FindFailoverTarget(SDMDevice& device, const FOPORTSUMMARYENTRY& entry) {
    return FindTargetByWWNNAndWWPNOrPortIdInTargetList(device, entry.NodeName, entry.PortName, PortIdOf(entry));
}

void ApplyFailoverTargetData(const SDMDevice& device, SDMTarget& target, const FOPORTSUMMARYENTRY& entry) {
    DISCTARGETPROPERTY& property = target.DiscTargetProperty;
    target.TargetNewMultipathControl = 0;
    target.TargetMultipathControl = entry.MultipathControl;
    property.TargetID = entry.TargetId;

    DISCTARGETPROPERTY current{};
    if (SDGetDiscTargetProperty(device.DeviceHandle, kOnlyPort, entry.TargetId, kGetTypeDefault, &current) == SD_OK) {
        property.BusNumber = current.BusNumber;
        property.TargetID = current.TargetID;
        property.PortType = current.PortType;
        property.PortState = current.PortState;
    }

    const bool targetVisible = (entry.MultipathControl & (multipath::kUnconfigured | multipath::kHidden)) == 0;
    for (SDMLun& lun : target.LunList) {
        lun.LunOSSDeviceName.clear();
        if (targetVisible && (lun.LunData & lun_data::kVisible) != 0) {
            GetSingleTargetsOSMapping(device, target, lun.LunID, lun.LunOSSDeviceName);
        }
    }
}

int MarkCurrentPaths(const SDMDevice& device, SDMTarget& target) {
    FOGETPATHS request{.HbaInstance = static_cast<uint8_t>(device.DeviceNumber), .HbaAddr = target.address()};
    if ((target.TargetMultipathControl & multipath::kAddressByPortName) == 0) {
        request.HbaAddr.AddressType = SD_ADDRESS_NODE_WWN;
        target.nodeWwn().copyTo(request.HbaAddr.AddressUsing.NodeWWN);
    }
    FOPATHSINFO paths{};
    if (const SD_UINT32 status = ISDFoGetPaths(device.DeviceHandle, &request, &paths, kFoModeLive); status != SD_OK) {
        CoreInfo("ISDFoGetPaths: Unable to query target (%s) for path information %s", WwpnForLog(target).c_str(),
                 SdFailureText(status).c_str());
        return kCoreFailure;
    }

    for (SDMLun& lun : target.LunList) {
        if (lun.LunID >= kFoMaxLuns) continue;
        const uint8_t index = paths.CurrentPathIndex[lun.LunID];
        const FOPATHENTRY& path = paths.PathEntry[index];
        if (index == kNoPathIndex || (path.HbaInstance == paths.HbaInstance && target.portWwn() == path.PortName)) {
            lun.LunIsCurrentPath = 1;
        }
    }
    return kSuccess;
}

SD_UINT32 BlinkTarget(const SDMDevice& device, const SDMTarget& target) {
    for (int i = 0; i < kCommandsPerBlink; ++i) {
        SCSI_INQUIRY_DATA_INFO inquiry{};
        if (const SD_UINT32 status = SendStandardInquiry(device, target, target.lunNumberForInquiry, inquiry);
            status != SD_OK) {
            CoreError("CoreHandleTargetBeacon: Error retrieving SCSI inquiry data");
            return status;
        }
    }
    return SD_OK;
}

}  // namespace

void DiscoverTargets(SDMDevice& device) {
    RetrieveTargetSummaryForDevice(&device);
    RetrievePortSummaryForDevice(device);
    if (!BindsByPortName(device)) RetrieveTargetPersistForDevice(&device);
    RetrieveLunDataForTargets(device);
    RetrieveTargetDataForTargets(device);
    RetrieveSecureInfoForTargets(device);
    if ((device.DeviceAbilityFlags & device_ability::kLunFailover) != 0) RetrievePathInfoForTargets(device);
}

int RetrieveTargetSummaryForDevice(SDMDevice* device) {
    if (device == nullptr) return kCoreFailure;
    RemoveAllTargetsFromTargetList(*device);
    for (uint32_t index = 0; index < device->DevicePortProperty.DiscTargetCount; ++index) {
        AddDiscoveredTarget(*device, index);
    }
    return kSuccess;
}

int RetrievePortSummaryForDevice(SDMDevice& device) {
    int result = kSuccess;
    for (const DatabaseQuery& query : kDatabaseQueries) {
        std::vector<DEVICEINFOENTRY> entries;
        if (ReadPortDatabase(device, query, entries) != kSuccess) result = kCoreFailure;
        for (const DEVICEINFOENTRY& entry : entries) {
            if (MergeDatabaseEntry(device, entry, query) != kSuccess) result = kCoreFailure;
        }
    }
    return result;
}

int RetrieveTargetPersistForDevice(SDMDevice* device) {
    if (device == nullptr) return kCoreFailure;
    std::vector<FOPORTSUMMARYENTRY> entries;
    ReadFailoverTargets(*device, kFoModePersistent, entries);

    for (const FOPORTSUMMARYENTRY& entry : entries) {
        if (Wwn(entry.NodeName).isZero() || Wwn(entry.PortName).isZero()) continue;
        if (FindFailoverTarget(*device, entry) != nullptr) continue;

        SDMTarget target = UnprobedTarget(entry.NodeName, entry.PortName, PortIdOf(entry));
        target.DiscTargetProperty.TargetID = entry.TargetId;
        target.TargetMultipathControl = entry.MultipathControl;
        ReadBeaconState(*device, target);
        CoreInfo("Adding Target (%d) [Node=(%s)]", entry.TargetId, WwnTextLower(entry.NodeName).c_str());
        CoreInfo("Adding Target (%d) [Port=(%s)]", entry.TargetId, WwnTextLower(entry.PortName).c_str());
        CoreInfo("Adding Target (%d) [Port ID=(%s)]", entry.TargetId, WwnTextLower(target.portId()).c_str());
        AddTargetToTargetList(*device, std::move(target));
    }
    return kSuccess;
}

SD_UINT32 isBindByPortName(const SDMDevice* device, bool& bindByWwpn) {
    if (device == nullptr) {
        CoreError("GetFeatures: Adapter not found.");
        return SD_ERR_INVALID_PARAMETER;
    }
    std::vector<FEATURE_GET_ENTRY> features;
    const std::optional<SD_UINT32> status = ReadDriverFeatures(device->DeviceHandle, features);
    if (!status) return SD_ERR_NO_MEMORY;
    if (*status != SD_OK) return *status;
    for (const FEATURE_GET_ENTRY& feature : features) {
        if (feature.Feature == kFeatureBindByWwpn) bindByWwpn = feature.Current != 0;
    }
    return SD_OK;
}

bool BindsByPortName(const SDMDevice& device) {
    bool byName = true;
    return isBindByPortName(&device, byName) != SD_OK || byName;
}

SDMTarget* FindTargetByWWNNAndWWPNOrPortIdInTargetList(SDMDevice& device, const Wwn& wwnn, const Wwn& wwpn,
                                                       const PortId& portId) {
    if (BindsByPortName(device)) return FindTargetByWWNNAndWWPNInTargetList(device, wwnn, wwpn);
    return FindFirst(device.TargetList, [&](const SDMTarget& target) { return target.portId() == portId; });
}

int RetrieveLunDataForTargets(SDMDevice& device) {
    // A megabyte, of which an answer fills a few entries.
    const auto list = support::MapZeroed<FOLUNDATALIST>();
    if (!list) return kCoreFailure;
    const SD_UINT32 status = ReadFailoverList(device, kFoModeLive, *list);
    if (status != SD_OK) {
        CoreWarning("RetrieveLunDataForTargets: Unable to get lun data %s", SdFailureText(status).c_str());
        return kCoreFailure;
    }

    int result = kSuccess;
    for (const auto& entry : UsedEntries(*list)) {
        if (Wwn(entry.PortName).isZero()) continue;
        SDMTarget* target = FindTargetByWWNNAndWWPNInTargetList(device, entry.NodeName, entry.PortName);
        if (target == nullptr) {
            CoreInfo("Unable to find target (%s) for lun data", WwnTextLower(entry.PortName).c_str());
            result = kCoreFailure;
            continue;
        }
        for (SDMLun& lun : target->LunList) {
            if (lun.LunID < kFoMaxLuns) lun.LunData = entry.Data[lun.LunID];
        }
        target->TargetAgentFlags |= agent_flags::kLunDataAssigned;
    }
    return result;
}

int RetrieveTargetDataForTargets(SDMDevice& device) {
    std::vector<FOPORTSUMMARYENTRY> entries;
    if (const SD_UINT32 status = ReadFailoverTargets(device, kFoModeLive, entries); status != SD_OK) {
        CoreWarning("RetrieveTargetDataForTargets: Unable to get target data %s", SdFailureText(status).c_str());
        return kCoreFailure;
    }

    int result = kSuccess;
    for (const FOPORTSUMMARYENTRY& entry : entries) {
        if (SDMTarget* target = FindFailoverTarget(device, entry)) {
            ApplyFailoverTargetData(device, *target, entry);
        } else {
            CoreInfo("Unable to find target (%s) for target data", WwnTextLower(entry.PortName).c_str());
            result = kCoreFailure;
        }
    }
    return result;
}

int RetrievePathInfoForTargets(SDMDevice& device) {
    int result = kSuccess;
    for (SDMTarget& target : device.TargetList) {
        if (target.isOnline() && MarkCurrentPaths(device, target) != kSuccess) result = kCoreFailure;
    }
    return result;
}

int RetrieveSecureInfoForTargets(SDMDevice& device) {
    CHIPPROPERTY chip{};
    if (SDGetHbaDeviceChipProperty(device.DeviceHandle, &chip) == SD_OK && CoreGetHCPType(&device) != kChipVesper) {
        CoreDebug("RetrieveSecureInfoForTargets: Unsupported chip ID 0x%x", chip.DeviceID);
        return kCoreFailure;
    }
    std::vector<EDIFPORTENTRY> entries;
    if (const int result = CoreGetSecurePortInfo(device, entries); result != kSuccess) return result;
    CorePrintSecurePortInfo(entries);

    for (SDMTarget& target : device.TargetList) {
        for (const EDIFPORTENTRY& entry : entries) {
            if (target.portWwn() == entry.RemoteWWPN && target.portId() == PortIdOf(entry.RemotePID)) {
                target.TargetSecurePortInfo = entry;
            }
        }
    }
    return kSuccess;
}

int CoreGetSecurePortInfo(const SDMDevice& device, std::vector<EDIFPORTENTRY>& entries) {
    for (uint8_t room = 0;;) {
        SecurePorts list;
        if (!list.allocate(room)) return kCoreFailure;
        list->PortCount = room;
        const SD_UINT32 status = SDGetSecurePortInfo(device.DeviceHandle, list.get(), list.size());
        if (status == SD_OK) {
            // entries() takes no more of the driver's count than the room that was allocated.
            const auto returned = list.entries(list->PortCount);
            return support::TryAllocate([&] { entries.assign(returned.begin(), returned.end()); }) ? kSuccess
                                                                                                   : kCoreFailure;
        }
        // Asking again makes sense only with more room, which also ends the loop.
        if (status != SD_ERR_BUFFER_TOO_SMALL || list->PortCount <= room) return kCoreFailure;
        room = list->PortCount;
    }
}

void CorePrintSecurePortInfo(std::span<const EDIFPORTENTRY> entries) {
    for (const EDIFPORTENTRY& entry : entries) {
        CoreDebug("Secure port %s (%s): type %u, state %u, authentication %u, rekey mode %u, count %" PRId64
                  ", limit %" PRId64 ", consumed %" PRId64,
                  WwnTextLower(entry.RemoteWWPN).c_str(), WwnTextLower(PortIdOf(entry.RemotePID)).c_str(),
                  entry.RemoteType, entry.RemoteState, entry.AuthState, entry.RekeyMode, entry.RekeyCount,
                  entry.RekeyConfigValue, entry.RekeyConsumedValue);
    }
}

SD_UINT32 CoreHandleTargetBeacon() {
    SD_UINT32 status = SD_OK;
    for (SDMDevice& device : GetDeviceList()) {
        for (SDMTarget& target : device.TargetList) {
            if (!ReadBeaconState(device, target)) {
                CoreError("CoreHandleTargetBeacon: Unable to read persist target beacon");
            }
            if (target.BeaconControlFlags == kTargetBeaconOn) status = BlinkTarget(device, target);
        }
    }
    return status;
}

}  // namespace mgapi
