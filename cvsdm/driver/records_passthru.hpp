// Records of the callbacks that carry commands to remote ports, the fabric and the firmware.
#pragma once

#include "cvsdm/driver/records_common.hpp"

namespace cvsdm {

/// `cv_scsi_passthru_cb::sub_code`.
inline constexpr std::uint32_t kScsiByTargetAddress = 0;
inline constexpr std::uint32_t kScsiByFcAddress = 1;

/// `Direction` of a SCSI or NVMe command.
inline constexpr std::uint8_t kDirectionNone = 0;
inline constexpr std::uint8_t kDirectionRead = 1;
inline constexpr std::uint8_t kDirectionWrite = 2;

/// `cv_msiocb_passthru_cb::sub_code`.
inline constexpr std::uint32_t kPassthruCt = 0;
inline constexpr std::uint32_t kPassthruEls = 1;

inline constexpr std::size_t kLunListMaxTargets = 256;
inline constexpr std::size_t kLunListBufferSize = 1058816;

struct cv_scsi_passthru_data {
    EXT_SCSI_ADDR TargetAddr;
    EXT_FC_SCSI_ADDR FCScsiAddr;
    std::uint8_t Direction;
    std::uint8_t CdbLength;
    Octets<16> Cdb;
    le32 Timeout;
    std::array<le32, 13> Reserved;
    le16 SenseLength;  ///< in: wanted, out: returned
    Octets<256> SenseData;
    le32 length;  ///< in: to transfer, out: transferred
    Octets<kRecordBufferSize> data_buffer;
};
static_assert(sizeof(cv_scsi_passthru_data) == 262508);
static_assert(offsetof(cv_scsi_passthru_data, FCScsiAddr) == 6 && offsetof(cv_scsi_passthru_data, Direction) == 28 &&
              offsetof(cv_scsi_passthru_data, CdbLength) == 29 && offsetof(cv_scsi_passthru_data, Cdb) == 30 &&
              offsetof(cv_scsi_passthru_data, Timeout) == 46 && offsetof(cv_scsi_passthru_data, Reserved) == 50 &&
              offsetof(cv_scsi_passthru_data, SenseLength) == 102 &&
              offsetof(cv_scsi_passthru_data, SenseData) == 104 && offsetof(cv_scsi_passthru_data, length) == 360 &&
              offsetof(cv_scsi_passthru_data, data_buffer) == 364);

struct cv_scsi_passthru_cb {
    le64 host_no;
    le32 sub_code;
    cv_scsi_passthru_data data;
    le32 status;
    le32 detailStatus;  ///< the SCSI status
};
static_assert(sizeof(cv_scsi_passthru_cb) == 262528);
static_assert(offsetof(cv_scsi_passthru_cb, sub_code) == 8 && offsetof(cv_scsi_passthru_cb, data) == 12 &&
              offsetof(cv_scsi_passthru_cb, status) == 262520 && offsetof(cv_scsi_passthru_cb, detailStatus) == 262524);

struct cv_fw_dump_op_data {
    le32 complete_length;  ///< in: the caller's room, out: the size of the dump
    le32 length;
    le32 offset;
    Octets<kRecordBufferSize> buffer;
};
static_assert(sizeof(cv_fw_dump_op_data) == 262156);
static_assert(offsetof(cv_fw_dump_op_data, length) == 4 && offsetof(cv_fw_dump_op_data, offset) == 8 &&
              offsetof(cv_fw_dump_op_data, buffer) == 12);

struct cv_fw_dump_op_cb {
    le64 host_no;
    le32 sub_code;
    cv_fw_dump_op_data data;
    le32 status;
};
static_assert(sizeof(cv_fw_dump_op_cb) == 262172);
static_assert(offsetof(cv_fw_dump_op_cb, sub_code) == 8 && offsetof(cv_fw_dump_op_cb, data) == 12 &&
              offsetof(cv_fw_dump_op_cb, status) == 262168);

/// The destination of an ELS request. `ValidMask` says which of its names count.
struct EXT_ELS_PT_REQ {
    WireName WWNN;
    WireName WWPN;
    Octets<4> Id;
    le16 ValidMask;
    le16 Lid;
    le16 Rxid;
    le16 AccRjt;
    le32 Reserved;
};
static_assert(sizeof(EXT_ELS_PT_REQ) == 32);
static_assert(offsetof(EXT_ELS_PT_REQ, WWPN) == 8 && offsetof(EXT_ELS_PT_REQ, Id) == 16 &&
              offsetof(EXT_ELS_PT_REQ, ValidMask) == 20 && offsetof(EXT_ELS_PT_REQ, Lid) == 22 &&
              offsetof(EXT_ELS_PT_REQ, Rxid) == 24 && offsetof(EXT_ELS_PT_REQ, AccRjt) == 26 &&
              offsetof(EXT_ELS_PT_REQ, Reserved) == 28);

struct cv_msiocb_passthru_data {
    EXT_ELS_PT_REQ els_pt_req;
    le16 request_length;  ///< for an ELS, `els_pt_req` is counted in
    le16 response_length;
    Octets<kRecordBufferSize> data_buffer;  ///< in: the request, out: the response
};
static_assert(sizeof(cv_msiocb_passthru_data) == 262180);
static_assert(offsetof(cv_msiocb_passthru_data, request_length) == 32 &&
              offsetof(cv_msiocb_passthru_data, response_length) == 34 &&
              offsetof(cv_msiocb_passthru_data, data_buffer) == 36);

struct cv_msiocb_passthru_cb {
    le64 host_no;
    le32 sub_code;
    cv_msiocb_passthru_data data;
    le32 status;
};
static_assert(sizeof(cv_msiocb_passthru_cb) == 262196);
static_assert(offsetof(cv_msiocb_passthru_cb, sub_code) == 8 && offsetof(cv_msiocb_passthru_cb, data) == 12 &&
              offsetof(cv_msiocb_passthru_cb, status) == 262192);

struct TGT_LUN_DATA_ENTRY {
    WireName NodeName;
    WireName PortName;
    le16 LunCount;
    std::uint8_t BusNumber;
    std::uint8_t TargetId;
    std::uint8_t DevType;
    std::uint8_t LoopId;
    le16 Reserved3;
    Octets<4> PortId;
    le32 Reserved5;
    Octets<kRecordPageSize> Data;  ///< one byte per LUN
};
static_assert(sizeof(TGT_LUN_DATA_ENTRY) == 4128);
static_assert(offsetof(TGT_LUN_DATA_ENTRY, PortName) == 8 && offsetof(TGT_LUN_DATA_ENTRY, LunCount) == 16 &&
              offsetof(TGT_LUN_DATA_ENTRY, BusNumber) == 18 && offsetof(TGT_LUN_DATA_ENTRY, TargetId) == 19 &&
              offsetof(TGT_LUN_DATA_ENTRY, DevType) == 20 && offsetof(TGT_LUN_DATA_ENTRY, LoopId) == 21 &&
              offsetof(TGT_LUN_DATA_ENTRY, Reserved3) == 22 && offsetof(TGT_LUN_DATA_ENTRY, PortId) == 24 &&
              offsetof(TGT_LUN_DATA_ENTRY, Reserved5) == 28 && offsetof(TGT_LUN_DATA_ENTRY, Data) == 32);

struct TGT_LUN_DATA_LIST {
    le16 Version;
    le16 EntryCount;
    std::array<le32, 7> Reserved;
    std::array<TGT_LUN_DATA_ENTRY, kLunListMaxTargets> DataEntry;
};
static_assert(sizeof(TGT_LUN_DATA_LIST) == 1056800);
static_assert(offsetof(TGT_LUN_DATA_LIST, EntryCount) == 2 && offsetof(TGT_LUN_DATA_LIST, Reserved) == 4 &&
              offsetof(TGT_LUN_DATA_LIST, DataEntry) == 32);

struct cv_get_lun_by_q_data {
    le32 response_length;
    Octets<kLunListBufferSize> response_buffer;  ///< a TGT_LUN_DATA_LIST
};
static_assert(sizeof(cv_get_lun_by_q_data) == 1058820);
static_assert(offsetof(cv_get_lun_by_q_data, response_buffer) == 4);

struct cv_get_lun_by_q_cb {
    le64 host_no;
    cv_get_lun_by_q_data data;
    le32 status;
};
static_assert(sizeof(cv_get_lun_by_q_cb) == 1058832);
static_assert(offsetof(cv_get_lun_by_q_cb, data) == 8 && offsetof(cv_get_lun_by_q_cb, status) == 1058828);

struct cv_wwpn_to_scsiaddr_cb {
    le64 host_no;
    WireName wwpn;
    EXT_SCSI_ADDR scsi_addr;
    le32 status;
};
static_assert(sizeof(cv_wwpn_to_scsiaddr_cb) == 26);
static_assert(offsetof(cv_wwpn_to_scsiaddr_cb, wwpn) == 8 && offsetof(cv_wwpn_to_scsiaddr_cb, scsi_addr) == 16 &&
              offsetof(cv_wwpn_to_scsiaddr_cb, status) == 22);

struct EXT_FC_ADDR {
    WireName FcAddr;  ///< a node name, a port name or a 4-byte port id, as `Type` says
    le16 Type;
    std::array<le16, 2> Padding;
};
static_assert(sizeof(EXT_FC_ADDR) == 14);
static_assert(offsetof(EXT_FC_ADDR, Type) == 8 && offsetof(EXT_FC_ADDR, Padding) == 10);

struct EXT_RNID_REQ {
    EXT_FC_ADDR Addr;
    std::uint8_t DataFormat;
    std::uint8_t Pad;
    WireName OptWWN;
    Octets<4> OptPortId;
    std::array<le32, 12> Reserved;
    Octets<3> Pad1;
    std::uint8_t hole;
};
static_assert(sizeof(EXT_RNID_REQ) == 80);
static_assert(offsetof(EXT_RNID_REQ, DataFormat) == 14 && offsetof(EXT_RNID_REQ, Pad) == 15 &&
              offsetof(EXT_RNID_REQ, OptWWN) == 16 && offsetof(EXT_RNID_REQ, OptPortId) == 24 &&
              offsetof(EXT_RNID_REQ, Reserved) == 28 && offsetof(EXT_RNID_REQ, Pad1) == 76 &&
              offsetof(EXT_RNID_REQ, hole) == 79);

struct cv_send_els_rnid_cb {
    le64 host_no;
    EXT_RNID_REQ rnid_req;
    Octets<72> response_buffer;
    le32 status;
};
static_assert(sizeof(cv_send_els_rnid_cb) == 164);
static_assert(offsetof(cv_send_els_rnid_cb, rnid_req) == 8 && offsetof(cv_send_els_rnid_cb, response_buffer) == 88 &&
              offsetof(cv_send_els_rnid_cb, status) == 160);

struct EXT_SET_RNID_REQ {
    Octets<2> IPVersion;
    Octets<2> UDPPortNumber;
    Octets<16> IPAddress;
    std::array<le32, 16> Reserved;
};
static_assert(sizeof(EXT_SET_RNID_REQ) == 84);
static_assert(offsetof(EXT_SET_RNID_REQ, UDPPortNumber) == 2 && offsetof(EXT_SET_RNID_REQ, IPAddress) == 4 &&
              offsetof(EXT_SET_RNID_REQ, Reserved) == 20);

struct cv_set_rnid_params_cb {
    le64 host_no;
    EXT_SET_RNID_REQ set_rnid_req;
    le32 status;
};
static_assert(sizeof(cv_set_rnid_params_cb) == 96);
static_assert(offsetof(cv_set_rnid_params_cb, set_rnid_req) == 8 && offsetof(cv_set_rnid_params_cb, status) == 92);

struct EXT_RNID_DATA {
    Octets<16> WWN;
    le32 UnitType;
    Octets<4> PortId;
    le32 NumOfAttachedNodes;
    Octets<2> IPVersion;
    Octets<2> UDPPortNumber;
    Octets<16> IPAddress;
    le16 Reserved;
    le16 TopoDiscFlags;
};
static_assert(sizeof(EXT_RNID_DATA) == 52);
static_assert(offsetof(EXT_RNID_DATA, UnitType) == 16 && offsetof(EXT_RNID_DATA, PortId) == 20 &&
              offsetof(EXT_RNID_DATA, NumOfAttachedNodes) == 24 && offsetof(EXT_RNID_DATA, IPVersion) == 28 &&
              offsetof(EXT_RNID_DATA, UDPPortNumber) == 30 && offsetof(EXT_RNID_DATA, IPAddress) == 32 &&
              offsetof(EXT_RNID_DATA, Reserved) == 48 && offsetof(EXT_RNID_DATA, TopoDiscFlags) == 50);

struct cv_get_rnid_params_cb {
    le64 host_no;
    EXT_RNID_DATA rnid_data;
    le32 status;
};
static_assert(sizeof(cv_get_rnid_params_cb) == 64);
static_assert(offsetof(cv_get_rnid_params_cb, rnid_data) == 8 && offsetof(cv_get_rnid_params_cb, status) == 60);

struct cv_mbx_passthru {
    le16 mbx_in_count;
    le16 mbx_out_count;
    std::array<le16, 32> mbx_in;
    std::array<le16, 32> mbx_out;
    std::array<le32, 16> reserved1;
};
static_assert(sizeof(cv_mbx_passthru) == 196);
static_assert(offsetof(cv_mbx_passthru, mbx_out_count) == 2 && offsetof(cv_mbx_passthru, mbx_in) == 4 &&
              offsetof(cv_mbx_passthru, mbx_out) == 68 && offsetof(cv_mbx_passthru, reserved1) == 132);

struct cv_mbx_passthru_cb {
    le64 host_no;
    cv_mbx_passthru data;
    le32 status;
};
static_assert(sizeof(cv_mbx_passthru_cb) == 208);
static_assert(offsetof(cv_mbx_passthru_cb, data) == 8 && offsetof(cv_mbx_passthru_cb, status) == 204);

struct cv_app_id {
    le32 app_vid;
    Octets<32> app_key;
};
static_assert(sizeof(cv_app_id) == 36);
static_assert(offsetof(cv_app_id, app_key) == 4);

struct cv_app_pinfo_req {
    cv_app_id app_id;
    std::uint8_t num_ports;
    Octets<4> remote_pid;
    Octets<32> reserved;
};
static_assert(sizeof(cv_app_pinfo_req) == 73);
static_assert(offsetof(cv_app_pinfo_req, num_ports) == 36 && offsetof(cv_app_pinfo_req, remote_pid) == 37 &&
              offsetof(cv_app_pinfo_req, reserved) == 41);

struct cv_app_pinfo_reply {
    std::uint8_t port_count;
    Octets<32> reserved;
};
static_assert(sizeof(cv_app_pinfo_reply) == 33);
static_assert(offsetof(cv_app_pinfo_reply, reserved) == 1);

/// Authentication and rekey state of one remote port. The three rekey values are signed.
struct cv_app_pinfo {
    Octets<4> remote_pid;
    WireName remote_wwpn;
    std::uint8_t remote_type;
    std::uint8_t remote_state;
    std::uint8_t auth_state;
    std::uint8_t rekey_mode;
    le64 rekey_count;
    le64 rekey_config_value;
    le64 rekey_consumed_value;
    Octets<32> reserved;
};
static_assert(sizeof(cv_app_pinfo) == 72);
static_assert(offsetof(cv_app_pinfo, remote_wwpn) == 4 && offsetof(cv_app_pinfo, remote_type) == 12 &&
              offsetof(cv_app_pinfo, remote_state) == 13 && offsetof(cv_app_pinfo, auth_state) == 14 &&
              offsetof(cv_app_pinfo, rekey_mode) == 15 && offsetof(cv_app_pinfo, rekey_count) == 16 &&
              offsetof(cv_app_pinfo, rekey_config_value) == 24 && offsetof(cv_app_pinfo, rekey_consumed_value) == 32 &&
              offsetof(cv_app_pinfo, reserved) == 40);

struct cv_secure_port_info {
    cv_app_pinfo_req request;
    cv_app_pinfo_reply reply;
    Octets<kRecordBufferSize> buffer;  ///< `reply.port_count` entries of cv_app_pinfo
};
static_assert(sizeof(cv_secure_port_info) == 262250);
static_assert(offsetof(cv_secure_port_info, reply) == 73 && offsetof(cv_secure_port_info, buffer) == 106);

struct cv_secure_port_info_cb {
    le64 host_no;
    cv_secure_port_info data;
    le32 status;
};
static_assert(sizeof(cv_secure_port_info_cb) == 262262);
static_assert(offsetof(cv_secure_port_info_cb, data) == 8 && offsetof(cv_secure_port_info_cb, status) == 262258);

}  // namespace cvsdm
