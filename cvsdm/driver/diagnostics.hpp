// Events, statistics, tests and the port's hardware. A buffer receives as much of an answer as it holds.
#pragma once

#include <cstdint>

#include "cvsdm/driver/ports.hpp"
#include "cvsdm/driver/shared_data.hpp"

namespace cvsdm {

/// Switches event reporting, and with it the port's kFeatureEvents. `neededLength` may be null.
DriverStatus cvfcapi_async_event_reg(cv_priv_db& record, std::uint32_t enable, std::uint32_t* neededLength = nullptr);

/// Fetches the driver's queued events, each marked with the port's host number; `size` counts bytes.
DriverStatus cvfcapi_async_event_get(const cv_priv_db& record, EventBatch& events, std::uint32_t& size);

// The port's own counters, and a remote port's. `detail` is set on failure too.
DriverStatus cvfcapi_get_statistics(const cv_priv_db& record, EXT_HBA_PORT_STAT& statistics, std::uint32_t& detail);
DriverStatus cvfcapi_get_port_statistics(const cv_priv_db& record, const EXT_DEST_ADDR& destination,
                                         EXT_HBA_PORT_STAT& statistics, std::uint32_t& detail);

DriverStatus cvfcapi_reset_stats(const cv_priv_db& record);
DriverStatus cvfcapi_get_priv_stats(const cv_priv_db& record, OutBytes buffer);
DriverStatus cvfcapi_get_priv_stats_ex(const cv_priv_db& record, OutBytes buffer, std::uint16_t option);

/// `response` travels to the driver as well.
DriverStatus cvfcapi_loopback_test(const cv_priv_db& record, const INT_LOOPBACK_REQ& request,
                                   INT_LOOPBACK_RSP& response);

/// Sends `options`, and replaces `diagnostics` with the answer.
DriverStatus cvfcapi_dport_ops(const cv_priv_db& record, cv_dport_diag& diagnostics);

DriverStatus cvfcapi_get_board_temp(const cv_priv_db& record, cv_get_board_temp_data& temperature);
DriverStatus cvfcapi_get_bbcr_data(const cv_priv_db& record, cv_bbcr_data& data);

/// `neededSize` is set only with kDriverBufferTooSmall, when the trace does not fit.
DriverStatus cvfcapi_get_fce_buffer(const cv_priv_db& record, OutBytes buffer, std::uint32_t& neededSize);

// `detail` is set only on failure.
DriverStatus cvfcapi_get_beacon(const cv_priv_db& record, cv_beacon_data& beacon, std::uint32_t& detail);
DriverStatus cvfcapi_set_beacon(const cv_priv_db& record, const cv_beacon_data& beacon, std::uint32_t& detail);

DriverStatus cvfcapi_read_serdes_params(const cv_priv_db& record, OutBytes buffer);

// `buffer` holds the start of a cv_serdes_reg (of a cv_serdes_reg_ex, on the converged-adapter interface).
DriverStatus cvfcapi_serdes_reg_ops(const cv_priv_db& record, OutBytes buffer);
DriverStatus cvfcapi_serdes_reg_ops_ex(const cv_priv_db& record, OutBytes buffer);

// Transfer the whole buffer at offset `adr` of I2C device `dev`, in pieces; the first failure ends the transfer.
DriverStatus cvfcapi_get_i2c_buffer(const cv_priv_db& record, std::uint16_t dev, std::uint16_t adr, std::uint16_t opt,
                                    OutBytes buffer);
DriverStatus cvfcapi_set_i2c_buffer(const cv_priv_db& record, std::uint16_t dev, std::uint16_t adr, std::uint16_t opt,
                                    InBytes buffer);

}  // namespace cvsdm
