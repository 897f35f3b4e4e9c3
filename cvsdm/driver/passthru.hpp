// Commands and frames for remote ports and for the firmware.
//
// A request that its record cannot carry gives kDriverInvalidParameter. No answer exceeds the caller's buffer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "cvsdm/driver/ports.hpp"

namespace cvsdm {

// Byte 0 of an ELS reply.
inline constexpr std::uint8_t kElsReject = 0x01;
inline constexpr std::uint8_t kElsAccept = 0x02;

inline constexpr std::uint32_t kScsiCheckCondition = 0x02;
inline constexpr std::uint32_t kUnsupportedLunAddress = 0xFFFFFFFF;

/// At most one of `request` and `response` may be given.
struct ScsiCommand {
    InBytes cdb{};
    InBytes request{};
    OutBytes response{};
    OutBytes sense{};  ///< Zeroed first only when the command goes by SCSI address.
};

/// A member stays empty when the command yields no such value.
struct ScsiReply {
    std::optional<std::uint32_t> responseSize{};  ///< Bytes copied to the response buffer.
    std::optional<std::uint32_t> senseSize{};     ///< Bytes copied to the sense buffer.
    std::optional<std::uint32_t> scsiStatus{};
};

/// By SCSI address. Returns the driver's status, 7, 8 and 15 included, or the channel's own result when that fails.
DriverStatus cvfcapi_send_scsipt_n(const cv_priv_db& record, const EXT_SCSI_ADDR& address, const ScsiCommand& command,
                                   ScsiReply& reply);

/// By port name and LUN. Returns the driver's status, or kDriverFailed when the channel fails under a good one.
DriverStatus cvfcapi_send_fc_scsipt_n(const cv_priv_db& record, const EXT_FC_SCSI_ADDR& address,
                                      const ScsiCommand& command, ScsiReply& reply);

/// Sends a finished record and returns the channel's result.
std::uint32_t cvfcapi_send_fc_scsipt(const cv_priv_db& record, cv_scsi_passthru_cb& request);

/// kDriverFailed unless the port is online in a fabric. The answer and its length also come with 7 and 8.
DriverStatus cvfcapi_send_ct_passthru(const cv_priv_db& record, InBytes request, OutBytes response,
                                      std::uint32_t& responseLength);

/// `request` is an EXT_ELS_PT_REQ followed by the payload.
DriverStatus cvfcapi_send_els_passthru(const cv_priv_db& record, InBytes request, OutBytes response);

/// kDriverBufferTooSmall for a response buffer below 72 bytes. The answer also comes with 7 and 8.
DriverStatus cvfcapi_send_rnid(const cv_priv_db& record, const EXT_RNID_REQ& request, OutBytes response);

/// kDriverBufferTooSmall unless the buffer holds a whole EXT_SET_RNID_REQ.
DriverStatus cvfcapi_set_rnid_info(const cv_priv_db& record, InBytes buffer);

/// Fills `buffer` with the start of an EXT_RNID_DATA, also with 7 and 8.
DriverStatus cvfcapi_get_rnid_info(const cv_priv_db& record, OutBytes buffer);

/// Fills `list` with a TGT_LUN_DATA_LIST.
DriverStatus cvfcapi_get_tgt_lun_data_list(const cv_priv_db& record, OutBytes list);

DriverStatus cvfcapi_wwpn_to_scsiaddr(const cv_priv_db& record, InBytes wwpn, EXT_SCSI_ADDR& address);

/// `size` receives the dump's size on success and with kDriverBufferTooSmall, so an empty buffer asks for it.
DriverStatus cvfcapi_get_fw_dump(const cv_priv_db& record, OutBytes buffer, std::uint32_t& size);

DriverStatus cvfcapi_mbx_passthru(const cv_priv_db& record, cv_mbx_passthru& mailbox);

/// Sends `app_vid` and `num_ports`, and replaces `info` with the answer; of `buffer` only the entries answered, so
/// `info` must be zeroed.
DriverStatus cvfcapi_get_secure_port_info(const cv_priv_db& record, cv_secure_port_info& info);
/// `cvfcapi_get_secure_port_info` with the request's `app_vid` and `num_ports`, that hands `read` the answer where it
/// lies, past which the area holds zeros, rather than a copy of all 256 KiB. `read` must neither trace nor call the
/// driver.
DriverStatus ReadSecurePortInfo(const cv_priv_db& record, const cv_app_pinfo_req& request,
                                const std::function<void(const cv_secure_port_info&)>& read);

/// The first level of an 8-byte LUN; kUnsupportedLunAddress for extended addressing.
std::uint32_t cvfcapi_get_lun_addr(std::span<const std::uint8_t, 8> lun);

}  // namespace cvsdm
