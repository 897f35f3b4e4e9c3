// SCSI commands to a target, named by SCSI address or by port WWN.
#include "formats/scsi.hpp"

#include "cvsdm/driver/nvme.hpp"
#include "cvsdm/driver/passthru.hpp"
#include "cvsdm/sd/frame.hpp"
#include "support/zero_pages.hpp"

namespace cvsdm {
namespace {

using formats::InquiryCdb;
using formats::kCurrentFixedSense;
using formats::kInquiryEvpd;
using formats::kLunEntrySize;
using formats::kLunListHeaderSize;
using formats::kMaxCdbLength;
using formats::kMaxSenseLength;
using formats::kScsiInquiry;
using formats::kScsiReadCapacity;
using formats::kScsiReportLuns;
using formats::kScsiServiceActionIn;
using formats::kScsiTestUnitReady;
using formats::kSenseIllegalRequest;
using formats::kSerialNumberPage;
using formats::ReadCapacityCdb;
using formats::ReportLunsCdb;
using formats::SenseKey;
using Sense = std::array<uint8_t, kMaxSenseLength>;

constexpr unsigned kProbedLuns = 256;
constexpr size_t kStandardInquirySize = 36;
constexpr size_t kCapacitySize = 8;
// Byte 0 of an INQUIRY answer.
constexpr uint8_t kDeviceNotConnected = 0x20;
constexpr uint8_t kNoDevicePossible = 0x7F;

constexpr SdRules kScsiRules{.badHandle = SD_ERR_INVALID_HANDLE};

using NvmeTranslation = DriverStatus (*)(const cv_priv_db&, cv_nvme_tgt&, uint32_t, OutBytes);

/// Null for a command that has none.
NvmeTranslation FindNvmeTranslation(ByteView cdb) {
    switch (cdb[0]) {
        case kScsiTestUnitReady:
            return [](const cv_priv_db& port, cv_nvme_tgt& target, uint32_t lun, OutBytes) {
                return cvfcapi_send_nvme_fc_scsi_tur(port, target, lun);
            };
        case kScsiInquiry:
            if (cdb.read<uint8_t>(1) == kInquiryEvpd && cdb.read<uint8_t>(2) == kSerialNumberPage) {
                return cvfcapi_send_nvme_fc_scsi_inq_pg_80;
            }
            return cvfcapi_send_nvme_fc_scsi_inq;
        case kScsiReadCapacity: return cvfcapi_send_nvme_fc_scsi_readcap;
        case kScsiServiceActionIn: return cvfcapi_send_nvme_fc_scsi_readcap_16;
        case kScsiReportLuns: return cvfcapi_send_nvme_fc_scsi_rlc;
        default: return nullptr;
    }
}

SD_UINT32 cvfcapi_send_nvme_scsi_passthru_fc(cv_priv_db& port, cv_nvme_tgt& target, uint16_t lun,
                                             const ScsiCommand& command) {
    const NvmeTranslation translation = command.cdb.empty() ? nullptr : FindNvmeTranslation(command.cdb);
    if (!translation) return SD_ERR_INVALID_REQUEST;
    // A translation writes only the bytes that it knows. The response may be large (a LUN list has room for every LUN
    // the driver allows) and is often zero pages already: only the pages that hold anything are cleared.
    support::ClearNotZero(command.response);
    return SdCall{Trace(__func__, port), port}.translateAnswer(translation(port, target, lun, command.response));
}

SD_UINT32 Send(const SdCall& call, const TARGETINFORMATION& target, const ScsiCommand& command) {
    Clear(command.sense);
    if (!command.request.data() && !command.response.data()) {
        return call.fail(SD_ERR_INVALID_PARAMETER, "): Invalid direction. No valid buffer pointers.");
    }
    ScsiReply reply;
    const EXT_SCSI_ADDR address{.Bus = 0, .Target = target.TargetID, .Lun = target.LUN};
    const DriverStatus status = cvfcapi_send_scsipt_n(call.port, address, command, reply);
    return call.translateAnswer(status, kCallbackFailed, reply.scsiStatus.value_or(0));
}

SD_UINT32 Send(const SdCall& call, const DESTINATIONADDRESS& target, const ScsiCommand& command) {
    if (target.AddressType != SD_ADDRESS_PORT_WWN) {
        return call.fail(SD_ERR_INVALID_PARAMETER, "): Unsupported WW Address Type=", target.AddressType);
    }
    const auto& wwpn = target.AddressUsing.PortWWN;
    if (cv_nvme_tgt* nvme = cvfcapi_get_nvme_tgt(call.port, NvmeTargetKey::kPortName, wwpn)) {
        call.info(") got NVME target.");
        return cvfcapi_send_nvme_scsi_passthru_fc(call.port, *nvme, target.LunNumber, command);
    }
    ScsiReply reply;
    const EXT_FC_SCSI_ADDR address{.WWPN = std::to_array(wwpn), .Lun = target.LunNumber};
    const DriverStatus status = cvfcapi_send_fc_scsipt_n(call.port, address, command, reply);
    return call.translateAnswer(status, kCallbackFailed, reply.scsiStatus.value_or(0));
}

/// Serves a function that sends one command.
template <typename Address>
SD_UINT32 SendCommand(const char* function, int device, const Address* target, const ScsiCommand& command) {
    const SdRules rules{.badHandle = SD_ERR_INVALID_HANDLE,
                        .after = {{command.cdb.size() <= kMaxCdbLength, "): invalid cdb length=", command.cdb.size()},
                                  // A missing address or command is refused, not sent through nothing.
                                  {target && command.cdb.data()}}};
    return Serve(function, device, rules, [&](const SdCall& call) { return Send(call, *target, command); });
}

enum class Probe : uint8_t { kPresent, kAbsent, kEnd };

template <typename Address>
Probe ProbeCapacity(const SdCall& call, const Address& target) {
    std::array<uint8_t, kCapacitySize> capacity{};
    Sense sense{};
    const SD_UINT32 status = Send(call, target, {.cdb = ReadCapacityCdb(), .response = capacity, .sense = sense});
    return status == SD_OK ? Probe::kPresent : Probe::kAbsent;
}

Probe ProbeLun(const SdCall& call, TARGETINFORMATION& target, uint16_t lun) {
    target.LUN = lun;
    return ProbeCapacity(call, target);
}

Probe ProbeLun(const SdCall& call, DESTINATIONADDRESS& target, uint16_t lun) {
    target.LunNumber = lun;
    std::array<uint8_t, kStandardInquirySize> inquiry{};
    Sense sense{};
    if (Send(call, target, {.cdb = InquiryCdb(inquiry.size()), .response = inquiry, .sense = sense}) == SD_OK) {
        if (inquiry[0] == kDeviceNotConnected) return Probe::kAbsent;
        if (inquiry[0] == kNoDevicePossible) {
            call.info("): Inquiry terminate at lun=", lun);
            return Probe::kEnd;
        }
    }
    return ProbeCapacity(call, target);
}

// As a target would, this cuts the list at the end of the buffer and states its whole length.
template <typename Address>
void ListLunsByProbing(const SdCall& call, Address& target, MutableByteView list) {
    Bytes entries;
    for (uint16_t lun = 0; lun < kProbedLuns; ++lun) {
        const Probe probe = ProbeLun(call, target, lun);
        if (probe == Probe::kEnd) break;
        if (probe == Probe::kAbsent) continue;
        const std::array<uint8_t, kLunEntrySize> entry{0, static_cast<uint8_t>(lun)};
        entries.insert(entries.end(), entry.begin(), entry.end());
    }
    CopyBytes(list, BytesOf(support::be32(entries.size())));
    CopyBytes(list.clamp(kLunListHeaderSize), entries);
    call.info("): Lun cnt=", entries.size() / kLunEntrySize, ": Lun list len=", entries.size());
}

template <typename Address>
SD_UINT32 ReportLuns(const char* function, int device, Address* target, MutableByteView list, MutableByteView sense) {
    return Serve(function, device, kScsiRules, [&](const SdCall& call) {
        // A missing address is refused, not read through nothing.
        if (!target) return call.fail(SD_ERR_INVALID_PARAMETER, "): Invalid parameter.");
        Sense ownSense{};
        const SD_UINT32 status =
            Send(call, *target, {.cdb = ReportLunsCdb(list.size()), .response = list, .sense = ownSense});
        CopyBytes(sense, ownSense);
        if (ownSense[0] != kCurrentFixedSense || SenseKey(ownSense) != kSenseIllegalRequest) {
            call.info("): RLC executed.");
            return status;
        }
        call.info("): RLC failed. Enumerating.");
        ListLunsByProbing(call, *target, list);
        return SD_ERR_NOT_FROM_DEVICE;
    });
}

}  // namespace

SD_API SD_UINT32 SDSendScsiPassThru(int Device, const TARGETINFORMATION* pTargetInfo, const void* pCdbBuf,
                                    SD_UINT32 ValidCdbLen, const void* pReqBuf, SD_UINT32 ReqBufSize, SD_PVOID pRespBuf,
                                    SD_UINT32 RespBufSize, SD_PVOID pSenseBuf, SD_UINT32 SenseBufSize) {
    return SendCommand(
        __func__, Device, pTargetInfo,
        {In(pCdbBuf, ValidCdbLen), In(pReqBuf, ReqBufSize), Out(pRespBuf, RespBufSize), Out(pSenseBuf, SenseBufSize)});
}

SD_API SD_UINT32 SDSendScsiPassThruFC(int Device, const DESTINATIONADDRESS* pDestAddr, const void* pCdbBuf,
                                      SD_UINT32 ValidCdbLen, const void* pReqBuf, SD_UINT32 ReqBufSize,
                                      SD_PVOID pRespBuf, SD_UINT32 RespBufSize, SD_PVOID pSenseBuf,
                                      SD_UINT32 SenseBufSize) {
    return SendCommand(
        __func__, Device, pDestAddr,
        {In(pCdbBuf, ValidCdbLen), In(pReqBuf, ReqBufSize), Out(pRespBuf, RespBufSize), Out(pSenseBuf, SenseBufSize)});
}

SD_API SD_UINT32 SDSendScsiInquiryCmd(int Device, const TARGETINFORMATION* pTargetInfo, SD_PVOID pResp,
                                      SD_UINT32 RespSize, SD_PVOID pSense, SD_UINT32 SenseSize) {
    return SendCommand(
        __func__, Device, pTargetInfo,
        {.cdb = InquiryCdb(RespSize), .response = Out(pResp, RespSize), .sense = Out(pSense, SenseSize)});
}

SD_API SD_UINT32 SDSendScsiInquiryCmdFC(int Device, const DESTINATIONADDRESS* pDestAddr, SD_PVOID pResp,
                                        SD_UINT32 RespSize, SD_PVOID pSense, SD_UINT32 SenseSize) {
    return SendCommand(
        __func__, Device, pDestAddr,
        {.cdb = InquiryCdb(RespSize), .response = Out(pResp, RespSize), .sense = Out(pSense, SenseSize)});
}

SD_API SD_UINT32 SDSendScsiReadCapacityCmd(int Device, const TARGETINFORMATION* pTargetInfo, SD_PVOID pResp,
                                           SD_UINT32 RespSize, SD_PVOID pSense, SD_UINT32 SenseSize) {
    const MutableByteView sense = Out(pSense, SenseSize).clamp(0, kMaxSenseLength);
    return SendCommand(__func__, Device, pTargetInfo,
                       {.cdb = ReadCapacityCdb(), .response = Out(pResp, RespSize), .sense = sense});
}

SD_API SD_UINT32 SDSendScsiReadCapacityCmdFC(int Device, const DESTINATIONADDRESS* pDestAddr, SD_PVOID pResp,
                                             SD_UINT32 RespSize, SD_PVOID pSense, SD_UINT32 SenseSize) {
    return SendCommand(__func__, Device, pDestAddr,
                       {.cdb = ReadCapacityCdb(), .response = Out(pResp, RespSize), .sense = Out(pSense, SenseSize)});
}

SD_API SD_UINT32 SDSendScsiReportLunsCmd(int Device, PTARGETINFORMATION pTargetInfo, SD_PVOID pRespBuf,
                                         SD_UINT32 RespBufSize, SD_PVOID pSense, SD_UINT32 SenseSize) {
    return ReportLuns(__func__, Device, pTargetInfo, Out(pRespBuf, RespBufSize), Out(pSense, SenseSize));
}

SD_API SD_UINT32 SDSendScsiReportLunsCmdFC(int Device, PDESTINATIONADDRESS pDestAddr, SD_PVOID pRespBuf,
                                           SD_UINT32 RespBufSize, SD_PVOID pSense, SD_UINT32 SenseSize) {
    return ReportLuns(__func__, Device, pDestAddr, Out(pRespBuf, RespBufSize), Out(pSense, SenseSize));
}

}  // namespace cvsdm
