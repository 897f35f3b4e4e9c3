// NVMe remote ports: what the library knows of them, and the SCSI commands that it answers in their place.
#pragma once

#include <cstdint>
#include <functional>

#include "cvsdm/driver/ports.hpp"

namespace cvsdm {

/// Names `target` in the request of any of the three callbacks.
void AddressTo(const cv_nvme_tgt& target, auto& request) {
    request.WWNN = target.wwnn;
    request.WWPN = target.wwpn;
    request.Id = target.port_id;
    request.Valid = 1;
}

DriverStatus cvfcapi_get_nvme_ctrl_nums(const cv_priv_db& port, cv_nvme_ctrl_nums& numbers);
DriverStatus cvfcapi_get_nvme_queue_ids(const cv_priv_db& port, cv_nvme_queue_ids& queues);
/// The answer also comes with 7 and 8. Of `Buffer` only the pages that hold an answer are copied, so it must be zero
/// when the command is handed in.
DriverStatus cvfcapi_send_nvme_passthru(const cv_priv_db& port, cv_nvme_passthru& command);

/// What the library fills in of an NVMe command.
struct NvmeCommand {
    WireName WWNN{};
    WireName WWPN{};
    Octets<4> Id{};
    std::uint8_t Valid = 0;
    std::uint8_t Direction = 0;
    le32 CtrlNum{};
    le32 QueueID{};
    cv_nvme_cmd Cmd{};
};
/// `cvfcapi_send_nvme_passthru` that hands `read` the answer's `Buffer` where it lies, in the call's record, rather
/// than a copy of its 256 KiB. `read` runs with the statuses that come with an answer; it must neither trace nor call
/// the driver.
DriverStatus ReadNvmeAnswer(const cv_priv_db& port, const NvmeCommand& command,
                            const std::function<void(InBytes)>& read);

// Build the lists, asking the driver for each lower level. A failed query leaves that level empty; running out of
// memory ends the level where it happens and keeps what was built.
void cvfcapi_create_nvme_tgt_list(cv_priv_db& port, const cv_get_port_summary_data& summary);
/// `cvfcapi_create_nvme_tgt_list` over a copy of the summary's entries: `total` of them, as far as `entries` holds
/// them.
void CreateNvmeTargets(cv_priv_db& port, std::uint32_t total, InBytes entries);
void cvfcapi_create_nvme_ctrl_list(const cv_priv_db& port, cv_nvme_tgt& target, const cv_nvme_ctrl_nums& numbers);
void cvfcapi_create_nvme_qid_list(cv_nvme_ctrl& controller, const cv_nvme_queue_ids& queues);

/// Appends a namespace; 0 is ignored. False when there was no memory for it.
bool cvfcapi_nvme_add_lun_in_list(cv_nvme_tgt& target, std::uint32_t lun);
bool cvfcapi_is_nvme_lun_present(const cv_nvme_tgt& target, std::uint32_t lun);

enum class NvmeTargetKey : std::uint8_t { kNodeName = 1, kPortName = 2, kPortId = 3, kTargetNumber = 4 };

/// The first target whose key equals the start of `id` (8, 8, 3 or 1 bytes), or null.
cv_nvme_tgt* cvfcapi_get_nvme_tgt(cv_priv_db& port, NvmeTargetKey type, InBytes id);

// Null when the list is empty.
const cv_nvme_ctrl* cvfcapi_get_first_nvme_ctrl(const cv_nvme_tgt& target);
const cv_nvme_qid* cvfcapi_get_first_nvme_qid(const cv_nvme_ctrl& controller);

// The translations write only the response bytes that they know; the caller clears the rest. They return the
// Identify command's status (7 and 8 are success), or kDriverFailed for a target without controller or queue.
/// kDriverFailed for a LUN other than 0 that the last REPORT LUNS did not list.
DriverStatus cvfcapi_send_nvme_fc_scsi_tur(const cv_priv_db& port, const cv_nvme_tgt& target, std::uint32_t lun);

// LUN 0 asks the controller; other LUNs are answered from what it said last.
DriverStatus cvfcapi_send_nvme_fc_scsi_inq(const cv_priv_db& port, cv_nvme_tgt& target, std::uint32_t lun,
                                           OutBytes response);
DriverStatus cvfcapi_send_nvme_fc_scsi_inq_pg_80(const cv_priv_db& port, cv_nvme_tgt& target, std::uint32_t lun,
                                                 OutBytes response);

// kDriverBufferTooSmall unless the whole answer fits.
DriverStatus cvfcapi_send_nvme_fc_scsi_readcap(const cv_priv_db& port, cv_nvme_tgt& target, std::uint32_t lun,
                                               OutBytes response);
DriverStatus cvfcapi_send_nvme_fc_scsi_readcap_16(const cv_priv_db& port, cv_nvme_tgt& target, std::uint32_t lun,
                                                  OutBytes response);
/// Also replaces the target's LUN list.
DriverStatus cvfcapi_send_nvme_fc_scsi_rlc(const cv_priv_db& port, cv_nvme_tgt& target, std::uint32_t lun,
                                           OutBytes response);

}  // namespace cvsdm
