// Common-transport requests and link services: node identification and link error status.
#include <cvsdm/sd_constants.h>

#include "cvsdm/common/port_data.hpp"
#include "cvsdm/driver/diagnostics.hpp"
#include "cvsdm/driver/passthru.hpp"
#include "cvsdm/driver/queries.hpp"
#include "cvsdm/snia/frame.hpp"

namespace cvsdm {
namespace {

constexpr uint8_t kRnidTopologyDiscovery = 0xDF;

/// The link error status block. Its byte order depends on whose it is.
struct cv_lesb {
    uint32_t link_failure_count;
    uint32_t loss_of_sync_count;
    uint32_t loss_of_signal_count;
    uint32_t prim_seq_proto_err;
    uint32_t invalid_xmission_word;
    uint32_t invalid_crc_count;
};

struct cv_els_send_rls_resp {
    uint8_t reply_code;
    uint8_t reserved1[3];
    cv_lesb link_error;
};
static_assert(sizeof(cv_els_send_rls_resp) == 28);

HBA_STATUS SendCt(const HbaCall& call, ByteView request, void* response, HBA_UINT32& size) {
    const DriverStatus status = cvfcapi_send_ct_passthru(call.port, request, Out(response, size), size);
    return call.translateAnswer(status, "): ct passthru failed. stat=");
}

void CopyRnidData(const EXT_RNID_DATA& data, HBA_MGMTINFO& info) {
    CopyBytes(info.wwn.wwn, data.WWN);
    info.unittype = data.UnitType;
    CopyBytes(MutableBytesOf(info.PortId), data.PortId);
    info.NumberOfAttachedNodes = data.NumOfAttachedNodes;
    CopyBytes(MutableBytesOf(info.IPVersion), data.IPVersion);
    CopyBytes(MutableBytesOf(info.UDPPort), data.UDPPortNumber);
    CopyBytes(info.IPAddress, data.IPAddress);
    info.reserved = data.Reserved;
    info.TopologyDiscoveryFlags = data.TopoDiscFlags;
}

cv_lesb LinkErrors(const EXT_HBA_PORT_STAT& counters, bool bigEndian) {
    const auto ordered = [&](uint32_t count) {
        if (bigEndian) cvfcapi_chg_endian(MutableBytesOf(count));
        return count;
    };
    return {ordered(counters.TotalLinkFailures),
            ordered(counters.TotalLossOfSync),
            ordered(counters.TotalLossOfSignals),
            ordered(counters.PrimitiveSeqProtocolErrorCount),
            ordered(counters.InvalidTransmissionWordCount),
            ordered(counters.InvalidCRCCount)};
}

HBA_STATUS cvfcapi_send_rls(const HbaCall& call, const HBA_WWN& object, void* buffer, HBA_UINT32& size) {
    const bool own = IsOwnName(call.port, object);
    if (!own) call.info("): preparing for ELS passthru callback.");
    EXT_HBA_PORT_STAT counters{};
    uint32_t detail = 0;
    const DriverStatus status =
        own ? cvfcapi_get_statistics(call.port, counters, detail)
            : cvfcapi_get_port_statistics(call.port, DestinationByPortName(object.wwn), counters, detail);
    // The counters come only with status 0, so an overrun or underrun leaves no reply to send either.
    if (status != kDriverOk) {
        size = 0;
        return call.translateComplete(status, "): get stats failed. stat=", {detail, " detail_stat="});
    }
    call.info("): got local hba data. Copying.");
    const MutableByteView response = Out(buffer, size);
    // Each part of the reply is written only where the caller's buffer has room for it; a buffer too small for the
    // reply code is left as it was.
    response.write(offsetof(cv_els_send_rls_resp, reply_code), kElsAccept);
    const bool fits = response.write(offsetof(cv_els_send_rls_resp, link_error), LinkErrors(counters, own));
    return fits ? HBA_STATUS_OK : HBA_STATUS_ERROR_MORE_DATA;
}

}  // namespace

SD_API HBA_STATUS cvhba_SendCTPassThru(HBA_HANDLE handle, void* pReqBuffer, HBA_UINT32 ReqBufferSize, void* pRspBuffer,
                                       HBA_UINT32 RspBufferSize) {
    return Handle(__func__, handle, {.after = {{pReqBuffer && pRspBuffer}}}, [&](const HbaCall& call) {
        return SendCt(call, In(pReqBuffer, ReqBufferSize), pRspBuffer, RspBufferSize);
    });
}

SD_API HBA_STATUS cvhba_SendCTPassThruV2(HBA_HANDLE handle, HBA_WWN hbaPortWWN, void* pReqBuffer,
                                         HBA_UINT32 ReqBufferSize, void* pRspBuffer, HBA_UINT32* pRspBufferSize) {
    const HbaRules rules{.after = {{pReqBuffer && pRspBuffer && pRspBufferSize}}};
    return Handle(__func__, handle, rules, [&](const HbaCall& call) -> HBA_STATUS {
        if (!IsOwnName(call.port, hbaPortWWN)) {
            call.dump(kDebugError, "): got invalid WWN=", hbaPortWWN.wwn);
            return HBA_STATUS_ERROR_ILLEGAL_WWN;
        }
        return SendCt(call, In(pReqBuffer, ReqBufferSize), pRspBuffer, *pRspBufferSize);
    });
}

SD_API HBA_STATUS cvhba_SendRNID(HBA_HANDLE handle, HBA_WWN wwn, HBA_WWNTYPE wwntype, void* pRspBuffer,
                                 HBA_UINT32* pRspBufferSize) {
    // A C caller may pass a number that the enumeration cannot hold.
    const uint32_t type = BytesOf(wwntype).read<uint32_t>().value();
    const HbaRules rules{.after = {{type == NODE_WWN || type == PORT_WWN}, {pRspBufferSize != nullptr}}};
    return Handle(__func__, handle, rules, [&](const HbaCall& call) {
        EXT_RNID_REQ request{.Addr = {.FcAddr = std::to_array(wwn.wwn)}, .DataFormat = kRnidTopologyDiscovery};
        request.Addr.Type = type == NODE_WWN ? SD_ADDRESS_NODE_WWN : SD_ADDRESS_PORT_WWN;
        const DriverStatus status = cvfcapi_send_rnid(call.port, request, Out(pRspBuffer, *pRspBufferSize));
        return call.translateAnswer(status, "): send rnid failed. stat=");
    });
}

SD_API HBA_STATUS cvhba_SetRNIDMgmtInfo(HBA_HANDLE handle, HBA_MGMTINFO* pinfo) {
    return Handle(__func__, handle, {.after = {{pinfo != nullptr}}}, [&](const HbaCall& call) {
        EXT_SET_RNID_REQ request{};
        CopyBytes(request.IPVersion, BytesOf(pinfo->IPVersion));
        CopyBytes(request.UDPPortNumber, BytesOf(pinfo->UDPPort));
        CopyBytes(request.IPAddress, pinfo->IPAddress);
        return call.translate(cvfcapi_set_rnid_info(call.port, BytesOf(request)), "): setr rnid info failed. stat=");
    });
}

SD_API HBA_STATUS cvhba_GetRNIDMgmtInfo(HBA_HANDLE handle, HBA_MGMTINFO* pinfo) {
    return Handle(__func__, handle, {.after = {{pinfo != nullptr}}}, [&](const HbaCall& call) {
        EXT_RNID_DATA data{};
        const DriverStatus status = cvfcapi_get_rnid_info(call.port, MutableBytesOf(data));
        CopyRnidData(data, *pinfo);
        return call.translateAnswer(status, "): get rnid info failed. stat=");
    });
}

SD_API HBA_STATUS cvhba_SendRLS(HBA_HANDLE handle, HBA_WWN, HBA_WWN destWWN, void* pRspBuffer,
                                HBA_UINT32* pRspBufferSize) {
    // Without the size there is no room to know of, and no place to say that the reply failed.
    const HbaRules rules{.before = {{!cvfcapi_is_wwn_zero(destWWN.wwn)}}, .after = {{pRspBufferSize != nullptr}}};
    return Handle(__func__, handle, rules,
                  [&](const HbaCall& call) { return cvfcapi_send_rls(call, destWWN, pRspBuffer, *pRspBufferSize); });
}

}  // namespace cvsdm
