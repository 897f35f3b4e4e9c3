// INQUIRY, REPORT LUNS and READ CAPACITY, each in the standard's first and second form.
#include "cvsdm/snia/scsi.hpp"

#include <bit>

#include "cvsdm/driver/records_passthru.hpp"
#include "formats/scsi.hpp"

namespace cvsdm {
namespace {

using formats::InquiryCdb;
using formats::kFlatAddressing;
using formats::kInquiryEvpd;
using formats::ReadCapacityCdb;
using formats::ReportLunsCdb;

// As long as the driver's record holds.
constexpr size_t kMaxCdbLength = sizeof(cv_scsi_passthru_data::Cdb);
// SCSI-2 carries the LUN in the top bits of CDB byte 1.
constexpr unsigned kCdbLunShift = 5;

/// The FCP LUN lies in the number in memory order.
Octets<8> LunBytes(HBA_UINT64 fcLUN) { return std::bit_cast<Octets<8>>(fcLUN); }

// A flat-addressed LUN keeps its marker bit.
uint16_t DriverLun(HBA_UINT64 fcLUN) {
    const Octets<8> lun = LunBytes(fcLUN);
    return (lun[0] & kFlatAddressing) != 0 ? lun[0] << 8 | lun[1] : lun[1];
}

HBA_STATUS FindAddress(const HbaCall& call, const HBA_WWN& target, HBA_UINT64 fcLUN, EXT_SCSI_ADDR& address) {
    const DriverStatus status = cvfcapi_wwpn_to_scsiaddr(call.port, target.wwn, address);
    if (status != kDriverOk) return call.translateComplete(status, "): wwpn to scsiaddr failed. status=");
    address.Lun = DriverLun(fcLUN);
    return HBA_STATUS_OK;
}

HBA_STATUS SendToAddress(const HbaCall& call, const EXT_SCSI_ADDR& address, const ScsiCommand& command,
                         ScsiReply& reply, const char* text) {
    const DriverStatus status = cvfcapi_send_scsipt_n(call.port, address, command, reply);
    return call.translateAnswer(status, text, {reply.scsiStatus.value_or(0), " scsi_status="});
}

/// What a handler dumps around its command: the CDB before it, and the response after it at `responseBits`.
struct Dumps {
    bool cdb = false;
    uint32_t responseBits = kDebugError;
};

constexpr Dumps kInquiryDumps{.cdb = true};

void DumpCdb(const HbaCall& call, const Dumps& dumps, InBytes cdb) {
    if (dumps.cdb) call.dump(kDebugError, ": before SendScsiPassThru callback. CDB=", cdb);
}

void DumpResponse(const HbaCall& call, const Dumps& dumps, OutBytes response) {
    call.dump(dumps.responseBits, ": after SendScsiPassThru callback. RspBuffer=", response);
}

}  // namespace

HBA_STATUS cvhba_SendScsiPassThru(cv_priv_db& port, const EXT_SCSI_ADDR& address, const ScsiCommand& command) {
    const HbaCall call{Trace(__func__, port), port};
    call.info(") entered. Tgt=", address.Target.value(), " LUN=", address.Lun.value());
    if (command.cdb.size() > kMaxCdbLength) {
        return call.fail(HBA_STATUS_ERROR, "): invalid cdb length=", command.cdb.size());
    }
    Clear(command.sense);
    if (!command.response.data()) return call.fail(HBA_STATUS_ERROR, "): Invalid direction. No valid buffer pointers.");
    ScsiReply reply;
    return SendToAddress(call, address, command, reply, "): scsi passthru failed. status=");
}

namespace {

/// What a handler makes of a command that was sent and failed.
enum class Failure : uint8_t { kTranslated, kPlainError };

HBA_STATUS SendCommand(const char* function, HBA_HANDLE handle, const HBA_WWN& target, HBA_UINT64 fcLUN,
                       const ScsiCommand& command, Failure failure, const Dumps& dumps = {}) {
    return Handle(function, handle, {}, [&](const HbaCall& call) -> HBA_STATUS {
        EXT_SCSI_ADDR address{};
        if (const HBA_STATUS unknown = FindAddress(call, target, fcLUN, address)) return unknown;
        DumpCdb(call, dumps, command.cdb);
        const HBA_STATUS status = cvhba_SendScsiPassThru(call.port, address, command);
        DumpResponse(call, dumps, command.response);
        return status != HBA_STATUS_OK && failure == Failure::kPlainError ? HBA_STATUS_ERROR : status;
    });
}

HBA_STATUS ReportLuns(const char* function, HBA_HANDLE handle, const HBA_WWN& target, MutableByteView response,
                      MutableByteView sense, const Dumps& dumps) {
    const HBA_STATUS status = SendCommand(function, handle, target, 0,
                                          {.cdb = ReportLunsCdb(response.size()), .response = response, .sense = sense},
                                          Failure::kPlainError, dumps);
    if (status == HBA_STATUS_OK) Clear(sense);
    return status;
}

HBA_STATUS ReadCapacity(const char* function, HBA_HANDLE handle, const HBA_WWN& target, HBA_UINT64 fcLUN,
                        MutableByteView response, MutableByteView sense, Failure failure) {
    const auto cdb = ReadCapacityCdb(static_cast<uint8_t>(LunBytes(fcLUN)[1] << kCdbLunShift));
    return SendCommand(function, handle, target, fcLUN, {.cdb = cdb, .response = response, .sense = sense}, failure);
}

/// A buffer of the second forms, whose size comes by pointer.
MutableByteView Sized(void* buffer, const HBA_UINT32* size) { return size ? Out(buffer, *size) : MutableByteView(); }

}  // namespace

SD_API HBA_STATUS cvhba_SendScsiInquiry(HBA_HANDLE handle, HBA_WWN PortWWN, HBA_UINT64 fcLUN, HBA_UINT8 EVPD,
                                        HBA_UINT32 PageCode, void* pRspBuffer, HBA_UINT32 RspBufferSize,
                                        void* pSenseBuffer, HBA_UINT32 SenseBufferSize) {
    const uint8_t flags = EVPD & kInquiryEvpd;
    const auto cdb = InquiryCdb(RspBufferSize, flags, flags ? static_cast<uint8_t>(PageCode) : 0);
    return SendCommand(
        __func__, handle, PortWWN, fcLUN,
        {.cdb = cdb, .response = Out(pRspBuffer, RspBufferSize), .sense = Out(pSenseBuffer, SenseBufferSize)},
        Failure::kTranslated, kInquiryDumps);
}

SD_API HBA_STATUS cvhba_ScsiInquiryV2(HBA_HANDLE handle, HBA_WWN, HBA_WWN discoveredPortWWN, HBA_UINT64 fcLUN,
                                      HBA_UINT8 CDB_Byte1, HBA_UINT8 CDB_Byte2, void* pRspBuffer,
                                      HBA_UINT32* pRspBufferSize, HBA_UINT8* pScsiStatus, void* pSenseBuffer,
                                      HBA_UINT32* pSenseBufferSize) {
    return Handle(__func__, handle, {.after = {{pRspBuffer && pRspBufferSize}}}, [&](const HbaCall& call) {
        EXT_SCSI_ADDR address{};
        if (const HBA_STATUS unknown = FindAddress(call, discoveredPortWWN, fcLUN, address)) return unknown;
        const auto cdb = InquiryCdb(*pRspBufferSize, CDB_Byte1, CDB_Byte2);
        const ScsiCommand command{
            .cdb = cdb, .response = Sized(pRspBuffer, pRspBufferSize), .sense = Sized(pSenseBuffer, pSenseBufferSize)};
        ScsiReply reply;
        DumpCdb(call, kInquiryDumps, command.cdb);
        const HBA_STATUS status = SendToAddress(call, address, command, reply, "): send scsi passthru failed. status=");
        DumpResponse(call, kInquiryDumps, command.response);
        if (reply.responseSize) *pRspBufferSize = *reply.responseSize;
        if (reply.senseSize && pSenseBufferSize) *pSenseBufferSize = *reply.senseSize;
        if (reply.scsiStatus && pScsiStatus) *pScsiStatus = static_cast<HBA_UINT8>(*reply.scsiStatus);
        return status;
    });
}

SD_API HBA_STATUS cvhba_SendReportLUNs(HBA_HANDLE handle, HBA_WWN PortWWN, void* pRspBuffer, HBA_UINT32 RspBufferSize,
                                       void* pSenseBuffer, HBA_UINT32 SenseBufferSize) {
    return ReportLuns(__func__, handle, PortWWN, Out(pRspBuffer, RspBufferSize), Out(pSenseBuffer, SenseBufferSize),
                      {});
}

SD_API HBA_STATUS cvhba_ScsiReportLUNsV2(HBA_HANDLE handle, HBA_WWN, HBA_WWN discoveredPortWWN, void* pRspBuffer,
                                         HBA_UINT32* pRspBufferSize, HBA_UINT8*, void* pSenseBuffer,
                                         HBA_UINT32* pSenseBufferSize) {
    return ReportLuns(__func__, handle, discoveredPortWWN, Sized(pRspBuffer, pRspBufferSize),
                      Sized(pSenseBuffer, pSenseBufferSize), {.responseBits = kDebugInfo});
}

SD_API HBA_STATUS cvhba_SendReadCapacity(HBA_HANDLE handle, HBA_WWN PortWWN, HBA_UINT64 fcLUN, void* pRspBuffer,
                                         HBA_UINT32 RspBufferSize, void* pSenseBuffer, HBA_UINT32 SenseBufferSize) {
    return ReadCapacity(__func__, handle, PortWWN, fcLUN, Out(pRspBuffer, RspBufferSize),
                        Out(pSenseBuffer, SenseBufferSize), Failure::kTranslated);
}

SD_API HBA_STATUS cvhba_ScsiReadCapacityV2(HBA_HANDLE handle, HBA_WWN, HBA_WWN discoveredPortWWN, HBA_UINT64 fcLUN,
                                           void* pRspBuffer, HBA_UINT32* pRspBufferSize, HBA_UINT8*, void* pSenseBuffer,
                                           HBA_UINT32* pSenseBufferSize) {
    return ReadCapacity(__func__, handle, discoveredPortWWN, fcLUN, Sized(pRspBuffer, pRspBufferSize),
                        Sized(pSenseBuffer, pSenseBufferSize), Failure::kPlainError);
}

}  // namespace cvsdm
