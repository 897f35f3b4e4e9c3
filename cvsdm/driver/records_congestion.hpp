// Records of the congestion-management (SCM) callbacks, in their two generations.
#pragma once

#include "cvsdm/driver/records_common.hpp"

namespace cvsdm {

struct cv_scm_link_event {
    le64 timestamp;
    le16 event_type;
    le16 event_modifier;
    le32 event_threshold;
    le32 event_count;
    Octets<12> reserved;
};
static_assert(sizeof(cv_scm_link_event) == 32);
static_assert(offsetof(cv_scm_link_event, event_type) == 8 && offsetof(cv_scm_link_event, event_modifier) == 10 &&
              offsetof(cv_scm_link_event, event_threshold) == 12 && offsetof(cv_scm_link_event, event_count) == 16 &&
              offsetof(cv_scm_link_event, reserved) == 20);

struct cv_scm_delivery_event {
    le64 timestamp;
    le32 delivery_reason;
    Octets<24> deliver_frame_hdr;
    Octets<28> reserved;
};
static_assert(sizeof(cv_scm_delivery_event) == 64);
static_assert(offsetof(cv_scm_delivery_event, delivery_reason) == 8 &&
              offsetof(cv_scm_delivery_event, deliver_frame_hdr) == 12 &&
              offsetof(cv_scm_delivery_event, reserved) == 36);

struct cv_scm_congestion_event {
    le64 timestamp;
    le16 event_type;
    le16 event_modifier;
    le32 event_period;
    std::uint8_t severity;
    Octets<15> reserved;
};
static_assert(sizeof(cv_scm_congestion_event) == 32);
static_assert(offsetof(cv_scm_congestion_event, event_type) == 8 &&
              offsetof(cv_scm_congestion_event, event_modifier) == 10 &&
              offsetof(cv_scm_congestion_event, event_period) == 12 &&
              offsetof(cv_scm_congestion_event, severity) == 16 && offsetof(cv_scm_congestion_event, reserved) == 17);

struct cv_scm_peer_congestion_event {
    le64 timestamp;
    le16 event_type;
    le16 event_modifier;
    le32 event_period;
    Octets<16> reserved;
};
static_assert(sizeof(cv_scm_peer_congestion_event) == 32);
static_assert(offsetof(cv_scm_peer_congestion_event, event_type) == 8 &&
              offsetof(cv_scm_peer_congestion_event, event_modifier) == 10 &&
              offsetof(cv_scm_peer_congestion_event, event_period) == 12 &&
              offsetof(cv_scm_peer_congestion_event, reserved) == 16);

struct cv_scm_port {
    le32 current_events;
    cv_scm_link_event link_integrity;
    cv_scm_delivery_event delivery;
    cv_scm_congestion_event congestion;
    le64 scm_congestion_alarm;
    le64 scm_congestion_warning;
    std::uint8_t scm_fabric_connection_flags;
    Octets<43> reserved;
};
static_assert(sizeof(cv_scm_port) == 192);
static_assert(offsetof(cv_scm_port, link_integrity) == 4 && offsetof(cv_scm_port, delivery) == 36 &&
              offsetof(cv_scm_port, congestion) == 100 && offsetof(cv_scm_port, scm_congestion_alarm) == 132 &&
              offsetof(cv_scm_port, scm_congestion_warning) == 140 &&
              offsetof(cv_scm_port, scm_fabric_connection_flags) == 148 && offsetof(cv_scm_port, reserved) == 149);

struct cv_scm_port_cb {
    le64 host_no;
    cv_scm_port data;
    le32 status;
};
static_assert(sizeof(cv_scm_port_cb) == 204);
static_assert(offsetof(cv_scm_port_cb, data) == 8 && offsetof(cv_scm_port_cb, status) == 200);

struct cv_scm_target {
    WireName wwpn;
    le32 current_events;
    cv_scm_link_event link_integrity;
    cv_scm_delivery_event delivery;
    cv_scm_peer_congestion_event peer_congestion;
    le32 link_failure_count;
    le32 loss_of_sync_count;
    le32 loss_of_signals_count;
    le32 primitive_seq_protocol_err_count;
    le32 invalid_transmission_word_count;
    le32 invalid_crc_count;
    le32 delivery_failure_unknown;
    le32 delivery_timeout;
    le32 delivery_unable_to_route;
    le32 delivery_failure_device_specific;
    le32 peer_congestion_clear;
    le32 peer_congestion_lost_credit;
    le32 peer_congestion_credit_stall;
    le32 peer_congestion_oversubscription;
    le32 peer_congestion_device_specific;
    le32 link_unknown_event;
    le32 link_device_specific_event;
    Octets<48> reserved;
};
static_assert(sizeof(cv_scm_target) == 256);
static_assert(offsetof(cv_scm_target, current_events) == 8 && offsetof(cv_scm_target, link_integrity) == 12 &&
              offsetof(cv_scm_target, delivery) == 44 && offsetof(cv_scm_target, peer_congestion) == 108 &&
              offsetof(cv_scm_target, link_failure_count) == 140 &&
              offsetof(cv_scm_target, loss_of_sync_count) == 144 &&
              offsetof(cv_scm_target, loss_of_signals_count) == 148 &&
              offsetof(cv_scm_target, primitive_seq_protocol_err_count) == 152 &&
              offsetof(cv_scm_target, invalid_transmission_word_count) == 156 &&
              offsetof(cv_scm_target, invalid_crc_count) == 160 &&
              offsetof(cv_scm_target, delivery_failure_unknown) == 164 &&
              offsetof(cv_scm_target, delivery_timeout) == 168 &&
              offsetof(cv_scm_target, delivery_unable_to_route) == 172 &&
              offsetof(cv_scm_target, delivery_failure_device_specific) == 176 &&
              offsetof(cv_scm_target, peer_congestion_clear) == 180 &&
              offsetof(cv_scm_target, peer_congestion_lost_credit) == 184 &&
              offsetof(cv_scm_target, peer_congestion_credit_stall) == 188 &&
              offsetof(cv_scm_target, peer_congestion_oversubscription) == 192 &&
              offsetof(cv_scm_target, peer_congestion_device_specific) == 196 &&
              offsetof(cv_scm_target, link_unknown_event) == 200 &&
              offsetof(cv_scm_target, link_device_specific_event) == 204 && offsetof(cv_scm_target, reserved) == 208);

struct cv_scm_target_cb {
    le64 host_no;
    cv_scm_target data;
    le32 status;
};
static_assert(sizeof(cv_scm_target_cb) == 268);
static_assert(offsetof(cv_scm_target_cb, data) == 8 && offsetof(cv_scm_target_cb, status) == 264);

struct cv_scm_stats {
    le64 dn_unknown;
    le64 dn_timeout;
    le64 dn_unable_to_route;
    le64 dn_device_specific;
    le64 li_failure_unknown;
    le64 li_link_failure_count;
    le64 li_loss_of_sync_count;
    le64 li_loss_of_signals_count;
    le64 li_prim_seq_err_count;
    le64 li_invalid_tx_word_count;
    le64 li_invalid_crc_count;
    le64 li_device_specific;
    le64 cn_clear;
    le64 cn_lost_credit;
    le64 cn_credit_stall;
    le64 cn_oversubscription;
    le64 cn_device_specific;
    le64 pun_count;
    le64 pun_clear_count;
};
static_assert(sizeof(cv_scm_stats) == 152);
static_assert(offsetof(cv_scm_stats, dn_timeout) == 8 && offsetof(cv_scm_stats, dn_unable_to_route) == 16 &&
              offsetof(cv_scm_stats, dn_device_specific) == 24 && offsetof(cv_scm_stats, li_failure_unknown) == 32 &&
              offsetof(cv_scm_stats, li_link_failure_count) == 40 &&
              offsetof(cv_scm_stats, li_loss_of_sync_count) == 48 &&
              offsetof(cv_scm_stats, li_loss_of_signals_count) == 56 &&
              offsetof(cv_scm_stats, li_prim_seq_err_count) == 64 &&
              offsetof(cv_scm_stats, li_invalid_tx_word_count) == 72 &&
              offsetof(cv_scm_stats, li_invalid_crc_count) == 80 && offsetof(cv_scm_stats, li_device_specific) == 88 &&
              offsetof(cv_scm_stats, cn_clear) == 96 && offsetof(cv_scm_stats, cn_lost_credit) == 104 &&
              offsetof(cv_scm_stats, cn_credit_stall) == 112 && offsetof(cv_scm_stats, cn_oversubscription) == 120 &&
              offsetof(cv_scm_stats, cn_device_specific) == 128 && offsetof(cv_scm_stats, pun_count) == 136 &&
              offsetof(cv_scm_stats, pun_clear_count) == 144);

struct cv_fpin_severity {
    le64 cn_alarm;
    le64 cn_warning;
};
static_assert(sizeof(cv_fpin_severity) == 16);
static_assert(offsetof(cv_fpin_severity, cn_warning) == 8);

struct cv_scmr_stats {
    le64 throttle_cleared;
    le64 throttle_down_count;
    le64 throttle_up_count;
    le64 busy_status_count;
    le64 throttle_hit_low_wm;
};
static_assert(sizeof(cv_scmr_stats) == 40);
static_assert(offsetof(cv_scmr_stats, throttle_down_count) == 8 && offsetof(cv_scmr_stats, throttle_up_count) == 16 &&
              offsetof(cv_scmr_stats, busy_status_count) == 24 && offsetof(cv_scmr_stats, throttle_hit_low_wm) == 32);

struct cv_scm_port_v2 {
    cv_scm_stats stats;
    cv_fpin_severity sev;
    cv_scmr_stats rstats;
    std::uint8_t scm_fabric_connection_flags;
    std::uint8_t current_state;
    le32 secs_since_last_event;
    Octets<66> reserved;
};
static_assert(sizeof(cv_scm_port_v2) == 280);
static_assert(offsetof(cv_scm_port_v2, sev) == 152 && offsetof(cv_scm_port_v2, rstats) == 168 &&
              offsetof(cv_scm_port_v2, scm_fabric_connection_flags) == 208 &&
              offsetof(cv_scm_port_v2, current_state) == 209 &&
              offsetof(cv_scm_port_v2, secs_since_last_event) == 210 && offsetof(cv_scm_port_v2, reserved) == 214);

struct cv_scm_port_v2_cb {
    le64 host_no;
    cv_scm_port_v2 data;
    le32 status;
};
static_assert(sizeof(cv_scm_port_v2_cb) == 292);
static_assert(offsetof(cv_scm_port_v2_cb, data) == 8 && offsetof(cv_scm_port_v2_cb, status) == 288);

struct cv_scm_target_v2 {
    WireName wwpn;
    cv_scm_stats stats;
    cv_scmr_stats rstats;
    std::uint8_t current_state;
    le32 secs_since_last_event;
    Octets<67> reserved;
};
static_assert(sizeof(cv_scm_target_v2) == 272);
static_assert(offsetof(cv_scm_target_v2, stats) == 8 && offsetof(cv_scm_target_v2, rstats) == 160 &&
              offsetof(cv_scm_target_v2, current_state) == 200 &&
              offsetof(cv_scm_target_v2, secs_since_last_event) == 201 && offsetof(cv_scm_target_v2, reserved) == 205);

struct cv_scm_target_v2_cb {
    le64 host_no;
    cv_scm_target_v2 data;
    le32 status;
};
static_assert(sizeof(cv_scm_target_v2_cb) == 284);
static_assert(offsetof(cv_scm_target_v2_cb, data) == 8 && offsetof(cv_scm_target_v2_cb, status) == 280);

struct cv_scmr_port_profile {
    std::uint8_t scmr_control_flags;
    std::uint8_t scmr_profile;
    Octets<6> rsvd;
};
static_assert(sizeof(cv_scmr_port_profile) == 8);
static_assert(offsetof(cv_scmr_port_profile, scmr_profile) == 1 && offsetof(cv_scmr_port_profile, rsvd) == 2);

struct cv_scm_host_config {
    std::uint8_t controls;
    cv_scmr_port_profile profile;
    Octets<15> reserved;
};
static_assert(sizeof(cv_scm_host_config) == 24);
static_assert(offsetof(cv_scm_host_config, profile) == 1 && offsetof(cv_scm_host_config, reserved) == 9);

struct cv_scm_host_config_cb {
    le64 host_no;
    cv_scm_host_config data;
    le32 status;
};
static_assert(sizeof(cv_scm_host_config_cb) == 36);
static_assert(offsetof(cv_scm_host_config_cb, data) == 8 && offsetof(cv_scm_host_config_cb, status) == 32);

}  // namespace cvsdm
