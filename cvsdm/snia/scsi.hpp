// The routine under the SCSI handlers that send their command by the target's SCSI address.
#pragma once

#include "cvsdm/driver/passthru.hpp"
#include "cvsdm/snia/frame.hpp"

namespace cvsdm {

/// Sends `command` to `address` behind `port`, with the sense buffer zeroed first. Neither the response size nor the
/// sense size is handed back. Returns HBA_STATUS_ERROR for a CDB longer than the driver's 16 bytes or a missing
/// response buffer, and otherwise the translated driver status (an overrun or underrun is HBA_STATUS_OK).
HBA_STATUS cvhba_SendScsiPassThru(cv_priv_db& port, const EXT_SCSI_ADDR& address, const ScsiCommand& command);

}  // namespace cvsdm
