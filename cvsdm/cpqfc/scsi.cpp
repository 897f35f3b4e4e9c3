// SCSI commands in FCP form.
#include "formats/scsi.hpp"

#include <cvsdm/cpqfc.h>

#include "cvsdm/driver/passthru.hpp"
#include "cvsdm/snia/frame.hpp"

namespace cvsdm {
namespace {

using formats::kMaxSenseLength;

constexpr size_t kDirectionByte = 3;
constexpr size_t kFlagsByte = 2;
constexpr size_t kScsiStatusByte = 3;
constexpr size_t kTracedSenseBytes = 64;

void CopySense(const HbaCall& call, const ScsiReply& reply, ByteView sense, FCP_RSP& response) {
    const uint32_t scsiStatus = reply.scsiStatus.value_or(0);
    if ((scsiStatus & kScsiCheckCondition) == 0) return;
    call.error("): Check Condition. DStatus=", Hex{scsiStatus});
    call.dump(kDebugError, "): sense data:", sense.clamp(0, kTracedSenseBytes));
    response.rspStatus[kFlagsByte] |= FCP_RSP_SENSE_VALID;
    response.rspSenseLen = CopyBytes(response.snsInfo, sense.clamp(0, reply.senseSize.value_or(0)));
}

HBA_STATUS Respond(const HbaCall& call, DriverStatus status, const ScsiReply& reply, ByteView sense,
                   FCP_RSP& response) {
    response = {};
    switch (status) {
        case kDriverScsiStatus:
            response.rspStatus[kScsiStatusByte] = static_cast<HBA_UINT8>(reply.scsiStatus.value_or(0));
            [[fallthrough]];
        case kDriverOk: CopySense(call, reply, sense, response); return HBA_STATUS_OK;
        case kDriverBusy:
            call.error("): driver busy. Status=", status, ", DStatus=", Hex{reply.scsiStatus.value_or(0)});
            CopySense(call, reply, sense, response);
            return HBA_STATUS_ERROR_BUSY;
        case kDriverDataOverrun: response.rspStatus[kFlagsByte] = FCP_RSP_RESIDUAL_OVER; return CPQFC_STATUS_OVERRUN;
        case kDriverDataUnderrun: response.rspStatus[kFlagsByte] = FCP_RSP_RESIDUAL_UNDER; return CPQFC_STATUS_UNDERRUN;
        default: return call.fail(HBA_STATUS_ERROR, "): cmd failed. Status=", status);
    }
}

}  // namespace

SD_API HBA_STATUS CPQFC_SendScsiCommand(HBA_HANDLE handle, HBA_WWN wwpn, FCP_CMD* command, void* data_buf,
                                        HBA_UINT32* data_buf_len, FCP_RSP* response) {
    return Handle(__func__, handle, {.after = {{command && response}}}, [&](const HbaCall& call) {
        const bool reads = (command->FcpCntl[kDirectionByte] & FCP_CNTL_READ) != 0;
        const bool writes = (command->FcpCntl[kDirectionByte] & FCP_CNTL_WRITE) != 0;
        if ((reads && writes) || ((reads || writes) && (!data_buf || !data_buf_len))) {
            return call.fail(HBA_STATUS_ERROR_ARG, "): Invalid direction. No valid buffer pointers.");
        }
        if (!reads && !writes) call.info("): entered for non-data cmd.");
        Octets<kMaxSenseLength> sense{};
        ScsiCommand scsi{.cdb = command->FcpCdb, .sense = sense};
        if (reads) {
            call.info("): entered for read.");
            scsi.response = Out(data_buf, *data_buf_len);
        }
        if (writes) {
            call.info("): entered for write.");
            scsi.request = In(data_buf, *data_buf_len);
        }

        const EXT_FC_SCSI_ADDR address{.WWPN = std::to_array(wwpn.wwn),
                                       .Lun = static_cast<uint16_t>(command->FcpLunHigh >> 16)};
        ScsiReply reply;
        const DriverStatus status = cvfcapi_send_fc_scsipt_n(call.port, address, scsi, reply);
        const HBA_STATUS result = Respond(call, status, reply, sense, *response);
        if (result == HBA_STATUS_ERROR && data_buf_len) *data_buf_len = 0;
        return result;
    });
}

}  // namespace cvsdm
