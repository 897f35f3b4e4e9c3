// The remote ports that a port has discovered.
#include "cvsdm/common/port_data.hpp"
#include "cvsdm/driver/call_records.hpp"
#include "cvsdm/driver/qos.hpp"
#include "cvsdm/driver/queries.hpp"
#include "cvsdm/sd/frame.hpp"

namespace cvsdm {
namespace {

static_assert(sizeof(DEVICEINFO) == 300 && sizeof(DEVICEINFOENTRY) == 292, "callers size their buffers by these");

constexpr uint16_t kTargetPresenceMask = 0x3;
constexpr uint16_t kTargetAbsent = 1;

// The port and target records begin alike, and so do the driver's two.
void CopyIdentity(const auto& data, auto& property) {
    CopyBytes(property.NodeWWN, data.wwnn);
    CopyBytes(property.PortWWN, data.wwpn);
    CopyBytes(property.PortID, ByteView(data.id).clamp(1));
    property.BusNumber = data.bus;
    property.TargetID = data.target_id;
    property.PortState = static_cast<SD_UINT8>(data.status);
    property.LoopID = data.loop_id;
}

// Best effort: a failed query gives zeros. Only a record that cannot be had ends the call.
SD_UINT32 AddCongestion(const SdCall& call, const WireName& wwpn, DISCTARGETPROPERTY& property) {
    if (HasCongestionData(call.port, kFeatureCongestion)) {
        if (!HoldRecord(Callback::ScmTarget)) return call.fail(SD_ERR_NO_MEMORY, "): pscm mem alloc failed.");
        cv_scm_target scm{.wwpn = wwpn};
        call.check(cvfcapi_get_target_scm(call.port, scm), "): get target scm failed, status=");
        property.ScmCurrentEvents = scm.current_events;
        property.ScmLinkEventType = scm.link_integrity.event_type;
        property.ScmLinkEventThreshold = scm.link_integrity.event_threshold;
        property.ScmDeliveryReason = scm.delivery.delivery_reason;
        property.ScmPeerCongestionEventType = scm.peer_congestion.event_type;
        property.ScmPeerCongestionEventPeriod = scm.peer_congestion.event_period;
    }
    if (HasCongestionData(call.port, kFeatureCongestionV2)) {
        if (!HoldRecord(Callback::ScmTargetV2)) return call.fail(SD_ERR_NO_MEMORY, "): pscmv2 mem alloc failed.");
        cv_scm_target_v2 scm{.wwpn = wwpn};
        call.check(cvfcapi_get_target_scm_v2(call.port, scm), "): get target scm v2 failed, status=");
        property.ScmCurrentState = scm.current_state;
        property.ScmSecsSinceLastEvent = scm.secs_since_last_event;
    }
    return SD_OK;
}

void CopyDevice(const EXT_DEVICEDATAENTRY& device, DEVICEINFOENTRY& entry) {
    CopyBytes(entry.NodeWWN, device.NodeWWN);
    CopyBytes(entry.PortWWN, device.PortWWN);
    CopyBytes(entry.PortID, device.PortID);
    entry.ControlFlags = device.ControlFlags;
    entry.TargetAddress.BusNumber = device.TargetAddress.Bus;
    entry.TargetAddress.TargetID = device.TargetAddress.Target;
    entry.TargetAddress.LUN = device.TargetAddress.Lun;
    entry.DeviceFlags = device.DeviceFlags;
    entry.LoopID = device.LoopID;
    entry.BaseLunNumber = device.BaseLunNumber;
    if (support::AllBytesAre(device.PortID, 0)) {
        entry.PortID[2] = LoopAddress(device.ControlFlags, device.LoopID).value_or(0);
    }
}

/// Returns how many entries were filled.
SD_UINT32 CopyDevices(const cv_get_port_summary_data& summary, std::span<DEVICEINFOENTRY> entries) {
    SD_UINT32 count = 0;
    for (; count < summary.TotalDevices && count < entries.size(); ++count) {
        const auto device =
            ByteView(summary.response_buffer).read<EXT_DEVICEDATAENTRY>(count * sizeof(EXT_DEVICEDATAENTRY));
        if (!device) break;
        CopyDevice(*device, entries[count]);
    }
    return count;
}

}  // namespace

SD_API SD_UINT32 SDGetDiscPortProperty(int Device, SD_UINT16, SD_UINT32 DiscPortNum, SD_UINT32,
                                       PDISCPORTPROPERTY pDiscPortProperty) {
    const SdRules rules{.badHandle = SD_ERR_INVALID_HANDLE, .after = {{pDiscPortProperty != nullptr}}};
    return Serve(__func__, Device, rules, [&](const SdCall& call) {
        cv_disc_port_op_data data{};
        const DriverStatus status = QueryRemotePort(call.port, DiscPortNum, data);
        if (!IsAnswered(status)) return call.translate(status);
        CopyIdentity(data, *pDiscPortProperty);
        if (data.type == SD_PORT_TYPE_INITIATOR || data.type == SD_PORT_TYPE_TARGET) {
            pDiscPortProperty->PortType = data.type;
        }
        return SD_OK;
    });
}

SD_API SD_UINT32 SDGetDiscTargetProperty(int Device, SD_UINT16, SD_UINT32 DiscTargetNum, SD_UINT32,
                                         PDISCTARGETPROPERTY pDiscTargetProperty) {
    return Serve(__func__, Device, {.after = {{pDiscTargetProperty != nullptr}}}, [&](const SdCall& call) {
        cv_disc_target_op_data data{};
        const DriverStatus status = QueryRemotePort(call.port, DiscTargetNum, data);
        if (!IsAnswered(status)) return call.translate(status);
        if ((data.status & kTargetPresenceMask) == kTargetAbsent) return SD_ERR_DEVICE_NOT_FOUND;
        CopyIdentity(data, *pDiscTargetProperty);
        pDiscTargetProperty->PortType = static_cast<SD_UINT8>(data.type);
        return AddCongestion(call, data.wwpn, *pDiscTargetProperty);
    });
}

SD_API SD_UINT32 SDGetPortDatabase(int Device, SD_UINT16, PDEVICEINFO pDeviceInfo, SD_UINT32 DeviceInfoSize) {
    constexpr size_t kHeaderSize = offsetof(DEVICEINFO, EntryList);
    constexpr const char* kTooSmall = "): buffer too small.";
    return Serve(__func__, Device, {.after = {{pDeviceInfo != nullptr}}}, [&](const SdCall& call) {
        if (DeviceInfoSize < kHeaderSize) return call.fail(SD_ERR_BUFFER_TOO_SMALL, kTooSmall);
        // The summary is read in the call's own record, which is the allocation that can fail here.
        if (!HoldRecord(Callback::PortSummary)) return call.fail(SD_ERR_NO_MEMORY, "): port summary malloc failed.");
        const size_t room = (DeviceInfoSize - kHeaderSize) / sizeof(DEVICEINFOENTRY);
        const auto copy = [&](const cv_get_port_summary_data& summary) {
            pDeviceInfo->TotalDevices = summary.TotalDevices;
            pDeviceInfo->ReturnListEntryCount = CopyDevices(summary, Entries(pDeviceInfo->EntryList, room));
        };
        if (const SD_UINT32 failure = call.translate(ReadPortSummary(call.port, copy))) return failure;
        if (pDeviceInfo->ReturnListEntryCount == pDeviceInfo->TotalDevices) return SD_OK;
        return call.fail(SD_ERR_BUFFER_TOO_SMALL, kTooSmall);
    });
}

}  // namespace cvsdm
