// Records of the converged-adapter interface.
#pragma once

#include "cvsdm/driver/records_common.hpp"

namespace cvsdm {

struct cv_cna_port {
    le16 vlan_id;
    Octets<6> vn_port_mac_address;
    le16 fabric_param;
    le16 reserved0;
    std::array<le32, 29> reserved;
};
static_assert(sizeof(cv_cna_port) == 128);
static_assert(offsetof(cv_cna_port, vn_port_mac_address) == 2 && offsetof(cv_cna_port, fabric_param) == 8 &&
              offsetof(cv_cna_port, reserved0) == 10 && offsetof(cv_cna_port, reserved) == 12);

struct cv_cna_port_cb {
    le64 host_no;
    cv_cna_port data;
    le32 status;
};
static_assert(sizeof(cv_cna_port_cb) == 140);
static_assert(offsetof(cv_cna_port_cb, data) == 8 && offsetof(cv_cna_port_cb, status) == 136);

struct cv_cna_region_version {
    le16 region;
    le16 sub_region;
    le16 location;
    le16 version_length;
    Octets<8> version;
    Octets<8> reserved;
};
static_assert(sizeof(cv_cna_region_version) == 24);
static_assert(offsetof(cv_cna_region_version, sub_region) == 2 && offsetof(cv_cna_region_version, location) == 4 &&
              offsetof(cv_cna_region_version, version_length) == 6 && offsetof(cv_cna_region_version, version) == 8 &&
              offsetof(cv_cna_region_version, reserved) == 16);

struct cv_cna_adapter_versions {
    le32 length;
    le32 reserved;
    std::array<cv_cna_region_version, 3> region_version;
};
static_assert(sizeof(cv_cna_adapter_versions) == 80);
static_assert(offsetof(cv_cna_adapter_versions, reserved) == 4 &&
              offsetof(cv_cna_adapter_versions, region_version) == 8);

struct cv_cna_adapter_versions_cb {
    le64 host_no;
    cv_cna_adapter_versions data;
    le32 status;
};
static_assert(sizeof(cv_cna_adapter_versions_cb) == 92);
static_assert(offsetof(cv_cna_adapter_versions_cb, data) == 8 && offsetof(cv_cna_adapter_versions_cb, status) == 88);

struct cv_cna_dcbx_param {
    Octets<kRecordPageSize> dcbx_param;
};
static_assert(sizeof(cv_cna_dcbx_param) == 4096);

struct cv_cna_dcbx_param_cb {
    le64 host_no;
    cv_cna_dcbx_param data;
    le32 status;
};
static_assert(sizeof(cv_cna_dcbx_param_cb) == 4108);
static_assert(offsetof(cv_cna_dcbx_param_cb, data) == 8 && offsetof(cv_cna_dcbx_param_cb, status) == 4104);

struct cv_cna_xgmac_stats {
    Octets<kRecordPageSize> xgmac_stats;
};
static_assert(sizeof(cv_cna_xgmac_stats) == 4096);

struct cv_cna_xgmac_stats_cb {
    le64 host_no;
    cv_cna_xgmac_stats data;
    le32 status;
};
static_assert(sizeof(cv_cna_xgmac_stats_cb) == 4108);
static_assert(offsetof(cv_cna_xgmac_stats_cb, data) == 8 && offsetof(cv_cna_xgmac_stats_cb, status) == 4104);

struct cv_serdes_reg_ex {
    le16 cmd;
    le32 addr;
    le32 val;
};
static_assert(sizeof(cv_serdes_reg_ex) == 10);
static_assert(offsetof(cv_serdes_reg_ex, addr) == 2 && offsetof(cv_serdes_reg_ex, val) == 6);

struct cv_serdes_reg_ex_cb {
    le64 host_no;
    cv_serdes_reg_ex data;
    le32 status;
};
static_assert(sizeof(cv_serdes_reg_ex_cb) == 22);
static_assert(offsetof(cv_serdes_reg_ex_cb, data) == 8 && offsetof(cv_serdes_reg_ex_cb, status) == 18);

}  // namespace cvsdm
