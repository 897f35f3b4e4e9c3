// What a port says about itself: chip, node, port, driver and firmware.
#include "cvsdm/common/port_data.hpp"
#include "cvsdm/driver/call_records.hpp"
#include "cvsdm/driver/qos.hpp"
#include "cvsdm/driver/queries.hpp"
#include "cvsdm/driver/versions.hpp"
#include "cvsdm/sd/frame.hpp"
#include "support/text.hpp"

namespace cvsdm {
namespace {

constexpr const char* kNoExtensionRecord = "): ex mem alloc failed.";

using support::FieldText;
using support::SetFieldText;

constexpr unsigned kFunctionsPerPciDevice = 8;
constexpr size_t kModelFieldSize = 16;
constexpr size_t kFirmwareVersionBytes = 3;

constexpr auto kPortStates = std::to_array<CodePair>({
    {kDriverPortOnline, SD_PORT_STATE_ONLINE},
    {kDriverPortOffline, SD_PORT_STATE_OFFLINE},
    {kDriverPortLinkDown, SD_PORT_STATE_LINK_DOWN},
});

constexpr auto kConnectionModes = std::to_array<CodePair>({
    {kTopologyLoop, SD_CONNECTION_LOOP},
    {kTopologyPointToPoint, SD_CONNECTION_POINT_TO_POINT},
    {kTopologyFabricLoop, SD_CONNECTION_LOOP},
    {kTopologyFabric, SD_CONNECTION_POINT_TO_POINT},
});

void CopyChip(const cv_hw_info& adapter, CHIPPROPERTY& chip) {
    chip.VendorID = adapter.vendor_id;
    chip.DeviceID = adapter.device_id;
    chip.SubVendorID = adapter.sub_vendor_id;
    chip.SubSystemID = adapter.sub_system_id;
    chip.PciBusNumber = adapter.pci_bus_num;
    chip.PciSlotNumber = adapter.pci_dev_num * kFunctionsPerPciDevice + adapter.pci_func_num;
    chip.IoAddress = chip.IoAddressLength = chip.MemoryAddress = chip.MemoryAddressLength = 0;
    chip.ChipType = adapter.chip_revision;
    chip.InterruptLevel = 0;
    std::ranges::fill(chip.OutMbx, 0);
    chip.DomainNr = adapter.pci_domain_num;
    chip.PcieLinkCap = adapter.pcie_link_cap;
    chip.PcieLinkStat = adapter.pcie_link_stat;
    chip.PortNumber = adapter.port_num;
}

void CopyNode(const cv_priv_db& port, const cv_hba_node& node, DEVICENODEPROPERTY& property) {
    CopyBytes(property.WWN, port.wwnn);
    // Each text keeps as much as its field holds less one byte, and always ends in a NUL: a caller that reads the
    // field as a C string never runs past it, whatever the driver sent.
    SetFieldText(property.Manufacturer, FieldText(node.manufacturer));
    SetFieldText(std::span(property.Model).first(kModelFieldSize), FieldText(node.model));
    SetFieldText(property.SerialNumber, port.adapter().serial_num);
    SetFieldText(property.DriverVersion, FieldText(node.driver_version));
    SetFieldText(property.FirmwareVersion, FieldText(node.running_fw_version));
    SetFieldText(property.OptionRomVersion, FieldText(node.running_bootcode_version));
    property.NumberOfPorts = node.interface_type == kInterfacePhysical ? 1 : node.port_count.value();
    property.InterfaceType = node.interface_type;
    property.DriverAttributes = property.FirmwareAttributes = 0;
    CopyBytes(property.BIFwVersion, node.flash_fw_version);
    CopyBytes(property.BIEfiVersion, node.flash_efi_version);
    CopyBytes(property.BIFCodeVersion, node.flash_fcode_version);
    property.BIValid |= SD_BI_VALID_FIRMWARE | SD_BI_VALID_EFI | SD_BI_VALID_FCODE;
}

SD_UINT32 AddManagementVersions(const SdCall& call, DEVICENODEPROPERTY& property) {
    if (!HoldRecord(Callback::HbaNodeEx)) return call.fail(SD_ERR_NO_MEMORY, kNoExtensionRecord);
    cv_hba_node_ex node{};
    const DriverStatus status = cvfcapi_query_hbanode_ex(call.port, node);
    if (status != kDriverOk) return call.translate(status, "): query hba node ex failed, status=");
    CopyBytes(property.MpiFwVersion, node.mpi_version);
    CopyBytes(property.PepFwVersion, node.pep_version);
    cvfcapi_get_flash_mpi_pep_versions(call.port, property.BIMpiFwVersion, property.BIPepFwVersion);
    property.BIValid |= SD_BI_VALID_MPI | SD_BI_VALID_PEP;
    return SD_OK;
}

void CopyPort(const cv_priv_db& port, const cv_hba_port& data, DEVICEPORTPROPERTY& property) {
    CopyBytes(property.WWN, data.wwpn);
    CopyBytes(property.PortID, ByteView(data.port_id).clamp(1));
    if (data.port_type == SD_PORT_TYPE_INITIATOR || data.port_type == SD_PORT_TYPE_TARGET) {
        property.PortType = data.port_type;
    }
    property.PortState = Translate(kPortStates, data.port_state).value_or(SD_PORT_STATE_OFFLINE);
    if (const auto mode = Translate(kConnectionModes, data.topology)) property.ConnectionMode = *mode;
    property.DiscPortCount = data.disc_port_cnt;
    property.DiscTargetCount = data.disc_tgt_cnt;
    property.PortSpeed = data.port_speed;
    property.LinkState2 = data.link_state2;
    property.LinkState3 = data.link_state3;
    property.SupportedSpeed = SupportedSpeedMask(port, data.port_supported_speed);
}

// Best effort: a failed query gives zeros.
void AddCongestion(const SdCall& call, DEVICEPORTPROPERTY& property) {
    if (HasCongestionData(call.port, kFeatureCongestion)) {
        cv_scm_port scm{};
        call.check(cvfcapi_get_port_scm(call.port, scm), "): get port scm failed, status=");
        property.ScmCurrentEvents = scm.current_events;
        property.ScmLinkEventType = scm.link_integrity.event_type;
        property.ScmLinkEventThreshold = scm.link_integrity.event_threshold;
        property.ScmDeliveryReason = scm.delivery.delivery_reason;
        property.ScmCongestionEventType = scm.congestion.event_type;
        property.ScmCongestionEventPeriod = scm.congestion.event_period;
        property.ScmCongestionSeverity = scm.congestion.severity;
        property.ScmFabricConnectionFlags = scm.scm_fabric_connection_flags;
    }
    if (HasCongestionData(call.port, kFeatureCongestionV2)) {
        cv_scm_port_v2 scm{};
        call.check(cvfcapi_get_port_scm_v2(call.port, scm), "): get port scm v2 failed, status=");
        property.ScmFabricConnectionFlags = scm.scm_fabric_connection_flags;
        property.ScmCurrentState = scm.current_state;
        property.ScmSecsSinceLastEvent = scm.secs_since_last_event;
    }
}

void CopyDriver(const cv_query_driver_data& driver, DRIVERPROPERTY& property) {
    // At most 31 characters and a NUL, so that the version always reads as a C string.
    SetFieldText(property.Version, FieldText(driver.Version));
    property.NumberOfBus = driver.NumOfBus;
    property.TargetsPerBus = driver.TargetsPerBus;
    property.LunsPerTarget = driver.LunsPerTarget;
    property.MaximumTransferLen = driver.MaxTransferLen;
    property.MaximumDataSegments = driver.MaxDataSegments;
    property.DmaBitAddresses = driver.DmaBitAddresses;
    property.IoMapType = driver.IoMapType;
    property.Attributes = driver.Attrib;
    std::ranges::copy(driver.InternalFlags, property.InternalFlags);
}

}  // namespace

SD_API SD_UINT32 SDGetHbaDeviceChipProperty(int Device, PCHIPPROPERTY pChipProperty) {
    return Serve(__func__, Device, {.after = {{pChipProperty != nullptr}}}, [&](const SdCall& call) {
        CopyChip(call.port.adapter(), *pChipProperty);
        return SD_OK;
    });
}

SD_API SD_UINT32 SDGetHbaDeviceNodeProperty(int Device, PDEVICENODEPROPERTY phba_node_user) {
    const SdRules rules{.badHandle = SD_ERR_INVALID_HANDLE, .after = {{phba_node_user != nullptr}}};
    return Serve(__func__, Device, rules, [&](const SdCall& call) {
        cv_hba_node node{};
        if (const SD_UINT32 failure = call.translate(cvfcapi_query_hbanode(call.port, node))) return failure;
        CompleteFlashVersions(call.port, node);
        CopyNode(call.port, node, *phba_node_user);
        return call.port.isIn(kCurrentChips) ? AddManagementVersions(call, *phba_node_user) : SD_OK;
    });
}

SD_API SD_UINT32 SDGetHbaDevicePortProperty(int Device, SD_UINT16, PDEVICEPORTPROPERTY phba_port_user) {
    const SdRules rules{.badHandle = SD_ERR_INVALID_HANDLE, .after = {{phba_port_user != nullptr}}};
    return Serve(__func__, Device, rules, [&](const SdCall& call) {
        cv_hba_port data{};
        if (const SD_UINT32 failure = call.translateAnswer(cvfcapi_query_hbaport(call.port, data))) return failure;
        CopyPort(call.port, data, *phba_port_user);

        if (!HoldRecord(Callback::HbaPortEx)) return call.fail(SD_ERR_NO_MEMORY, kNoExtensionRecord);
        cv_hba_port_ex more{};
        if (const SD_UINT32 failure = call.translateAnswer(cvfcapi_query_hbaport_ex(call.port, more))) return failure;
        phba_port_user->LinkState1 = more.link_state1;
        phba_port_user->LinkState6 = more.link_state6;

        AddCongestion(call, *phba_port_user);
        return SD_OK;
    });
}

SD_API SD_UINT32 SDGetHbaDeviceDriverProperty(int Device, PDRIVERPROPERTY pDriverProperty) {
    return Serve(__func__, Device, {.after = {{pDriverProperty != nullptr}}}, [&](const SdCall& call) {
        cv_query_driver_data driver{};
        if (const SD_UINT32 failure = call.translate(cvfcapi_query_driver(call.port, driver))) return failure;
        CopyDriver(driver, *pDriverProperty);
        return SD_OK;
    });
}

SD_API SD_UINT32 SDGetHbaDeviceFirmwareProperty(int Device, PFIRMWAREPROPERTY pFWProperty) {
    return Serve(__func__, Device, {.after = {{pFWProperty != nullptr}}}, [&](const SdCall& call) {
        cv_query_fw_data firmware{};
        if (const SD_UINT32 failure = call.translate(cvfcapi_query_fw(call.port, firmware))) return failure;
        CopyBytes(pFWProperty->Version, BytesOf(firmware.Version).first(kFirmwareVersionBytes));
        const uint64_t attributes = call.port.adapter().running_fw_attributes;
        pFWProperty->Attributes = static_cast<SD_UINT32>(attributes);
        pFWProperty->AttributesExtended = static_cast<SD_UINT32>(attributes >> 32);
        return SD_OK;
    });
}

}  // namespace cvsdm
