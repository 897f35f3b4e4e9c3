// Records of the callbacks that describe ports, adapters, remote ports and the driver.
#pragma once

#include "cvsdm/driver/records_common.hpp"

namespace cvsdm {

/// `cv_hba_node::interface_type`.
inline constexpr std::uint16_t kInterfacePhysical = 1;
inline constexpr std::uint16_t kInterfaceVirtual = 3;

/// `EXT_DEVICEDATAENTRY::DeviceFlags`: the remote port speaks NVMe.
inline constexpr std::uint32_t kDeviceFlagNvme = 0x800;

/// `cv_flash_update_caps_cb::sub_code`.
inline constexpr std::uint32_t kFlashCapsGet = 1;
inline constexpr std::uint32_t kFlashCapsSet = 2;

/// Number of ports that the driver serves.
struct cv_hba_cnt_cb {
    le64 hba_cnt;
    le32 status;
};
static_assert(sizeof(cv_hba_cnt_cb) == 12);
static_assert(offsetof(cv_hba_cnt_cb, status) == 8);

/// Host number of the port at enumeration index `inst`.
struct cv_host_no_cb {
    le64 inst;
    le64 host_no;
    le32 status;
};
static_assert(sizeof(cv_host_no_cb) == 20);
static_assert(offsetof(cv_host_no_cb, host_no) == 8 && offsetof(cv_host_no_cb, status) == 16);

struct cv_hba_node {
    WireName wwnn;
    std::array<char, 128> manufacturer;
    std::array<char, 128> model;
    std::array<char, 128> serial_num;
    std::array<char, 128> driver_version;
    std::array<char, 128> running_fw_version;
    std::array<char, 128> running_bootcode_version;
    le16 port_count;
    le16 interface_type;
    le32 flash_versions_valid;
    Octets<4> flash_fw_version;
    Octets<4> flash_bios_version;
    Octets<4> flash_fcode_version;
    Octets<4> flash_efi_version;
};
static_assert(sizeof(cv_hba_node) == 800);
static_assert(offsetof(cv_hba_node, manufacturer) == 8 && offsetof(cv_hba_node, model) == 136 &&
              offsetof(cv_hba_node, serial_num) == 264 && offsetof(cv_hba_node, driver_version) == 392 &&
              offsetof(cv_hba_node, running_fw_version) == 520 &&
              offsetof(cv_hba_node, running_bootcode_version) == 648 && offsetof(cv_hba_node, port_count) == 776 &&
              offsetof(cv_hba_node, interface_type) == 778 && offsetof(cv_hba_node, flash_versions_valid) == 780 &&
              offsetof(cv_hba_node, flash_fw_version) == 784 && offsetof(cv_hba_node, flash_bios_version) == 788 &&
              offsetof(cv_hba_node, flash_fcode_version) == 792 && offsetof(cv_hba_node, flash_efi_version) == 796);

struct cv_hba_node_cb {
    le64 host_no;
    cv_hba_node data;
    le32 status;
};
static_assert(sizeof(cv_hba_node_cb) == 812);
static_assert(offsetof(cv_hba_node_cb, data) == 8 && offsetof(cv_hba_node_cb, status) == 808);

struct cv_hba_port {
    WireName wwpn;
    Octets<4> port_id;  ///< bytes 1 to 3 hold the address
    le16 port_type;
    le16 port_state;
    le16 topology;
    le16 disc_port_cnt;
    le16 disc_tgt_cnt;
    le16 disc_port_name_type;
    std::uint8_t port_supported_fc4_types;
    std::uint8_t port_active_fc4_types;
    WireName fabric_name;
    le32 port_supported_speed;
    le32 port_speed;
    Octets<4> os_device_name;
    le16 link_state2;
    le16 link_state3;
};
static_assert(sizeof(cv_hba_port) == 50);
static_assert(offsetof(cv_hba_port, port_id) == 8 && offsetof(cv_hba_port, port_type) == 12 &&
              offsetof(cv_hba_port, port_state) == 14 && offsetof(cv_hba_port, topology) == 16 &&
              offsetof(cv_hba_port, disc_port_cnt) == 18 && offsetof(cv_hba_port, disc_tgt_cnt) == 20 &&
              offsetof(cv_hba_port, disc_port_name_type) == 22 &&
              offsetof(cv_hba_port, port_supported_fc4_types) == 24 &&
              offsetof(cv_hba_port, port_active_fc4_types) == 25 && offsetof(cv_hba_port, fabric_name) == 26 &&
              offsetof(cv_hba_port, port_supported_speed) == 34 && offsetof(cv_hba_port, port_speed) == 38 &&
              offsetof(cv_hba_port, os_device_name) == 42 && offsetof(cv_hba_port, link_state2) == 46 &&
              offsetof(cv_hba_port, link_state3) == 48);

struct cv_hba_port_cb {
    le64 host_no;
    cv_hba_port data;
    le32 status;
};
static_assert(sizeof(cv_hba_port_cb) == 62);
static_assert(offsetof(cv_hba_port_cb, data) == 8 && offsetof(cv_hba_port_cb, status) == 58);

struct cv_hba_chip {
    le16 vendor_id;
    le16 device_id;
    le16 sub_vendor_id;
    le16 sub_system_id;
    le16 pci_domain_num;
    le16 pci_bus_num;
    le16 pci_slot_num;
    le16 pci_dev_func;  ///< device in bits 3 to 7, function in bits 0 to 2
    le32 io_addr;
    le32 io_addr_len;
    le32 mem_addr;
    le32 mem_addr_len;
    le16 chip_revision;
    le16 interrupt_level;
    le32 pcie_link_cap;
    le16 pcie_link_stat;
    le32 flash_block_size;
    le32 port_num;  ///< counts from 1
    Octets<14> reserved;
};
static_assert(sizeof(cv_hba_chip) == 64);
static_assert(offsetof(cv_hba_chip, device_id) == 2 && offsetof(cv_hba_chip, sub_vendor_id) == 4 &&
              offsetof(cv_hba_chip, sub_system_id) == 6 && offsetof(cv_hba_chip, pci_domain_num) == 8 &&
              offsetof(cv_hba_chip, pci_bus_num) == 10 && offsetof(cv_hba_chip, pci_slot_num) == 12 &&
              offsetof(cv_hba_chip, pci_dev_func) == 14 && offsetof(cv_hba_chip, io_addr) == 16 &&
              offsetof(cv_hba_chip, io_addr_len) == 20 && offsetof(cv_hba_chip, mem_addr) == 24 &&
              offsetof(cv_hba_chip, mem_addr_len) == 28 && offsetof(cv_hba_chip, chip_revision) == 32 &&
              offsetof(cv_hba_chip, interrupt_level) == 34 && offsetof(cv_hba_chip, pcie_link_cap) == 36 &&
              offsetof(cv_hba_chip, pcie_link_stat) == 40 && offsetof(cv_hba_chip, flash_block_size) == 42 &&
              offsetof(cv_hba_chip, port_num) == 46 && offsetof(cv_hba_chip, reserved) == 50);

struct cv_hba_chip_cb {
    le64 host_no;
    cv_hba_chip data;
    le32 status;
};
static_assert(sizeof(cv_hba_chip_cb) == 76);
static_assert(offsetof(cv_hba_chip_cb, data) == 8 && offsetof(cv_hba_chip_cb, status) == 72);

struct cv_hba_port_ex {
    le16 link_state1;
    le16 link_state6;
    std::array<le32, 15> reserved;
};
static_assert(sizeof(cv_hba_port_ex) == 64);
static_assert(offsetof(cv_hba_port_ex, link_state6) == 2 && offsetof(cv_hba_port_ex, reserved) == 4);

struct cv_hba_port_ex_cb {
    le64 host_no;
    cv_hba_port_ex data;
    le32 status;
};
static_assert(sizeof(cv_hba_port_ex_cb) == 76);
static_assert(offsetof(cv_hba_port_ex_cb, data) == 8 && offsetof(cv_hba_port_ex_cb, status) == 72);

struct cv_hba_node_ex {
    Octets<4> mpi_version;
    Octets<4> pep_version;
    std::array<le32, 30> reserved;
};
static_assert(sizeof(cv_hba_node_ex) == 128);
static_assert(offsetof(cv_hba_node_ex, pep_version) == 4 && offsetof(cv_hba_node_ex, reserved) == 8);

struct cv_hba_node_ex_cb {
    le64 host_no;
    cv_hba_node_ex data;
    le32 status;
};
static_assert(sizeof(cv_hba_node_ex_cb) == 140);
static_assert(offsetof(cv_hba_node_ex_cb, data) == 8 && offsetof(cv_hba_node_ex_cb, status) == 136);

struct cv_disc_port_op_data {
    WireName wwnn;
    WireName wwpn;
    Octets<4> id;  ///< bytes 1 to 3 hold the address
    le16 type;
    le16 status;
    le16 bus;
    le16 target_id;
    std::uint8_t local;
    std::uint8_t target_type;
    le16 loop_id;
    std::array<le32, 7> reserved;
};
static_assert(sizeof(cv_disc_port_op_data) == 60);
static_assert(offsetof(cv_disc_port_op_data, wwpn) == 8 && offsetof(cv_disc_port_op_data, id) == 16 &&
              offsetof(cv_disc_port_op_data, type) == 20 && offsetof(cv_disc_port_op_data, status) == 22 &&
              offsetof(cv_disc_port_op_data, bus) == 24 && offsetof(cv_disc_port_op_data, target_id) == 26 &&
              offsetof(cv_disc_port_op_data, local) == 28 && offsetof(cv_disc_port_op_data, target_type) == 29 &&
              offsetof(cv_disc_port_op_data, loop_id) == 30 && offsetof(cv_disc_port_op_data, reserved) == 32);

/// The discovered port at index `inst`.
struct cv_disc_port_op_cb {
    le64 host_no;
    le64 inst;
    cv_disc_port_op_data data;
    le32 status;
};
static_assert(sizeof(cv_disc_port_op_cb) == 80);
static_assert(offsetof(cv_disc_port_op_cb, inst) == 8 && offsetof(cv_disc_port_op_cb, data) == 16 &&
              offsetof(cv_disc_port_op_cb, status) == 76);

struct cv_disc_target_op_data {
    WireName wwnn;
    WireName wwpn;
    Octets<4> id;  ///< bytes 1 to 3 hold the address
    le16 type;
    le16 status;
    le16 bus;
    le16 target_id;
    le16 lun_count;
    std::uint8_t local;
    std::uint8_t target_type;
    le16 loop_id;
    std::array<le16, 13> reserved;
};
static_assert(sizeof(cv_disc_target_op_data) == 60);
static_assert(offsetof(cv_disc_target_op_data, wwpn) == 8 && offsetof(cv_disc_target_op_data, id) == 16 &&
              offsetof(cv_disc_target_op_data, type) == 20 && offsetof(cv_disc_target_op_data, status) == 22 &&
              offsetof(cv_disc_target_op_data, bus) == 24 && offsetof(cv_disc_target_op_data, target_id) == 26 &&
              offsetof(cv_disc_target_op_data, lun_count) == 28 && offsetof(cv_disc_target_op_data, local) == 30 &&
              offsetof(cv_disc_target_op_data, target_type) == 31 && offsetof(cv_disc_target_op_data, loop_id) == 32 &&
              offsetof(cv_disc_target_op_data, reserved) == 34);

/// The discovered target at index `inst`.
struct cv_disc_target_op_cb {
    le64 host_no;
    le64 inst;
    cv_disc_target_op_data data;
    le32 status;
};
static_assert(sizeof(cv_disc_target_op_cb) == 80);
static_assert(offsetof(cv_disc_target_op_cb, inst) == 8 && offsetof(cv_disc_target_op_cb, data) == 16 &&
              offsetof(cv_disc_target_op_cb, status) == 76);

/// One remote port of the port database.
struct EXT_DEVICEDATAENTRY {
    WireName NodeWWN;
    WireName PortWWN;
    Octets<3> PortID;
    std::uint8_t ControlFlags;
    EXT_SCSI_ADDR TargetAddress;
    Octets<2> hole;
    le32 DeviceFlags;
    le16 LoopID;
    le16 BaseLunNumber;
    std::array<le32, 32> Reserved;
};
static_assert(sizeof(EXT_DEVICEDATAENTRY) == 164);
static_assert(offsetof(EXT_DEVICEDATAENTRY, PortWWN) == 8 && offsetof(EXT_DEVICEDATAENTRY, PortID) == 16 &&
              offsetof(EXT_DEVICEDATAENTRY, ControlFlags) == 19 && offsetof(EXT_DEVICEDATAENTRY, TargetAddress) == 20 &&
              offsetof(EXT_DEVICEDATAENTRY, hole) == 26 && offsetof(EXT_DEVICEDATAENTRY, DeviceFlags) == 28 &&
              offsetof(EXT_DEVICEDATAENTRY, LoopID) == 32 && offsetof(EXT_DEVICEDATAENTRY, BaseLunNumber) == 34 &&
              offsetof(EXT_DEVICEDATAENTRY, Reserved) == 36);

struct cv_get_port_summary_data {
    le32 TotalDevices;
    le32 ReturnListEntryCount;
    le32 response_length;
    Octets<kRecordBufferSize> response_buffer;  ///< consecutive EXT_DEVICEDATAENTRY
};
static_assert(sizeof(cv_get_port_summary_data) == 262156);
static_assert(offsetof(cv_get_port_summary_data, ReturnListEntryCount) == 4 &&
              offsetof(cv_get_port_summary_data, response_length) == 8 &&
              offsetof(cv_get_port_summary_data, response_buffer) == 12);

struct cv_get_port_summary_cb {
    le64 host_no;
    cv_get_port_summary_data data;
    le32 status;
};
static_assert(sizeof(cv_get_port_summary_cb) == 262168);
static_assert(offsetof(cv_get_port_summary_cb, data) == 8 && offsetof(cv_get_port_summary_cb, status) == 262164);

struct cv_query_driver_data {
    std::array<char, 128> Version;
    le16 NumOfBus;
    le16 TargetsPerBus;
    le16 LunsPerTarget;
    le32 MaxTransferLen;
    le32 MaxDataSegments;
    le16 DmaBitAddresses;
    le16 IoMapType;
    le32 Attrib;
    std::array<le32, 4> InternalFlags;
    std::array<le32, 8> Reserved;
};
static_assert(sizeof(cv_query_driver_data) == 198);
static_assert(offsetof(cv_query_driver_data, NumOfBus) == 128 && offsetof(cv_query_driver_data, TargetsPerBus) == 130 &&
              offsetof(cv_query_driver_data, LunsPerTarget) == 132 &&
              offsetof(cv_query_driver_data, MaxTransferLen) == 134 &&
              offsetof(cv_query_driver_data, MaxDataSegments) == 138 &&
              offsetof(cv_query_driver_data, DmaBitAddresses) == 142 &&
              offsetof(cv_query_driver_data, IoMapType) == 144 && offsetof(cv_query_driver_data, Attrib) == 146 &&
              offsetof(cv_query_driver_data, InternalFlags) == 150 && offsetof(cv_query_driver_data, Reserved) == 166);

struct cv_query_driver_cb {
    le64 host_no;
    cv_query_driver_data data;
    le32 status;
};
static_assert(sizeof(cv_query_driver_cb) == 210);
static_assert(offsetof(cv_query_driver_cb, data) == 8 && offsetof(cv_query_driver_cb, status) == 206);

struct cv_query_fw_data {
    std::array<char, 128> Version;
    le32 Attrib;
    std::array<le16, 33> Reserved;
};
static_assert(sizeof(cv_query_fw_data) == 198);
static_assert(offsetof(cv_query_fw_data, Attrib) == 128 && offsetof(cv_query_fw_data, Reserved) == 132);

struct cv_query_fw_cb {
    le64 host_no;
    cv_query_fw_data data;
    le32 status;
};
static_assert(sizeof(cv_query_fw_cb) == 210);
static_assert(offsetof(cv_query_fw_cb, data) == 8 && offsetof(cv_query_fw_cb, status) == 206);

/// Reads or sets, as `Mode` says, the link speed of a remote port.
struct cv_update_port_param_data {
    EXT_FC_SCSI_ADDR FCScsiAddr;
    le16 Mode;
    le16 Speed;
};
static_assert(sizeof(cv_update_port_param_data) == 26);
static_assert(offsetof(cv_update_port_param_data, Mode) == 22 && offsetof(cv_update_port_param_data, Speed) == 24);

struct cv_update_port_param_cb {
    le64 host_no;
    cv_update_port_param_data data;
    le32 status;
};
static_assert(sizeof(cv_update_port_param_cb) == 38);
static_assert(offsetof(cv_update_port_param_cb, data) == 8 && offsetof(cv_update_port_param_cb, status) == 34);

struct cv_flash_update_caps {
    le64 capabilities;
    le32 outage_duration;
    Octets<20> reserved;
};
static_assert(sizeof(cv_flash_update_caps) == 32);
static_assert(offsetof(cv_flash_update_caps, outage_duration) == 8 && offsetof(cv_flash_update_caps, reserved) == 12);

struct cv_flash_update_caps_cb {
    le64 host_no;
    le32 sub_code;
    cv_flash_update_caps data;
    le32 status;
};
static_assert(sizeof(cv_flash_update_caps_cb) == 48);
static_assert(offsetof(cv_flash_update_caps_cb, sub_code) == 8 && offsetof(cv_flash_update_caps_cb, data) == 12 &&
              offsetof(cv_flash_update_caps_cb, status) == 44);

struct cv_mpi_lockdown_info {
    le32 config_disable_flags;
    le32 fw_update_disable_flags;
    le32 mpi_disable_flags;
    le32 lockdown_support;
};
static_assert(sizeof(cv_mpi_lockdown_info) == 16);
static_assert(offsetof(cv_mpi_lockdown_info, fw_update_disable_flags) == 4 &&
              offsetof(cv_mpi_lockdown_info, mpi_disable_flags) == 8 &&
              offsetof(cv_mpi_lockdown_info, lockdown_support) == 12);

struct cv_lockdown_info {
    Octets<4> signature;
    cv_mpi_lockdown_info mpi_fw_lockdown;
    le32 hcp_fw_lockdown;
    Octets<40> reserved;
};
static_assert(sizeof(cv_lockdown_info) == 64);
static_assert(offsetof(cv_lockdown_info, mpi_fw_lockdown) == 4 && offsetof(cv_lockdown_info, hcp_fw_lockdown) == 20 &&
              offsetof(cv_lockdown_info, reserved) == 24);

struct cv_lockdown_info_cb {
    le64 host_no;
    cv_lockdown_info data;
    le32 status;
};
static_assert(sizeof(cv_lockdown_info_cb) == 76);
static_assert(offsetof(cv_lockdown_info_cb, data) == 8 && offsetof(cv_lockdown_info_cb, status) == 72);

}  // namespace cvsdm
