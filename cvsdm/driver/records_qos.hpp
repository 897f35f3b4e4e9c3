// Records of the quality-of-service callbacks.
#pragma once

#include "cvsdm/driver/records_common.hpp"

namespace cvsdm {

/// `cv_host_side_qos_cb::sub_code`.
inline constexpr std::uint32_t kVportQosSet = 2;
inline constexpr std::uint32_t kVportQosGet = 3;
inline constexpr std::uint32_t kVportQosEnable = 4;
inline constexpr std::uint32_t kVportQosDisable = 5;
inline constexpr std::uint32_t kVportQosGetPerformance = 6;

struct EXT_VPORT_ENTRY {
    WireName WWPN;
    WireName WWNN;
    std::array<le16, 8> Reserved;
};
static_assert(sizeof(EXT_VPORT_ENTRY) == 32);
static_assert(offsetof(EXT_VPORT_ENTRY, WWNN) == 8 && offsetof(EXT_VPORT_ENTRY, Reserved) == 16);

struct cv_get_vport_list_data {
    Octets<4> Signature;
    le16 Version;
    le16 NumOfEntries;
    std::array<EXT_VPORT_ENTRY, 256> VP;
};
static_assert(sizeof(cv_get_vport_list_data) == 8200);
static_assert(offsetof(cv_get_vport_list_data, Version) == 4 && offsetof(cv_get_vport_list_data, NumOfEntries) == 6 &&
              offsetof(cv_get_vport_list_data, VP) == 8);

struct cv_get_vport_list_cb {
    le64 host_no;
    cv_get_vport_list_data data;
    le32 status;
};
static_assert(sizeof(cv_get_vport_list_cb) == 8212);
static_assert(offsetof(cv_get_vport_list_cb, data) == 8 && offsetof(cv_get_vport_list_cb, status) == 8208);

/// The service level of a virtual port.
struct EXT_HOST_SIDE_QOS_PARAM {
    Octets<4> Signature;
    le16 Version;
    le16 ErrorCode;
    WireName WWPN;
    WireName WWNN;
    le16 SloType;
    le16 SloValue;
    std::array<le16, 4> Reserved;
};
static_assert(sizeof(EXT_HOST_SIDE_QOS_PARAM) == 36);
static_assert(offsetof(EXT_HOST_SIDE_QOS_PARAM, Version) == 4 && offsetof(EXT_HOST_SIDE_QOS_PARAM, ErrorCode) == 6 &&
              offsetof(EXT_HOST_SIDE_QOS_PARAM, WWPN) == 8 && offsetof(EXT_HOST_SIDE_QOS_PARAM, WWNN) == 16 &&
              offsetof(EXT_HOST_SIDE_QOS_PARAM, SloType) == 24 && offsetof(EXT_HOST_SIDE_QOS_PARAM, SloValue) == 26 &&
              offsetof(EXT_HOST_SIDE_QOS_PARAM, Reserved) == 28);

struct EXT_HOST_SIDE_QOS_PERF {
    Octets<4> Signature;
    le16 Version;
    le16 ErrorCode;
    WireName WWPN;
    WireName WWNN;
    le64 InputMegaBytes;
    le64 OutputMegaBytes;
    std::array<le16, 4> Reserved;
};
static_assert(sizeof(EXT_HOST_SIDE_QOS_PERF) == 48);
static_assert(offsetof(EXT_HOST_SIDE_QOS_PERF, Version) == 4 && offsetof(EXT_HOST_SIDE_QOS_PERF, ErrorCode) == 6 &&
              offsetof(EXT_HOST_SIDE_QOS_PERF, WWPN) == 8 && offsetof(EXT_HOST_SIDE_QOS_PERF, WWNN) == 16 &&
              offsetof(EXT_HOST_SIDE_QOS_PERF, InputMegaBytes) == 24 &&
              offsetof(EXT_HOST_SIDE_QOS_PERF, OutputMegaBytes) == 32 &&
              offsetof(EXT_HOST_SIDE_QOS_PERF, Reserved) == 40);

struct cv_host_side_qos_data {
    EXT_HOST_SIDE_QOS_PARAM qos_param;
    EXT_HOST_SIDE_QOS_PERF qos_perf;
};
static_assert(sizeof(cv_host_side_qos_data) == 84);
static_assert(offsetof(cv_host_side_qos_data, qos_perf) == 36);

struct cv_host_side_qos_cb {
    le64 host_no;
    le32 sub_code;
    cv_host_side_qos_data data;
    le32 status;
};
static_assert(sizeof(cv_host_side_qos_cb) == 100);
static_assert(offsetof(cv_host_side_qos_cb, sub_code) == 8 && offsetof(cv_host_side_qos_cb, data) == 12 &&
              offsetof(cv_host_side_qos_cb, status) == 96);

/// One row of the table in `cv_qos_config::buffer`.
struct cv_qos_entry {
    std::uint8_t type;
    std::uint8_t val;
    std::uint8_t status;
    std::uint8_t reserved;
    WireName wwpn;
    Octets<20> reserved1;
};
static_assert(sizeof(cv_qos_entry) == 32 && offsetof(cv_qos_entry, wwpn) == 4);

struct cv_qos_config {
    le16 num_entries;
    le16 qos_vendor;
    Octets<kRecordBufferSize> buffer;
};
static_assert(sizeof(cv_qos_config) == 262148);
static_assert(offsetof(cv_qos_config, qos_vendor) == 2 && offsetof(cv_qos_config, buffer) == 4);

struct cv_qos_config_cb {
    le64 host_no;
    le64 valid_len;  ///< the caller's room
    cv_qos_config data;
    le32 status;
};
static_assert(sizeof(cv_qos_config_cb) == 262168);
static_assert(offsetof(cv_qos_config_cb, valid_len) == 8 && offsetof(cv_qos_config_cb, data) == 16 &&
              offsetof(cv_qos_config_cb, status) == 262164);

/// The priority of each LUN of a remote port.
struct cv_lun_qos {
    WireName wwpn;
    Octets<8> reserved;
    Octets<256> lun_qos_data;
};
static_assert(sizeof(cv_lun_qos) == 272);
static_assert(offsetof(cv_lun_qos, reserved) == 8 && offsetof(cv_lun_qos, lun_qos_data) == 16);

struct cv_lun_qos_cb {
    le64 host_no;
    cv_lun_qos data;
    le32 status;
};
static_assert(sizeof(cv_lun_qos_cb) == 284);
static_assert(offsetof(cv_lun_qos_cb, data) == 8 && offsetof(cv_lun_qos_cb, status) == 280);

struct cv_get_lun_qos_enable_cb {
    le64 host_no;
    std::uint8_t enable;
    le32 status;
};
static_assert(sizeof(cv_get_lun_qos_enable_cb) == 13);
static_assert(offsetof(cv_get_lun_qos_enable_cb, enable) == 8 && offsetof(cv_get_lun_qos_enable_cb, status) == 9);

}  // namespace cvsdm
