// Records of the callbacks for events, statistics and diagnostics.
#pragma once

#include "cvsdm/driver/records_common.hpp"

namespace cvsdm {

/// `cv_get_stats_cb::sub_code`.
inline constexpr std::uint32_t kStatsOwnPort = 0;
inline constexpr std::uint32_t kStatsRemotePort = 1;

inline constexpr std::size_t kLoopbackBufferSize = 65536;
inline constexpr std::size_t kPrivStatsSize = 512;

struct cv_aen_reg_data {
    le32 Enable;
    le16 BufLength;
    le16 Reserved;
};
static_assert(sizeof(cv_aen_reg_data) == 8);
static_assert(offsetof(cv_aen_reg_data, BufLength) == 4 && offsetof(cv_aen_reg_data, Reserved) == 6);

struct cv_aen_reg_cb {
    le64 host_no;
    cv_aen_reg_data data;
    le32 status;
};
static_assert(sizeof(cv_aen_reg_cb) == 20);
static_assert(offsetof(cv_aen_reg_cb, data) == 8 && offsetof(cv_aen_reg_cb, status) == 16);

/// One driver event. The library, not the driver, fills `host_no`.
struct EXT_ASYNC_EVENT {
    le32 AsyncEventCode;
    Octets<3> RSCNInfo;
    std::uint8_t AddrFormat;
    le32 host_no;
    le32 Rsvd_1;
};
static_assert(sizeof(EXT_ASYNC_EVENT) == 16);
static_assert(offsetof(EXT_ASYNC_EVENT, RSCNInfo) == 4 && offsetof(EXT_ASYNC_EVENT, AddrFormat) == 7 &&
              offsetof(EXT_ASYNC_EVENT, host_no) == 8 && offsetof(EXT_ASYNC_EVENT, Rsvd_1) == 12);

struct cv_aen_get_data {
    le16 response_length;                   ///< in: room, out: bytes of events
    Octets<kRecordBufferSize> data_buffer;  ///< consecutive EXT_ASYNC_EVENT
};
static_assert(sizeof(cv_aen_get_data) == 262146);
static_assert(offsetof(cv_aen_get_data, data_buffer) == 2);

struct cv_aen_get_cb {
    le64 host_no;
    cv_aen_get_data data;
    le32 status;
};
static_assert(sizeof(cv_aen_get_cb) == 262158);
static_assert(offsetof(cv_aen_get_cb, data) == 8 && offsetof(cv_aen_get_cb, status) == 262154);

struct EXT_HBA_PORT_STAT {
    le32 ControllerErrorCount;
    le32 DeviceErrorCount;
    le32 TotalIoCount;
    le32 TotalMBytes;
    le32 TotalLipResets;
    le32 Reserved2;
    le32 TotalLinkFailures;
    le32 TotalLossOfSync;
    le32 TotalLossOfSignals;
    le32 PrimitiveSeqProtocolErrorCount;
    le32 InvalidTransmissionWordCount;
    le32 InvalidCRCCount;
    le64 InputRequestCount;
    le64 OutputRequestCount;
    le64 ControlRequestCount;
    le64 InputMBytes;
    le64 OutputMBytes;
    le32 TxFrames;
    le32 RxFrames;
    le32 NosCount;
    le32 DumpedFrames;
    std::array<le32, 2> Reserved;
};
static_assert(sizeof(EXT_HBA_PORT_STAT) == 112);
static_assert(offsetof(EXT_HBA_PORT_STAT, DeviceErrorCount) == 4 && offsetof(EXT_HBA_PORT_STAT, TotalIoCount) == 8 &&
              offsetof(EXT_HBA_PORT_STAT, TotalMBytes) == 12 && offsetof(EXT_HBA_PORT_STAT, TotalLipResets) == 16 &&
              offsetof(EXT_HBA_PORT_STAT, Reserved2) == 20 && offsetof(EXT_HBA_PORT_STAT, TotalLinkFailures) == 24 &&
              offsetof(EXT_HBA_PORT_STAT, TotalLossOfSync) == 28 &&
              offsetof(EXT_HBA_PORT_STAT, TotalLossOfSignals) == 32 &&
              offsetof(EXT_HBA_PORT_STAT, PrimitiveSeqProtocolErrorCount) == 36 &&
              offsetof(EXT_HBA_PORT_STAT, InvalidTransmissionWordCount) == 40 &&
              offsetof(EXT_HBA_PORT_STAT, InvalidCRCCount) == 44 &&
              offsetof(EXT_HBA_PORT_STAT, InputRequestCount) == 48 &&
              offsetof(EXT_HBA_PORT_STAT, OutputRequestCount) == 56 &&
              offsetof(EXT_HBA_PORT_STAT, ControlRequestCount) == 64 &&
              offsetof(EXT_HBA_PORT_STAT, InputMBytes) == 72 && offsetof(EXT_HBA_PORT_STAT, OutputMBytes) == 80 &&
              offsetof(EXT_HBA_PORT_STAT, TxFrames) == 88 && offsetof(EXT_HBA_PORT_STAT, RxFrames) == 92 &&
              offsetof(EXT_HBA_PORT_STAT, NosCount) == 96 && offsetof(EXT_HBA_PORT_STAT, DumpedFrames) == 100 &&
              offsetof(EXT_HBA_PORT_STAT, Reserved) == 104);

struct EXT_DEST_ADDR {
    WireName DestAddr;  ///< a name, a 4-byte port id, or bus and target, as `DestType` says
    le16 DestType;
    le16 Lun;
    std::array<le16, 2> Padding;
};
static_assert(sizeof(EXT_DEST_ADDR) == 16);
static_assert(offsetof(EXT_DEST_ADDR, DestType) == 8 && offsetof(EXT_DEST_ADDR, Lun) == 10 &&
              offsetof(EXT_DEST_ADDR, Padding) == 12);

struct cv_get_stats_data {
    WireName WWPN;
    EXT_HBA_PORT_STAT port_stats;
};
static_assert(sizeof(cv_get_stats_data) == 120);
static_assert(offsetof(cv_get_stats_data, port_stats) == 8);

struct cv_get_stats_cb {
    le64 host_no;
    le32 sub_code;
    cv_get_stats_data data;
    le32 status;
    le32 detailstatus;
};
static_assert(sizeof(cv_get_stats_cb) == 140);
static_assert(offsetof(cv_get_stats_cb, sub_code) == 8 && offsetof(cv_get_stats_cb, data) == 12 &&
              offsetof(cv_get_stats_cb, status) == 132 && offsetof(cv_get_stats_cb, detailstatus) == 136);

struct INT_LOOPBACK_REQ {
    le16 Options;
    le32 TransferCount;
    le32 IterationCount;
    le32 BufferLength;
    Octets<kLoopbackBufferSize> Buffer;
};
static_assert(sizeof(INT_LOOPBACK_REQ) == 65550);
static_assert(offsetof(INT_LOOPBACK_REQ, TransferCount) == 2 && offsetof(INT_LOOPBACK_REQ, IterationCount) == 6 &&
              offsetof(INT_LOOPBACK_REQ, BufferLength) == 10 && offsetof(INT_LOOPBACK_REQ, Buffer) == 14);

struct INT_LOOPBACK_RSP {
    le32 BufferLength;
    le16 CompletionStatus;
    le16 CrcErrorCount;
    le16 DisparityErrorCount;
    le16 FrameLengthErrorCount;
    le32 IterationCountLastError;
    std::uint8_t CommandSent;
    Octets<kLoopbackBufferSize> Buffer;
};
static_assert(sizeof(INT_LOOPBACK_RSP) == 65553);
static_assert(offsetof(INT_LOOPBACK_RSP, CompletionStatus) == 4 && offsetof(INT_LOOPBACK_RSP, CrcErrorCount) == 6 &&
              offsetof(INT_LOOPBACK_RSP, DisparityErrorCount) == 8 &&
              offsetof(INT_LOOPBACK_RSP, FrameLengthErrorCount) == 10 &&
              offsetof(INT_LOOPBACK_RSP, IterationCountLastError) == 12 &&
              offsetof(INT_LOOPBACK_RSP, CommandSent) == 16 && offsetof(INT_LOOPBACK_RSP, Buffer) == 17);

struct cv_send_loopback_data {
    INT_LOOPBACK_REQ lb_req;
    INT_LOOPBACK_RSP lb_rsp;
};
static_assert(sizeof(cv_send_loopback_data) == 131103);
static_assert(offsetof(cv_send_loopback_data, lb_rsp) == 65550);

struct cv_send_loopback_cb {
    le64 host_no;
    le32 sub_code;
    cv_send_loopback_data data;
    le32 status;
    le32 detailstatus;
};
static_assert(sizeof(cv_send_loopback_cb) == 131123);
static_assert(offsetof(cv_send_loopback_cb, sub_code) == 8 && offsetof(cv_send_loopback_cb, data) == 12 &&
              offsetof(cv_send_loopback_cb, status) == 131115 && offsetof(cv_send_loopback_cb, detailstatus) == 131119);

struct cv_get_board_temp_data {
    le16 IntTemp;
    le16 FracTemp;
    std::array<le32, 15> Reserved;
};
static_assert(sizeof(cv_get_board_temp_data) == 64);
static_assert(offsetof(cv_get_board_temp_data, FracTemp) == 2 && offsetof(cv_get_board_temp_data, Reserved) == 4);

struct cv_get_board_temp_cb {
    le64 host_no;
    cv_get_board_temp_data data;
    le32 status;
};
static_assert(sizeof(cv_get_board_temp_cb) == 76);
static_assert(offsetof(cv_get_board_temp_cb, data) == 8 && offsetof(cv_get_board_temp_cb, status) == 72);

struct cv_get_serdes_params_data {
    Octets<kRecordPageSize> Buffer;
};
static_assert(sizeof(cv_get_serdes_params_data) == 4096);

struct cv_get_serdes_params_cb {
    le64 host_no;
    cv_get_serdes_params_data data;
    le32 status;
};
static_assert(sizeof(cv_get_serdes_params_cb) == 4108);
static_assert(offsetof(cv_get_serdes_params_cb, data) == 8 && offsetof(cv_get_serdes_params_cb, status) == 4104);

struct cv_get_fcet_dump_data {
    le32 response_length;
    Octets<kRecordBufferSize> response_buffer;
};
static_assert(sizeof(cv_get_fcet_dump_data) == 262148);
static_assert(offsetof(cv_get_fcet_dump_data, response_buffer) == 4);

struct cv_get_fcet_dump_cb {
    le64 host_no;
    cv_get_fcet_dump_data data;
    le32 status;
};
static_assert(sizeof(cv_get_fcet_dump_cb) == 262160);
static_assert(offsetof(cv_get_fcet_dump_cb, data) == 8 && offsetof(cv_get_fcet_dump_cb, status) == 262156);

struct cv_beacon_data {
    le32 State;
    std::array<le32, 3> Reserved;
};
static_assert(sizeof(cv_beacon_data) == 16);
static_assert(offsetof(cv_beacon_data, Reserved) == 4);

struct cv_beacon_cb {
    le64 host_no;
    cv_beacon_data data;
    le32 status;
    le32 detail_status;
    le32 is_get_beacon;
};
static_assert(sizeof(cv_beacon_cb) == 36);
static_assert(offsetof(cv_beacon_cb, data) == 8 && offsetof(cv_beacon_cb, status) == 24 &&
              offsetof(cv_beacon_cb, detail_status) == 28 && offsetof(cv_beacon_cb, is_get_beacon) == 32);

/// Buffer-to-buffer credit recovery state.
struct cv_bbcr_data {
    std::uint8_t status;
    std::uint8_t state;
    std::uint8_t configured_bbscn;
    std::uint8_t negotiated_bbscn;
    std::uint8_t offline_reason_code;
    le16 mbx1;
    Octets<9> reserved;
};
static_assert(sizeof(cv_bbcr_data) == 16);
static_assert(offsetof(cv_bbcr_data, state) == 1 && offsetof(cv_bbcr_data, configured_bbscn) == 2 &&
              offsetof(cv_bbcr_data, negotiated_bbscn) == 3 && offsetof(cv_bbcr_data, offline_reason_code) == 4 &&
              offsetof(cv_bbcr_data, mbx1) == 5 && offsetof(cv_bbcr_data, reserved) == 7);

struct cv_bbcr_data_cb {
    le64 host_no;
    cv_bbcr_data data;
    le32 status;
};
static_assert(sizeof(cv_bbcr_data_cb) == 28);
static_assert(offsetof(cv_bbcr_data_cb, data) == 8 && offsetof(cv_bbcr_data_cb, status) == 24);

struct cv_priv_stats_cb {
    le64 host_no;
    Octets<kPrivStatsSize> stats;
    le32 status;
};
static_assert(sizeof(cv_priv_stats_cb) == 524);
static_assert(offsetof(cv_priv_stats_cb, stats) == 8 && offsetof(cv_priv_stats_cb, status) == 520);

struct cv_priv_stats_ex_cb {
    le64 host_no;
    le32 option;
    Octets<kPrivStatsSize> stats;
    le32 status;
};
static_assert(sizeof(cv_priv_stats_ex_cb) == 528);
static_assert(offsetof(cv_priv_stats_ex_cb, option) == 8 && offsetof(cv_priv_stats_ex_cb, stats) == 12 &&
              offsetof(cv_priv_stats_ex_cb, status) == 524);

struct cv_reset_stats_cb {
    le64 host_no;
    le32 status;
};
static_assert(sizeof(cv_reset_stats_cb) == 12);
static_assert(offsetof(cv_reset_stats_cb, status) == 8);

struct cv_dport_diag {
    le16 options;
    le16 Mbx1;
    le16 Mbx2;
    std::array<le16, 2> reserved;
    Octets<64> buf;
};
static_assert(sizeof(cv_dport_diag) == 74);
static_assert(offsetof(cv_dport_diag, Mbx1) == 2 && offsetof(cv_dport_diag, Mbx2) == 4 &&
              offsetof(cv_dport_diag, reserved) == 6 && offsetof(cv_dport_diag, buf) == 10);

struct cv_dport_diag_cb {
    le64 host_no;
    cv_dport_diag data;
    le32 status;
};
static_assert(sizeof(cv_dport_diag_cb) == 86);
static_assert(offsetof(cv_dport_diag_cb, data) == 8 && offsetof(cv_dport_diag_cb, status) == 82);

struct cv_serdes_reg {
    le16 cmd;
    le16 addr;
    le16 val;
};
static_assert(sizeof(cv_serdes_reg) == 6);
static_assert(offsetof(cv_serdes_reg, addr) == 2 && offsetof(cv_serdes_reg, val) == 4);

struct cv_serdes_reg_cb {
    le64 host_no;
    cv_serdes_reg data;
    le32 status;
};
static_assert(sizeof(cv_serdes_reg_cb) == 18);
static_assert(offsetof(cv_serdes_reg_cb, data) == 8 && offsetof(cv_serdes_reg_cb, status) == 14);

}  // namespace cvsdm
