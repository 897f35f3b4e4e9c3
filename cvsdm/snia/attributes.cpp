#include "cvsdm/snia/attributes.hpp"

#include <cvsdm/sd_constants.h>

#include "cvsdm/common/port_data.hpp"
#include "cvsdm/common/port_regions.hpp"
#include "cvsdm/driver/busy_retry.hpp"
#include "cvsdm/driver/flash.hpp"
#include "cvsdm/driver/nvram.hpp"
#include "cvsdm/driver/queries.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace cvsdm {
namespace {

using support::FieldText;
using support::Format;
using support::SetFieldText;

constexpr size_t kSerialNumberSize = 32;
constexpr size_t kMaxVpdText = 255;
constexpr HBA_UINT32 kMaxFrameSize = 2048;
constexpr ChipSet kChipsDescribedByVpd = kFcFlashLayoutChips | kChip8031;

// cv_hba_port::port_supported_fc4_types and port_active_fc4_types
constexpr uint8_t kFc4Scsi = 0x01;
constexpr uint8_t kFc4Ip = 0x02;

constexpr auto kPortStates = std::to_array<CodePair>({
    {kDriverPortOnline, HBA_PORTSTATE_ONLINE},
    {kDriverPortOffline, HBA_PORTSTATE_OFFLINE},
    {kDriverPortLinkDown, HBA_PORTSTATE_LINKDOWN},
});

// The standard's header names only the first speeds.
constexpr auto kPortSpeeds = std::to_array<CodePair>({
    {SD_SPEED_1GBIT, HBA_PORTSPEED_1GBIT},
    {SD_SPEED_2GBIT, HBA_PORTSPEED_2GBIT},
    {SD_SPEED_10GBIT, HBA_PORTSPEED_10GBIT},
    {SD_SPEED_4GBIT, 0x08},
    {SD_SPEED_8GBIT, 0x10},
    {SD_SPEED_16GBIT, 0x20},
    {SD_SPEED_32GBIT, 0x40},
    {SD_SPEED_64GBIT, 0x80},
});

/// Empty when it cannot be read.
Bytes ReadVpd(const Trace& trace, const cv_priv_db& port) {
    Bytes vpd;
    DriverStatus status = kDriverOk;
    if (port.isIn(kFlashLayoutChips)) {
        const ActiveCopy active = QueryActiveCopy(port);
        if (active.status != kDriverOk) {
            trace.error("): failed to get active regions. ret=", Hex{active.status});
            return {};
        }
        const uint32_t region = VpdRegion(port, active.copy);
        const auto range = FindRegion(port, region);
        if (!range) {
            trace.error("): No such Region=", Hex{region});
            return {};
        }
        if (!support::TryResize(vpd, std::min<uint64_t>(kVpdSize, range->size))) {
            trace.error("): mem alloc failed before read flash.");
            return {};
        }
        status = RetryWhileBusy([&] { return cvfcapi_read_flash(port, vpd, range->start); });
    } else {
        if (!support::TryResize(vpd, kVpdSize)) {
            trace.error("): mem alloc failed before get vpd.");
            return {};
        }
        uint32_t length = 0;
        status = RetryWhileBusy([&] { return cvfcapi_get_vpd(port, vpd, length); });
    }
    return trace.check(status, "): vmkMgmt failed. stat=") == kDriverOk ? vpd : Bytes();
}

/// Leaves `field` alone when the VPD has no such text.
void CopyVpdText(ByteView vpd, std::string_view tag, std::span<char> field) {
    std::array<char, kMaxVpdText> text{};
    if (cvfcapi_get_field_from_vpd(vpd, tag, text) == kDriverOk) SetFieldText(field, FieldText(text));
}

void cvfccapi_copy_hbanode_attributes(const cv_priv_db& port, const cv_hba_node& node,
                                      HBA_ADAPTERATTRIBUTES& attributes) {
    const std::string model = FieldText(node.model);
    SetFieldText(attributes.Manufacturer, FieldText(node.manufacturer));
    SetFieldText(std::span(attributes.SerialNumber).first(kSerialNumberSize), port.adapter().serial_num);
    SetFieldText(std::span(attributes.Model).first(node.model.size()), model);
    SetFieldText(attributes.ModelDescription, Format("Corvan %s", model.c_str()));
    CopyBytes(attributes.NodeWWN.wwn, port.wwnn);
    SetFieldText(attributes.NodeSymbolicName, Format("%s HBA Driver", model.c_str()));
    SetFieldText(attributes.HardwareVersion, "");
    SetFieldText(attributes.DriverVersion, Format("v.%s", FieldText(node.driver_version).c_str()));
    SetFieldText(attributes.OptionROMVersion, Format("v.%s", FieldText(node.running_bootcode_version).c_str()));
    SetFieldText(attributes.FirmwareVersion, Format("v.%s", FieldText(node.running_fw_version).c_str()));
    attributes.VendorSpecificID = 0;
    attributes.NumberOfPorts = 1;
    SetFieldText(attributes.DriverName, "cvnativefc");

    const Bytes vpd = ReadVpd(Trace(__func__, port), port);
    if (vpd.empty()) return;
    CopyVpdText(vpd, port.isIn(kFlashLayoutChips) ? "EC" : "MN", attributes.HardwareVersion);
    if (port.isIn(kChipsDescribedByVpd)) CopyVpdText(vpd, kVpdIdentifierTag, attributes.ModelDescription);
}

HBA_FC4TYPES Fc4Types(uint8_t driverTypes) {
    HBA_FC4TYPES types{};
    if (driverTypes & kFc4Scsi) types.bits[1] = kFc4Scsi;
    if (driverTypes & kFc4Ip) types.bits[0] = kFc4Ip;
    return types;
}

void cvfccapi_copy_hbaport_attributes(const cv_priv_db& port, const cv_hba_port& data, HBA_PORTATTRIBUTES& attributes) {
    CopyBytes(attributes.NodeWWN.wwn, port.wwnn);
    CopyBytes(attributes.PortWWN.wwn, data.wwpn);
    CopyBytes(MutableBytesOf(attributes.PortFcId), data.port_id);
    attributes.PortType = data.port_type == SD_PORT_TYPE_INITIATOR ? HBA_PORTTYPE_NPORT : HBA_PORTTYPE_NLPORT;
    attributes.PortState = Translate(kPortStates, data.port_state).value_or(HBA_PORTSTATE_UNKNOWN);
    attributes.PortSupportedClassofService = 0;
    attributes.PortSupportedFc4Types = Fc4Types(data.port_supported_fc4_types);
    attributes.PortActiveFc4Types = Fc4Types(data.port_active_fc4_types);
    attributes.PortSymbolicName[0] = '\0';
    const uint32_t unit = BytesOf(data.os_device_name).read<le32>().value();
    SetFieldText(attributes.OSDeviceName, Format("vmhba%d", static_cast<int>(unit)));
    attributes.PortSupportedSpeed = SupportedSpeedMask(port, data.port_supported_speed);
    attributes.PortSpeed = Translate(kPortSpeeds, data.port_speed).value_or(HBA_PORTSPEED_UNKNOWN);
    attributes.PortMaxFrameSize = kMaxFrameSize;
    attributes.FabricName = {};
    attributes.NumberofDiscoveredPorts = data.disc_port_cnt;
}

HBA_STATUS cvhba_GetDiscPortAttrByWWN(const HbaCall& call, const HBA_WWN& name, HBA_PORTATTRIBUTES& attributes) {
    cv_hba_port own{};
    const DriverStatus queried = cvfcapi_query_hbaport(call.port, own);
    if (!IsAnswered(queried)) return call.failure(queried, "): query hba port failed. status=");
    for (uint16_t index = 0; index < own.disc_port_cnt; ++index) {
        cv_disc_port_op_data remote{};
        const DriverStatus status = cvfcapi_query_discport(call.port, index, remote);
        if (!IsAnswered(status)) return call.failure(status, "): query disc port failed. status=");
        if (std::ranges::equal(remote.wwpn, name.wwn)) {
            cvfccapi_copy_discport_attributes(remote, attributes);
            return HBA_STATUS_OK;
        }
    }
    call.dump(kDebugError, "): got invalid WWN=", name.wwn);
    return HBA_STATUS_ERROR_ILLEGAL_WWN;
}

}  // namespace

void cvfccapi_copy_discport_attributes(const cv_disc_port_op_data& data, HBA_PORTATTRIBUTES& attributes) {
    CopyBytes(attributes.NodeWWN.wwn, data.wwnn);
    CopyBytes(attributes.PortWWN.wwn, data.wwpn);
    CopyBytes(MutableBytesOf(attributes.PortFcId), data.id);
    attributes.PortType = HBA_PORTTYPE_UNKNOWN;
    attributes.PortState = HBA_PORTSTATE_UNKNOWN;
    attributes.PortSupportedClassofService = 0;
    attributes.PortSupportedFc4Types = attributes.PortActiveFc4Types = {};
    attributes.PortSymbolicName[0] = '\0';
    attributes.PortSupportedSpeed = HBA_PORTSPEED_UNKNOWN;
    attributes.PortSpeed = HBA_PORTSPEED_1GBIT;
    attributes.PortMaxFrameSize = kMaxFrameSize;
    attributes.FabricName.wwn[0] = 0;
    attributes.NumberofDiscoveredPorts = 0;
}

HBA_STATUS QueryFailure(const HbaCall& call, DriverStatus status, const QueryTexts& texts) {
    if (status == kDriverBusy && texts.busy) return call.fail(HBA_STATUS_ERROR_BUSY, texts.busy);
    return call.failure(status, texts.failed);
}

HBA_STATUS GetAdapterAttributes(const HbaCall& call, HBA_ADAPTERATTRIBUTES& attributes, const QueryTexts& texts) {
    cv_hba_node node{};
    const DriverStatus status = cvfcapi_query_hbanode(call.port, node);
    if (!IsAnswered(status)) return QueryFailure(call, status, texts);
    CompleteFlashVersions(call.port, node);
    cvfccapi_copy_hbanode_attributes(call.port, node, attributes);
    return HBA_STATUS_OK;
}

HBA_STATUS GetPortAttributes(const HbaCall& call, HBA_PORTATTRIBUTES& attributes, const QueryTexts& texts) {
    cv_hba_port data{};
    const DriverStatus status = cvfcapi_query_hbaport(call.port, data);
    if (!IsAnswered(status)) return QueryFailure(call, status, texts);
    cvfccapi_copy_hbaport_attributes(call.port, data, attributes);
    return HBA_STATUS_OK;
}

SD_API HBA_STATUS cvhba_GetAdapterAttributes(HBA_HANDLE handle, HBA_ADAPTERATTRIBUTES* attributes) {
    return Handle(__func__, handle, {.after = {{attributes != nullptr}}}, [&](const HbaCall& call) {
        return GetAdapterAttributes(call, *attributes, {"): query hba node failed. stat="});
    });
}

SD_API HBA_STATUS cvhba_GetAdapterPortAttributes(HBA_HANDLE handle, HBA_UINT32, HBA_PORTATTRIBUTES* attributes) {
    return Handle(__func__, handle, {.after = {{attributes != nullptr}}}, [&](const HbaCall& call) {
        return GetPortAttributes(call, *attributes, {"): query hba port failed. stat="});
    });
}

SD_API HBA_STATUS cvhba_GetDiscoveredPortAttributes(HBA_HANDLE handle, HBA_UINT32, HBA_UINT32 discoveredportindex,
                                                    HBA_PORTATTRIBUTES* attributes) {
    return Handle(__func__, handle, {.after = {{attributes != nullptr}}}, [&](const HbaCall& call) -> HBA_STATUS {
        cv_disc_port_op_data data{};
        const DriverStatus status = QueryRemotePort(call.port, discoveredportindex, data);
        if (!IsAnswered(status)) return call.failure(status, "): query disc port failed. stat=");
        cvfccapi_copy_discport_attributes(data, *attributes);
        return HBA_STATUS_OK;
    });
}

SD_API HBA_STATUS cvhba_GetPortAttributesByWWN(HBA_HANDLE handle, HBA_WWN PortWWN, HBA_PORTATTRIBUTES* attributes) {
    return Handle(__func__, handle, {.after = {{attributes != nullptr}}}, [&](const HbaCall& call) {
        if (IsOwnName(call.port, PortWWN)) {
            call.info("): going to get adapter port attributes.");
            return cvhba_GetAdapterPortAttributes(handle, 0, attributes);
        }
        call.dump(kDebugInfo, "): going to check target ports. WWN=", PortWWN.wwn);
        return cvhba_GetDiscPortAttrByWWN(call, PortWWN, *attributes);
    });
}

}  // namespace cvsdm
