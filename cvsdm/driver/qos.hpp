// Quality of service (frame priority, virtual ports, LUNs) and congestion management.
// Of a buffer that is larger than a record's payload, only the payload's size travels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cvsdm/driver/ports.hpp"

namespace cvsdm {

inline constexpr std::size_t kMaxQosConfigSize = 0x8000;

/// Enables frame priorities for a `flag` of 1 and disables them for any other.
DriverStatus cvfcapi_enable_disable_qos(const cv_priv_db& record, std::uint32_t flag);

// kDriverInvalidParameter above kMaxQosConfigSize.
DriverStatus cvfcapi_get_qos_config(const cv_priv_db& record, OutBytes config);
DriverStatus cvfcapi_set_qos_config(const cv_priv_db& record, InBytes config);

DriverStatus cvfcapi_enable_disable_npiv_qos(const cv_priv_db& record, std::uint32_t flag);

// `buffer` holds an EXT_HOST_SIDE_QOS_PARAM, which names the virtual port.
DriverStatus cvfcapi_get_npiv_qos_config(const cv_priv_db& record, OutBytes buffer);
DriverStatus cvfcapi_set_npiv_qos_config(const cv_priv_db& record, InBytes buffer);

/// `buffer` holds an EXT_HOST_SIDE_QOS_PERF; it is sent and replaced.
DriverStatus cvfcapi_get_npiv_qos_perf(const cv_priv_db& record, OutBytes buffer);

/// `buffer` holds a cv_get_vport_list_data; it is sent and replaced.
DriverStatus cvfcapi_get_npiv_qos_list(const cv_priv_db& record, OutBytes buffer);

/// `config` holds the start of a cv_qos_config, whose `num_entries` is sent. It is replaced on failure too.
DriverStatus cvfcapi_get_qos(const cv_priv_db& record, OutBytes config);

DriverStatus cvfcapi_get_lun_qos_enable(const cv_priv_db& record, OutBytes buffer);
DriverStatus cvfcapi_get_lun_qos(const cv_priv_db& record, cv_lun_qos& qos);
DriverStatus cvfcapi_set_lun_qos(const cv_priv_db& record, const cv_lun_qos& qos);

// The target forms name the remote port in `wwpn`.
DriverStatus cvfcapi_get_port_scm(const cv_priv_db& record, cv_scm_port& port);
DriverStatus cvfcapi_get_target_scm(const cv_priv_db& record, cv_scm_target& target);
DriverStatus cvfcapi_get_port_scm_v2(const cv_priv_db& record, cv_scm_port_v2& port);
DriverStatus cvfcapi_get_target_scm_v2(const cv_priv_db& record, cv_scm_target_v2& target);

/// Sends the controls and the profile, and replaces `config` with the answer.
DriverStatus cvfcapi_scm_mgmt(const cv_priv_db& record, cv_scm_host_config& config);

}  // namespace cvsdm
