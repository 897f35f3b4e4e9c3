#include "cvsdm/driver/passthru.hpp"

#include <algorithm>
#include <cerrno>
#include <limits>

#include "cvsdm/driver/channel.hpp"

namespace cvsdm {
namespace {

using support::BytesOf;
using support::CopyBytes;

/// CT and ELS lengths travel in 16 bits.
constexpr std::size_t kLongestFramePayload = std::numeric_limits<std::uint16_t>::max();
constexpr const char* kFrameFailed = "): msiocb passthru failed, status=";
constexpr const char* kNoFrameRecord = "): msiocb_pass_cb alloc failed.";
constexpr const char* kNoScsiRecord = "): scsi_passthru_cb alloc failed.";
constexpr const char* kBadRequestSize = "): Invalid request size=";

bool IsGiven(InBytes buffer) { return buffer.data() != nullptr; }

/// Copies the first `length` bytes of a record's data area, or as many as there are and fit.
std::uint32_t CopyAnswer(OutBytes destination, InBytes area, std::size_t length) {
    return static_cast<std::uint32_t>(CopyBytes(destination, area.clamp(0, length)));
}

DriverStatus CheckCdb(const Trace& trace, const ScsiCommand& command, const cv_scsi_passthru_data& data) {
    if (command.cdb.size() <= data.Cdb.size()) return kDriverOk;
    return trace.fail(kDriverInvalidParameter, "): Invalid cdb length=", command.cdb.size());
}

/// After `CheckCdb`.
DriverStatus FillScsiCommand(const Trace& trace, const ScsiCommand& command, cv_scsi_passthru_data& data) {
    if (IsGiven(command.request) && IsGiven(command.response)) {
        return trace.fail(kDriverInvalidParameter, "): Invalid direction. No valid buffer pointers.");
    }
    data.CdbLength = static_cast<std::uint8_t>(CopyBytes(data.Cdb, command.cdb));
    data.SenseLength = static_cast<std::uint16_t>(std::min(command.sense.size(), data.SenseData.size()));
    if (IsGiven(command.request)) {
        data.Direction = kDirectionWrite;
        data.length = static_cast<std::uint32_t>(CopyBytes(data.data_buffer, command.request));
    } else if (IsGiven(command.response)) {
        data.Direction = kDirectionRead;
        data.length = static_cast<std::uint32_t>(std::min(command.response.size(), data.data_buffer.size()));
    }
    return kDriverOk;
}

void TakeScsiData(const Trace& trace, const cv_scsi_passthru_data& data, bool hasSense, const ScsiCommand& command,
                  ScsiReply& reply) {
    if (hasSense && IsGiven(command.sense)) {
        reply.senseSize = CopyAnswer(command.sense, data.SenseData, data.SenseLength);
        trace.dump(kDebugError, "): check condition, sense data:", command.sense.first(*reply.senseSize));
    }
    if (IsGiven(command.response)) reply.responseSize = CopyAnswer(command.response, data.data_buffer, data.length);
}

constexpr const char* kSendScsi = "cvfcapi_send_fc_scsipt";

/// Traces a failed channel call under the name of `function`.
std::uint32_t TraceScsiChannel(const char* function, const cv_priv_db& record, const cv_scsi_passthru_cb& request,
                               std::uint32_t result) {
    if (result != VMK_OK) {
        Trace(function, record)
            .error("): vmkMgmt callback failed. status=", result, " cb_status=", request.status.value());
    }
    return result;
}

/// `cvfcapi_send_fc_scsipt` on a call record, for `function`.
std::uint32_t SendScsi(const char* function, const cv_priv_db& record, RecordFor<Callback::ScsiPassthru>& request) {
    return TraceScsiChannel(function, record, *request, static_cast<std::uint32_t>(request.invoke()));
}

std::uint16_t FrameRoom(InBytes response) {
    return static_cast<std::uint16_t>(std::min(response.size(), kLongestFramePayload));
}

constexpr Operation kSecurePortInfo{"cvfcapi_get_secure_port_info", "): get secure port info failed. status="};

auto SecurePortRequest(const cv_app_pinfo_req& request) {
    return [&request](cv_secure_port_info_cb& query) {
        query.data.request.app_id.app_vid = request.app_id.app_vid;
        query.data.request.num_ports = request.num_ports;
    };
}

}  // namespace

std::uint32_t cvfcapi_send_fc_scsipt(const cv_priv_db& record, cv_scsi_passthru_cb& request) {
    return TraceScsiChannel(kSendScsi, record, request,
                            static_cast<std::uint32_t>(Invoke(Callback::ScsiPassthru, &request)));
}

DriverStatus cvfcapi_send_scsipt_n(const cv_priv_db& record, const EXT_SCSI_ADDR& address, const ScsiCommand& command,
                                   ScsiReply& reply) {
    const Trace trace(__func__, record);
    trace.info("): entered. Tgt=", address.Target.value(), " LUN=", address.Lun.value());
    RecordFor<Callback::ScsiPassthru> request;
    if (!request) return trace.fail(kDriverAllocationFailed, kNoScsiRecord);
    if (const DriverStatus refusal = CheckCdb(trace, command, request->data)) return refusal;
    std::ranges::fill(command.sense, 0);
    if (const DriverStatus refusal = FillScsiCommand(trace, command, request->data)) return refusal;

    request->host_no = record.host_no;
    request->sub_code = kScsiByTargetAddress;
    request->data.TargetAddr = address;
    // This form sends the record itself, so a failed channel call is traced under its own name.
    if (const std::uint32_t channelResult = SendScsi(__func__, record, request)) return channelResult;

    const DriverStatus status = request->status;
    if (status == kDriverScsiStatus) {
        reply.scsiStatus = static_cast<std::uint8_t>(request->detailStatus);
    } else if (IsAnswered(status)) {
        reply.scsiStatus = 0;
    } else {
        trace.error("): bad status=", status);
    }
    TakeScsiData(trace, request->data, (request->detailStatus & kScsiCheckCondition) != 0, command, reply);
    trace.exiting(status);
    return status;
}

DriverStatus cvfcapi_send_fc_scsipt_n(const cv_priv_db& record, const EXT_FC_SCSI_ADDR& address,
                                      const ScsiCommand& command, ScsiReply& reply) {
    TraceScope trace(__func__, record);
    RecordFor<Callback::ScsiPassthru> request;
    if (!request) return trace.fail(kDriverAllocationFailed, kNoScsiRecord);
    if (const DriverStatus refusal = CheckCdb(trace, command, request->data)) return refusal;
    if (const DriverStatus refusal = FillScsiCommand(trace, command, request->data)) return refusal;

    request->host_no = record.host_no;
    request->sub_code = kScsiByFcAddress;
    request->data.FCScsiAddr = {.WWPN = address.WWPN, .Lun = address.Lun};
    const std::uint32_t channelResult = SendScsi(kSendScsi, record, request);

    DriverStatus status = request->status;
    if (IsAnswered(status) && channelResult != VMK_OK) {
        status = trace.fail(kDriverFailed, "): callback failed. errno=", Hex{static_cast<std::uint64_t>(errno)});
    } else {
        if (!IsAnswered(status)) trace.error("): cmd failed. status=", status);
        reply.scsiStatus = request->detailStatus;
    }
    TakeScsiData(trace, request->data, request->detailStatus == kScsiCheckCondition, command, reply);
    if (reply.senseSize) reply.scsiStatus = kScsiCheckCondition;
    return trace.leave(status);
}

DriverStatus cvfcapi_send_ct_passthru(const cv_priv_db& record, InBytes request, OutBytes response,
                                      std::uint32_t& responseLength) {
    const Trace trace(__func__, record);
    const bool inFabric = record.topology == kTopologyFabricLoop || record.topology == kTopologyFabric;
    if (record.port_state != kDriverPortOnline || !inFabric) {
        return trace.fail(kDriverFailed, "): disallowing CT-Passthru");
    }
    if (request.size() > kLongestFramePayload) {
        return trace.fail(kDriverInvalidParameter, kBadRequestSize, request.size());
    }

    const auto fill = [&](cv_msiocb_passthru_cb& frame) {
        frame.sub_code = kPassthruCt;
        frame.data.request_length = static_cast<std::uint16_t>(CopyBytes(frame.data.data_buffer, request));
        frame.data.response_length = FrameRoom(response);
    };
    const auto take = [&](const cv_msiocb_passthru_cb& frame) {
        responseLength = CopyAnswer(response, frame.data.data_buffer, frame.data.response_length);
    };
    return Call<Callback::MsiocbPassthru>(
        MappingChecked(
            {.function = __func__, .failure = kFrameFailed, .readOn = ReadOn::Answer, .noMemory = kNoFrameRecord}),
        record, fill, take);
}

DriverStatus cvfcapi_send_els_passthru(const cv_priv_db& record, InBytes request, OutBytes response) {
    const auto destination = request.read<EXT_ELS_PT_REQ>();
    if (!destination || request.size() > kLongestFramePayload) {
        return Trace(__func__, record).fail(kDriverInvalidParameter, kBadRequestSize, request.size());
    }

    const auto fill = [&](cv_msiocb_passthru_cb& frame) {
        frame.sub_code = kPassthruEls;
        frame.data.els_pt_req = *destination;
        frame.data.request_length = static_cast<std::uint16_t>(request.size());
        frame.data.response_length = FrameRoom(response);
        CopyBytes(frame.data.data_buffer, request.clamp(sizeof(EXT_ELS_PT_REQ)));
    };
    return Call<Callback::MsiocbPassthru>(
        MappingChecked({.function = __func__, .failure = kFrameFailed, .noMemory = kNoFrameRecord}), record, fill,
        [&](const auto& frame) { CopyBytes(response, frame.data.data_buffer); });
}

DriverStatus cvfcapi_send_rnid(const cv_priv_db& record, const EXT_RNID_REQ& request, OutBytes response) {
    return Call<Callback::SendRnid>(
        MappingChecked({__func__, "): send rnid failed. status=", ReadOn::Answer}), record,
        [&](auto& els) { els.rnid_req = request; },
        [&](const auto& els) {
            return response.writeBytes(0, els.response_buffer) ? kDriverOk : kDriverBufferTooSmall;
        });
}

DriverStatus cvfcapi_set_rnid_info(const cv_priv_db& record, InBytes buffer) {
    const auto parameters = buffer.read<EXT_SET_RNID_REQ>();
    if (!parameters) return Trace(__func__, record).fail(kDriverBufferTooSmall, "): too small buffer.", buffer.size());
    return Call<Callback::SetRnidParams>(
        MappingChecked({__func__, "): set rnid info failed. status="}), record,
        [&](auto& request) { request.set_rnid_req = *parameters; }, kNothing);
}

DriverStatus cvfcapi_get_rnid_info(const cv_priv_db& record, OutBytes buffer) {
    return Call<Callback::GetRnidParams>(MappingChecked({__func__, "): get rnid info failed. status=", ReadOn::Answer}),
                                         record, kNothing,
                                         [&](const auto& reply) { CopyBytes(buffer, BytesOf(reply.rnid_data)); });
}

DriverStatus cvfcapi_get_tgt_lun_data_list(const cv_priv_db& record, OutBytes list) {
    const auto room = static_cast<std::uint32_t>(std::min(list.size(), kLunListBufferSize));
    return Call<Callback::LunDataList>(
        MappingChecked({__func__, "): get lun data list failed. status="}), record,
        [&](auto& request) { request.data.response_length = room; },
        [&](const auto& reply) { CopyAnswer(list, reply.data.response_buffer, reply.data.response_length); });
}

DriverStatus cvfcapi_wwpn_to_scsiaddr(const cv_priv_db& record, InBytes wwpn, EXT_SCSI_ADDR& address) {
    return Call<Callback::WwpnToScsiAddr>(
        MappingChecked({__func__, "): wwpn to scsi address failed. status="}), record,
        [&](auto& request) { CopyBytes(request.wwpn, wwpn); }, [&](const auto& reply) { address = reply.scsi_addr; });
}

DriverStatus cvfcapi_get_fw_dump(const cv_priv_db& record, OutBytes buffer, std::uint32_t& size) {
    const Trace trace(__func__, record);
    trace.info("): entered. BufferSize = ", Hex{buffer.size()});
    RecordFor<Callback::FwDump> chunk;
    if (!chunk) return trace.fail(kDriverAllocationFailed, "): fw_dump_cb alloc failed.");

    auto total = static_cast<std::uint32_t>(std::min<std::size_t>(buffer.size(), UINT32_MAX));
    std::uint32_t offset = 0;
    do {
        chunk.clear();
        chunk->host_no = record.host_no;
        chunk->data.complete_length = total;
        chunk->data.length = std::min<std::uint32_t>(total - offset, kRecordBufferSize);
        chunk->data.offset = offset;

        const DriverStatus status = InvokeForStatus(Callback::FwDump, chunk);
        total = chunk->data.complete_length;
        if (status == kDriverBufferTooSmall || (status == kDriverOk && total > buffer.size())) {
            size = total;
            return trace.fail(kDriverBufferTooSmall, "): buffer too small, actual_length=", Hex{total});
        }
        if (status != kDriverOk) return trace.check(status, "): get fw dump failed. status=");

        const std::uint32_t received = CopyAnswer(buffer.clamp(offset), chunk->data.buffer, chunk->data.length);
        if (received == 0 && offset < total) return trace.fail(kDriverFailed, "): empty chunk at offset=", Hex{offset});
        offset += received;
    } while (offset < total);

    size = total;
    trace.exiting(kDriverOk);
    return kDriverOk;
}

DriverStatus cvfcapi_mbx_passthru(const cv_priv_db& record, cv_mbx_passthru& mailbox) {
    const auto fill = [&](cv_mbx_passthru_cb& request) {
        request.data.mbx_in_count = mailbox.mbx_in_count;
        request.data.mbx_out_count = mailbox.mbx_out_count;
        std::copy_n(mailbox.mbx_in.begin(), std::min<std::size_t>(mailbox.mbx_in_count, mailbox.mbx_in.size()),
                    request.data.mbx_in.begin());
    };
    return Query<Callback::MbxPassthru>({__func__, "): mailbox passthru failed. status="}, record, mailbox, fill);
}

DriverStatus cvfcapi_get_secure_port_info(const cv_priv_db& record, cv_secure_port_info& info) {
    return QueryWritten<Callback::SecurePortInfo>(kSecurePortInfo, record, info, SecurePortRequest(info.request));
}

DriverStatus ReadSecurePortInfo(const cv_priv_db& record, const cv_app_pinfo_req& request,
                                const std::function<void(const cv_secure_port_info&)>& read) {
    return Call<Callback::SecurePortInfo>(kSecurePortInfo, record, SecurePortRequest(request),
                                          [&](const cv_secure_port_info_cb& reply) { read(reply.data); });
}

std::uint32_t cvfcapi_get_lun_addr(std::span<const std::uint8_t, 8> lun) {
    enum Method { kPeripheralDevice, kFlatSpace, kLogicalUnit };
    constexpr unsigned kMethodShift = 6;
    constexpr unsigned kFlatHighMask = 0x3F;
    constexpr unsigned kLogicalUnitMask = 0x1F;
    switch (lun[0] >> kMethodShift) {
        case kPeripheralDevice: return lun[1];
        case kFlatSpace: return (lun[0] & kFlatHighMask) << 8 | lun[1];
        case kLogicalUnit: return lun[1] & kLogicalUnitMask;
        default: return kUnsupportedLunAddress;
    }
}

}  // namespace cvsdm
