// What has happened on a port: its counters and its queued events.
#include <bit>

#include "cvsdm/common/port_data.hpp"
#include "cvsdm/driver/diagnostics.hpp"
#include "cvsdm/snia/frame.hpp"

namespace cvsdm {
namespace {

constexpr HBA_INT64 kNotCounted = -1;
constexpr HBA_UINT8 kCountedFc4Type = 1;
constexpr const char* kStatisticsFailed = "): get stats failed. stat=";

constexpr auto kLinkEvents = std::to_array<CodePair>({
    {kAenLip, HBA_EVENT_LIP_OCCURRED},
    {kAenLinkUp, HBA_EVENT_LINK_UP},
    {kAenLinkDown, HBA_EVENT_LINK_DOWN},
    {kAenLipReset, HBA_EVENT_LIP_RESET_OCCURRED},
});

HBA_STATUS ReadCounters(const HbaCall& call, EXT_HBA_PORT_STAT& counters, const char* detailLabel) {
    uint32_t detail = 0;
    const DriverStatus status = cvfcapi_get_statistics(call.port, counters, detail);
    return call.translateComplete(status, kStatisticsFailed, {detail, detailLabel});
}

HBA_PORTSTATISTICS PortStatistics(const cv_priv_db& port, const EXT_HBA_PORT_STAT& counters) {
    const auto onKnownChips = [&](uint32_t count) { return port.isIn(kAllChips) ? HBA_INT64{count} : kNotCounted; };
    return {.SecondsSinceLastReset = kNotCounted,
            .TxFrames = onKnownChips(counters.TxFrames),
            .TxWords = kNotCounted,
            .RxFrames = onKnownChips(counters.RxFrames),
            .RxWords = kNotCounted,
            .LIPCount = counters.TotalLipResets,
            .NOSCount = onKnownChips(counters.NosCount),
            .ErrorFrames = counters.TotalLinkFailures,
            .DumpedFrames = onKnownChips(counters.DumpedFrames),
            .LinkFailureCount = counters.TotalLinkFailures,
            .LossOfSyncCount = counters.TotalLossOfSync,
            .LossOfSignalCount = counters.TotalLossOfSignals,
            .PrimitiveSeqProtocolErrCount = counters.PrimitiveSeqProtocolErrorCount,
            .InvalidTxWordCount = counters.InvalidTransmissionWordCount,
            .InvalidCRCCount = counters.InvalidCRCCount};
}

void CopyEvent(const EXT_ASYNC_EVENT& event, HBA_EVENTINFO& info) {
    if (const auto code = Translate(kLinkEvents, event.AsyncEventCode)) {
        info.EventCode = *code;
        info.Event.Link_EventInfo.PortFcId = 0;
    } else if (event.AsyncEventCode == kAenRscn) {
        const auto& address = event.RSCNInfo;
        info.EventCode = HBA_EVENT_RSCN;
        info.Event.RSCN_EventInfo.PortFcId =
            std::bit_cast<HBA_UINT32>(Octets<4>{0, address[0], address[1], address[2]});
        info.Event.RSCN_EventInfo.NPortPage =
            std::bit_cast<HBA_UINT32>(Octets<4>{event.AddrFormat, address[0], address[1], address[2]});
    } else {
        info.EventCode = HBA_EVENT_PROPRIETARY;
    }
}

}  // namespace

SD_API HBA_STATUS cvhba_GetPortStatistics(HBA_HANDLE handle, HBA_UINT32, HBA_PORTSTATISTICS* statistics) {
    return Handle(__func__, handle, {.after = {{statistics != nullptr}}}, [&](const HbaCall& call) {
        EXT_HBA_PORT_STAT counters{};
        const HBA_STATUS status = ReadCounters(call, counters, " detaul_stat=");
        if (status == HBA_STATUS_OK) *statistics = PortStatistics(call.port, counters);
        return status;
    });
}

SD_API HBA_STATUS cvhba_GetFC4Statistics(HBA_HANDLE handle, HBA_WWN portWWN, HBA_UINT8 FC4type,
                                         HBA_FC4STATISTICS* statistics) {
    return Handle(__func__, handle, {.after = {{statistics != nullptr}}}, [&](const HbaCall& call) -> HBA_STATUS {
        if (!IsOwnName(call.port, portWWN)) {
            call.dump(kDebugError, "): WWN not found. Received portWWN=", portWWN.wwn);
            call.dump(kDebugError, "): Expecting PortWWN=", call.port.wwpn);
            return HBA_STATUS_ERROR_ILLEGAL_WWN;
        }
        if (FC4type != kCountedFc4Type) {
            return call.fail(HBA_STATUS_ERROR_UNSUPPORTED_FC4, "): received unsupported FC4 type=", Hex{FC4type});
        }
        EXT_HBA_PORT_STAT counters{};
        if (const HBA_STATUS failure = ReadCounters(call, counters, " detail_stat=")) return failure;
        statistics->InputRequests = static_cast<HBA_INT64>(counters.InputRequestCount.value());
        statistics->OutputRequests = static_cast<HBA_INT64>(counters.OutputRequestCount.value());
        statistics->ControlRequests = static_cast<HBA_INT64>(counters.ControlRequestCount.value());
        statistics->InputMegabytes = static_cast<HBA_INT64>(counters.InputMBytes.value());
        statistics->OutputMegabytes = static_cast<HBA_INT64>(counters.OutputMBytes.value());
        return HBA_STATUS_OK;
    });
}

SD_API HBA_STATUS cvhba_GetEventBuffer(HBA_HANDLE handle, HBA_EVENTINFO* EventBuffer, HBA_UINT32* EventCount) {
    const HbaRules rules{.after = {{EventCount && (EventBuffer || *EventCount == 0)}}};
    return Handle(__func__, handle, rules, [&](const HbaCall& call) -> HBA_STATUS {
        const auto events = TakeNewestEvents(call.port, *EventCount);
        *EventCount = static_cast<HBA_UINT32>(events.size());
        for (size_t i = 0; i < events.size(); ++i) CopyEvent(events[i], EventBuffer[i]);
        return HBA_STATUS_OK;
    });
}

}  // namespace cvsdm
