// The callbacks that describe ports, adapters, remote ports and the driver.
#include <algorithm>

#include "platform/sim/driver/call.hpp"
#include "support/text.hpp"

namespace cvsim {
namespace {

using namespace cvsdm;
using support::Format;
using support::SetFieldText;

constexpr uint16_t kPortTypeNPort = 1;
constexpr uint16_t kPortTypeLoopPort = 2;
constexpr uint16_t kPortOnline = 0;
constexpr uint16_t kPortLinkDown = 2;
constexpr uint8_t kFc4Scsi = 0x01;

// `type` and `status` of a remote port.
constexpr uint16_t kRemoteNvme = 1;
constexpr uint16_t kRemoteScsi = 2;
constexpr uint16_t kRemoteOnFabric = 8;
constexpr uint16_t kRemoteOnline = 0;
constexpr uint16_t kRemoteGone = 1;

constexpr uint32_t kConvergedSpeed = 10;

/// An adapter also runs at half and at a quarter of its top speed.
uint32_t SupportedSpeeds(const Adapter& adapter) {
    const uint32_t top = adapter.maxSpeed;
    return top == kConvergedSpeed ? SpeedCode(top) : SpeedCode(top) | SpeedCode(top / 2) | SpeedCode(top / 4);
}

/// `link_state2`: which transceiver is plugged in.
uint16_t TransceiverState(const Call& call) {
    constexpr uint16_t kNotApplicable = 0;
    constexpr uint16_t kAbsent = 1;
    constexpr std::array<std::pair<uint32_t, uint16_t>, 5> kBySpeed{{{4, 2}, {8, 3}, {16, 7}, {32, 8}, {64, 9}}};
    if (!call.port().transceiver.present) return call.isLinkUp() ? kNotApplicable : kAbsent;
    for (const auto& [speed, state] : kBySpeed) {
        if (speed == call.adapter().maxSpeed) return state;
    }
    return kNotApplicable;
}

std::string FirmwareText(const Version& version) { return Format("%d.%02d.%02d", version[0], version[1], version[2]); }

uint16_t LoopIdOf(const Login& login) { return login.targetId + 1; }

template <typename Request>
Status DescribeRemotePort(const Call& call, Request& request) {
    if (request.inst >= call.loginCount()) return Status::DeviceNotFound;
    const Login login = call.login(request.inst);
    auto& data = request.data;
    data.wwnn = login.target.wwnn.bytes;
    data.wwpn = login.target.wwpn.bytes;
    data.id = AddressBytes(login.target.portId);
    data.type = login.target.nvme ? kRemoteNvme : kRemoteScsi;
    data.status = login.target.online ? kRemoteOnline : kRemoteGone;
    data.target_id = login.targetId;
    data.loop_id = LoopIdOf(login);
    return Status::Ok;
}

void DescribeLuns(const Login& login, TGT_LUN_DATA_ENTRY& entry) {
    constexpr uint8_t kLunEnabled = 0x80;
    const Target& target = login.target;
    entry = {.NodeName = target.wwnn.bytes,
             .PortName = target.wwpn.bytes,
             .LunCount = static_cast<uint16_t>(target.lunCount()),
             .TargetId = static_cast<uint8_t>(login.targetId),
             .DevType = kRemoteScsi | kRemoteOnFabric,
             .LoopId = static_cast<uint8_t>(LoopIdOf(login)),
             .PortId = AddressBytes(target.portId)};
    for (const LunRange& range : target.luns) {
        std::ranges::fill(MutableByteView(entry.Data).clamp(range.first, range.count), kLunEnabled);
    }
}

uint32_t LockFlags(bool locked) {
    constexpr uint32_t kGlobalIsValid = 0x01000000;
    constexpr uint32_t kGlobal = 0x1;
    return kGlobalIsValid | (locked ? kGlobal : 0);
}

}  // namespace

Status ServeHbaCount(const Call& call, cv_hba_cnt_cb& request) {
    request.hba_cnt = call.description().ports.size();
    return Status::Ok;
}

Status ServeHostNo(const Call& call, cv_host_no_cb& request) {
    if (request.inst >= call.description().ports.size()) return Status::DeviceNotFound;
    request.host_no = kFirstHostNumber + request.inst;
    return Status::Ok;
}

Status ServeHbaNode(const Call& call, cv_hba_node_cb& request) {
    constexpr uint32_t kFirmwareEfiAndFcode = 0x7;
    const Port& port = call.port();
    const Flash& flash = call.flash();
    cv_hba_node& node = request.data;
    node.wwnn = port.wwnn.bytes;
    node.port_count = port.isVirtual() ? port.virtualId : static_cast<uint16_t>(call.adapter().ports.size());
    node.interface_type = port.isVirtual() ? kInterfaceVirtual : kInterfacePhysical;
    node.flash_versions_valid = kFirmwareEfiAndFcode;
    node.flash_fw_version = flash.versions().firmware;
    const BootCodeVersions bootCode = flash.bootCodeVersions();
    node.flash_bios_version = bootCode.bios;
    node.flash_fcode_version = bootCode.fcode;
    node.flash_efi_version = bootCode.efi;
    SetFieldText(node.manufacturer, "Corvan Corporation");
    SetFieldText(node.model, call.adapter().model);
    SetFieldText(node.serial_num, call.adapter().serial);
    SetFieldText(node.driver_version, call.description().driver.version);
    SetFieldText(node.running_fw_version, FirmwareText(call.physicalState().running.firmware));
    SetFieldText(node.running_bootcode_version,
                 Format("%d.%02d", node.flash_bios_version[0], node.flash_bios_version[1]));
    return Status::Ok;
}

Status ServeHbaNodeEx(const Call& call, cv_hba_node_ex_cb& request) {
    request.data.mpi_version = call.physicalState().running.mpi;
    request.data.pep_version = call.physicalState().running.pep;
    return Status::Ok;
}

Status ServeHbaPort(const Call& call, cv_hba_port_cb& request) {
    const Port& port = call.port();
    const bool up = call.isLinkUp();
    const bool loop = port.topology == Topology::Loop || port.topology == Topology::FabricLoop;
    const auto remotePorts = static_cast<uint16_t>(call.loginCount());
    request.data = {.wwpn = port.wwpn.bytes,
                    .port_id = AddressBytes(up ? port.portId : 0),
                    .port_type = loop ? kPortTypeLoopPort : kPortTypeNPort,
                    .port_state = up ? kPortOnline : kPortLinkDown,
                    .topology = static_cast<uint16_t>(port.topology),
                    .disc_port_cnt = remotePorts,
                    .disc_tgt_cnt = remotePorts,
                    .port_supported_fc4_types = kFc4Scsi,
                    .port_active_fc4_types = kFc4Scsi,
                    .port_supported_speed = SupportedSpeeds(call.adapter()),
                    .port_speed = up ? SpeedCode(port.speed) : 0,
                    .link_state2 = TransceiverState(call)};
    support::MutableByteView(request.data.os_device_name).write(0, support::le32{port.hostAdapter});
    if (call.isOnFabric()) request.data.fabric_name = call.description().fabric.switches.front().name.bytes;
    return Status::Ok;
}

Status ServeHbaPortEx(const Call& /*call*/, cv_hba_port_ex_cb& request) {
    request.data = {};
    return Status::Ok;
}

Status ServeHbaChip(const Call& call, cv_hba_chip_cb& request) {
    constexpr uint16_t kPcieGeneration3By8 = 0x83;
    const Adapter& adapter = call.adapter();
    request.data = {.vendor_id = adapter.vendorId,
                    .device_id = adapter.deviceId,
                    .sub_vendor_id = adapter.subsystemVendorId,
                    .sub_system_id = adapter.subsystemId,
                    .pci_bus_num = adapter.bus,
                    .pci_dev_func = call.port().function,
                    .chip_revision = adapter.chipRevision,
                    .pcie_link_cap = kPcieGeneration3By8,
                    .pcie_link_stat = kPcieGeneration3By8,
                    .flash_block_size = kFlashBlockSize,
                    .port_num = call.port().number};
    return Status::Ok;
}

Status ServeQueryDriver(const Call& call, cv_query_driver_cb& request) {
    const DriverSettings& driver = call.description().driver;
    request.data = {.NumOfBus = 1,
                    .TargetsPerBus = kMaxTargets,
                    .LunsPerTarget = driver.lunsPerTarget,
                    .MaxTransferLen = kFlashChunkSize,
                    .MaxDataSegments = 1024,
                    .DmaBitAddresses = 64,
                    .Attrib = driver.attributes};
    SetFieldText(request.data.Version, driver.version);
    return Status::Ok;
}

Status ServeQueryFw(const Call& call, cv_query_fw_cb& request) {
    const FlashVersions& running = call.physicalState().running;
    request.data = {.Attrib = static_cast<uint32_t>(running.firmwareAttributes)};
    std::ranges::copy(running.firmware, request.data.Version.begin());
    return Status::Ok;
}

Status ServeDiscPort(const Call& call, cv_disc_port_op_cb& request) { return DescribeRemotePort(call, request); }

Status ServeDiscTarget(const Call& call, cv_disc_target_op_cb& request) {
    const Status status = DescribeRemotePort(call, request);
    if (status == Status::Ok)
        request.data.lun_count = static_cast<uint16_t>(call.login(request.inst).target.lunCount());
    return status;
}

Status ServePortSummary(const Call& call, cv_get_port_summary_cb& request) {
    const auto count = static_cast<uint32_t>(call.loginCount());
    for (uint32_t position = 0; position < count; ++position) {
        const Login login = call.login(position);
        const Octets<4> address = AddressBytes(login.target.portId);
        const EXT_DEVICEDATAENTRY entry{.NodeWWN = login.target.wwnn.bytes,
                                        .PortWWN = login.target.wwpn.bytes,
                                        .PortID = {address[1], address[2], address[3]},
                                        .TargetAddress = {.Target = login.targetId},
                                        .DeviceFlags = login.target.nvme ? kDeviceFlagNvme : 0,
                                        .LoopID = LoopIdOf(login)};
        MutableByteView(request.data.response_buffer).write(position * sizeof entry, entry);
    }
    request.data.TotalDevices = count;
    request.data.ReturnListEntryCount = count;
    request.data.response_length = static_cast<uint32_t>(count * sizeof(EXT_DEVICEDATAENTRY));
    return Status::Ok;
}

Status ServeLunDataList(const Call& call, cv_get_lun_by_q_cb& request) {
    auto& list = *reinterpret_cast<TGT_LUN_DATA_LIST*>(request.data.response_buffer.data());
    uint16_t count = 0;
    for (size_t position = 0; position < call.loginCount() && count < kLunListMaxTargets; ++position) {
        const Login login = call.login(position);
        if (login.target.online && !login.target.nvme) DescribeLuns(login, list.DataEntry[count++]);
    }
    list.EntryCount = count;
    const auto length =
        static_cast<uint32_t>(offsetof(TGT_LUN_DATA_LIST, DataEntry) + count * sizeof(TGT_LUN_DATA_ENTRY));
    const bool fits = length <= request.data.response_length;
    request.data.response_length = length;
    return fits ? Status::Ok : Status::BufferTooSmall;
}

Status ServeWwpnToScsiAddr(const Call& call, cv_wwpn_to_scsiaddr_cb& request) {
    const std::optional<Login> login = call.findLogin(request.wwpn);
    if (!login) return Status::DeviceNotFound;
    request.scsi_addr = {.Target = login->targetId};
    return Status::Ok;
}

Status ServePortParam(const Call& call, cv_update_port_param_cb& request) {
    const std::optional<Login> login = call.findLogin(request.data.FCScsiAddr.WWPN);
    if (!login) return Status::DeviceNotFound;
    uint16_t& speedCode = call.state().logins[login->index].speedCode;
    if (request.data.Mode != 0) {
        if (request.data.Speed > SpeedCode(call.adapter().maxSpeed)) return Status::MailboxFailed;
        speedCode = request.data.Speed;
    }
    request.data.Speed = speedCode != 0 ? speedCode : static_cast<uint16_t>(SpeedCode(call.port().speed));
    return Status::Ok;
}

Status ServeLockdownInfo(const Call& call, cv_lockdown_info_cb& request) {
    constexpr uint32_t kAllThreeLocks = 0x7;
    const Lockdown& lockdown = call.adapter().lockdown;
    request.data = {.signature = {'L', 'O', 'C', 'K'},
                    .mpi_fw_lockdown = {LockFlags(lockdown.configuration), LockFlags(lockdown.firmwareUpdate),
                                        LockFlags(lockdown.management), kAllThreeLocks},
                    .hcp_fw_lockdown = 1};
    return Status::Ok;
}

Status ServeSecurePortInfo(const Call& call, cv_secure_port_info_cb& request) {
    constexpr uint8_t kTarget = 1;
    constexpr uint8_t kGood = 1;
    constexpr uint8_t kRekeying = 1;
    constexpr uint8_t kRekeyByTime = 1;
    uint8_t count = 0;
    for (size_t position = 0; position < call.loginCount() && count < request.data.request.num_ports; ++position) {
        const Target& target = call.login(position).target;
        if (!target.secured) continue;
        const cv_app_pinfo entry{
            AddressBytes(target.portId), target.wwpn.bytes, kTarget, kGood, kRekeying, kRekeyByTime,
            /*rekey_count=*/2,
            /*rekey_config_value=*/3600,
            /*rekey_consumed_value=*/120};
        MutableByteView(request.data.buffer).write(count++ * sizeof entry, entry);
    }
    request.data.reply.port_count = count;
    return Status::Ok;
}

}  // namespace cvsim
