// What the driver knows about a port, its adapter and its remote ports.
//
// Like all wrappers these return a driver status (kDriverFailed when the channel fails) and leave their outputs
// alone on failure. Those marked (7, 8) also hand out their answer, and return the status, on overrun and underrun:
// their callers count those two as success, and would otherwise report an empty record as the answer.
#pragma once

#include <cstdint>
#include <functional>

#include "cvsdm/driver/ports.hpp"

namespace cvsdm {

DriverStatus cvfcapi_query_hbanode(const cv_priv_db& record, cv_hba_node& node);        // (7, 8)
DriverStatus cvfcapi_query_hbaport(const cv_priv_db& record, cv_hba_port& port);        // (7, 8)
DriverStatus cvfcapi_query_hbaport_ex(const cv_priv_db& record, cv_hba_port_ex& port);  // (7, 8)
DriverStatus cvfcapi_query_hbanode_ex(const cv_priv_db& record, cv_hba_node_ex& node);

// A loop device without an address is given the AL_PA of its loop id. (7, 8)
DriverStatus cvfcapi_query_discport(const cv_priv_db& record, std::uint16_t index, cv_disc_port_op_data& port);
DriverStatus cvfcapi_query_disctgt(const cv_priv_db& record, std::uint16_t index, cv_disc_target_op_data& target);

/// The driver numbers remote ports in 16 bits: a larger index would name the port of its low bits instead.
inline constexpr std::uint32_t kLargestRemotePortIndex = UINT16_MAX;

/// The two above for the 32-bit index of an API. An index past 16 bits names no remote port, and gets
/// kDriverDeviceNotFound, as one past the driver's list does, without a call.
DriverStatus QueryRemotePort(const cv_priv_db& record, std::uint32_t index, cv_disc_port_op_data& port);
DriverStatus QueryRemotePort(const cv_priv_db& record, std::uint32_t index, cv_disc_target_op_data& target);

/// Of `response_buffer` only the entries answered are copied: hand in a zeroed summary.
DriverStatus cvfcapi_get_port_summary(const cv_priv_db& record, cv_get_port_summary_data& summary);
/// `cvfcapi_get_port_summary` that hands `read` the answer where it lies, past which the area holds zeros, rather
/// than a copy of all 256 KiB. `read` must not call the driver.
DriverStatus ReadPortSummary(const cv_priv_db& record,
                             const std::function<void(const cv_get_port_summary_data&)>& read);
DriverStatus cvfcapi_query_driver(const cv_priv_db& record, cv_query_driver_data& driver);
DriverStatus cvfcapi_query_fw(const cv_priv_db& record, cv_query_fw_data& firmware);

/// Reads or sets a remote port's link speed, as `Mode` says.
DriverStatus cvfcapi_port_param(const cv_priv_db& record, cv_update_port_param_data& parameter);

/// Reads the online-update capabilities, or with `set` sends them first.
DriverStatus cvfcapi_flash_update_capabilities(const cv_priv_db& record, cv_flash_update_caps& caps, bool set);

DriverStatus cvfcapi_get_lockdown_info(const cv_priv_db& record, cv_lockdown_info& info);

// The converged-adapter interface; callers test cv_cna_callbacks_supported first. (7, 8)
DriverStatus cvfcapi_query_cnaport(const cv_priv_db& record, cv_cna_port& port);
DriverStatus cvfcapi_get_dcbx_param(const cv_priv_db& record, OutBytes buffer);
DriverStatus cvfcapi_get_xgmac_stats(const cv_priv_db& record, OutBytes buffer);

/// Reverses the whole buffer.
void cvfcapi_chg_endian(OutBytes buffer);
bool cvfcapi_is_wwn_zero(WwnView wwn);
std::uint8_t cvfcapi_get_number_of_bits_set(std::uint32_t value);

}  // namespace cvsdm
