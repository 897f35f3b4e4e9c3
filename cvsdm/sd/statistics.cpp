// Counters of a port and of its remote ports, and congestion management.
#include "cvsdm/common/port_data.hpp"
#include "cvsdm/driver/call_records.hpp"
#include "cvsdm/driver/diagnostics.hpp"
#include "cvsdm/driver/qos.hpp"
#include "cvsdm/sd/frame.hpp"

namespace cvsdm {
namespace {

void CopyCounters(const EXT_HBA_PORT_STAT& driver, STATISTICS& counters) {
    counters.ControllerErrorCount = driver.ControllerErrorCount;
    counters.DeviceErrorCount = driver.DeviceErrorCount;
    counters.IOCount = driver.TotalIoCount;
    counters.MegabyteCount = driver.TotalMBytes;
    counters.LipResetCount = driver.TotalLipResets;
    counters.LinkFailureCount = driver.TotalLinkFailures;
    counters.LossOfSyncCount = driver.TotalLossOfSync;
    counters.LossOfSignalCount = driver.TotalLossOfSignals;
    counters.PrimitiveSeqProtocolErrorCount = driver.PrimitiveSeqProtocolErrorCount;
    counters.InvalidTransmissionWordCount = driver.InvalidTransmissionWordCount;
    counters.InvalidCRCCount = driver.InvalidCRCCount;
}

void CopyCounters(const cv_scm_target& scm, STATISTICS& counters) {
    counters.LinkFailureCount = scm.link_failure_count;
    counters.LossOfSyncCount = scm.loss_of_sync_count;
    counters.LossOfSignalCount = scm.loss_of_signals_count;
    counters.PrimitiveSeqProtocolErrorCount = scm.primitive_seq_protocol_err_count;
    counters.InvalidTransmissionWordCount = scm.invalid_transmission_word_count;
    counters.InvalidCRCCount = scm.invalid_crc_count;
    counters.DeliveryFailureUnknown = scm.delivery_failure_unknown;
    counters.DeliveryTimeout = scm.delivery_timeout;
    counters.DeliveryUnableToRoute = scm.delivery_unable_to_route;
    counters.DeliveryFailureDeviceSpecific = scm.delivery_failure_device_specific;
    counters.PeerCongestionClear = scm.peer_congestion_clear;
    counters.PeerCongestionLostCredit = scm.peer_congestion_lost_credit;
    counters.PeerCongestionCreditStall = scm.peer_congestion_credit_stall;
    counters.PeerCongestionOversubscription = scm.peer_congestion_oversubscription;
    counters.PeerCongestionDeviceSpecific = scm.peer_congestion_device_specific;
    counters.LinkUnknownEvent = scm.link_unknown_event;
    counters.LinkDeviceSpecificEvent = scm.link_device_specific_event;
}

void CopyCounters(const cv_scm_stats& events, const cv_scmr_stats& responses, SCMSTATISTICS& counters) {
    counters.ClearedCongestion = responses.throttle_cleared;
    counters.ThrottledDown = responses.throttle_down_count;
    counters.ThrottledUp = responses.throttle_up_count;
    counters.ReturnedBusy = responses.busy_status_count;
    counters.BottomedOut = responses.throttle_hit_low_wm;
    counters.LinkFailureCount = events.li_link_failure_count;
    counters.LinkUnknownEvent = events.li_failure_unknown;
    counters.LossOfSyncCount = events.li_loss_of_sync_count;
    counters.LossOfSignalCount = events.li_loss_of_signals_count;
    counters.PrimitiveSeqProtocolErrorCount = events.li_prim_seq_err_count;
    counters.InvalidTransmissionWordCount = events.li_invalid_tx_word_count;
    counters.InvalidCRCCount = events.li_invalid_crc_count;
    counters.LinkDeviceSpecificEvent = events.li_device_specific;
    counters.DeliveryFailureUnknown = events.dn_unknown;
    counters.DeliveryTimeout = events.dn_timeout;
    counters.DeliveryUnableToRoute = events.dn_unable_to_route;
    counters.DeliveryFailureDeviceSpecific = events.dn_device_specific;
    counters.PeerCongestionClear = events.cn_clear;
    counters.PeerCongestionLostCredit = events.cn_lost_credit;
    counters.PeerCongestionCreditStall = events.cn_credit_stall;
    counters.PeerCongestionOversubscription = events.cn_oversubscription;
    counters.PeerCongestionDeviceSpecific = events.cn_device_specific;
    counters.PUNClear = events.pun_clear_count;
    counters.PUNCount = events.pun_count;
}

SD_UINT32 GetPrivateStatistics(const char* function, int device, MutableByteView buffer,
                               std::optional<uint16_t> option) {
    return Serve(function, device, {.before = {{buffer.size() >= SD_PRIV_STATS_SIZE}}}, [&](const SdCall& call) {
        Clear(buffer);
        const MutableByteView block = buffer.first(SD_PRIV_STATS_SIZE);
        const DriverStatus status =
            option ? cvfcapi_get_priv_stats_ex(call.port, block, *option) : cvfcapi_get_priv_stats(call.port, block);
        if (status != kDriverOk) return call.translate(status);
        // The firmware's words already have the host's byte order.
        call.dump(kDebugInfo, "): Stats dump before endianness Conversion:", block);
        call.dump(kDebugInfo, "): Stats dump after endianness Conversion:", block);
        return SD_OK;
    });
}

SD_UINT32 RequireCongestionV2(const SdCall& call) {
    if ((call.port.features & kFeatureCongestionV2) == 0) {
        return call.fail(SD_ERR_NOT_SUPPORTED, "): Driver does not support SCM v2 statistics.");
    }
    return call.port.isIn(kCurrentChips) ? SD_OK : call.fail(SD_ERR_NOT_SUPPORTED, "): Card not supported.");
}

}  // namespace

SD_API SD_UINT32 SDGetStatistics(int Device, SD_UINT16, PSTATISTICS pStatistics) {
    return Serve(__func__, Device, {.after = {{pStatistics != nullptr}}}, [&](const SdCall& call) {
        EXT_HBA_PORT_STAT counters{};
        uint32_t detail = 0;
        const DriverStatus status = cvfcapi_get_statistics(call.port, counters, detail);
        if (status != kDriverOk) return call.translate(status, kCallbackFailed, detail);
        CopyCounters(counters, *pStatistics);
        if (HasCongestionData(call.port, kFeatureCongestion)) {
            if (!HoldRecord(Callback::ScmPort)) return call.fail(SD_ERR_NO_MEMORY, "): pscm mem alloc failed.");
            cv_scm_port scm{};
            call.check(cvfcapi_get_port_scm(call.port, scm), "): get port scm failed, status=");
            pStatistics->CongestionAlarm = scm.scm_congestion_alarm;
            pStatistics->CongestionWarning = scm.scm_congestion_warning;
        }
        return SD_OK;
    });
}

SD_API SD_UINT32 SDGetStatisticsFC(int Device, SD_UINT16, const DESTINATIONADDRESS* pTargetAddr,
                                   PSTATISTICS pStatistics) {
    const SdRules rules{.after = {AddressedBy(pTargetAddr, {SD_ADDRESS_PORT_WWN}), {pStatistics != nullptr}}};
    return Serve(__func__, Device, rules, [&](const SdCall& call) {
        const EXT_DEST_ADDR target = DestinationByPortName(pTargetAddr->AddressUsing.PortWWN);
        EXT_HBA_PORT_STAT counters{};
        uint32_t detail = 0;
        const DriverStatus status = cvfcapi_get_port_statistics(call.port, target, counters, detail);
        if (status != kDriverOk) return call.translate(status, kCallbackFailed, detail);
        CopyCounters(counters, *pStatistics);
        if (HasCongestionData(call.port, kFeatureCongestion)) {
            if (!HoldRecord(Callback::ScmTarget)) return call.fail(SD_ERR_NO_MEMORY, "): pscm mem alloc failed.");
            // After a failure, zeros must not replace the link errors just read.
            cv_scm_target scm{.wwpn = target.DestAddr};
            const DriverStatus more = cvfcapi_get_target_scm(call.port, scm);
            if (call.check(more, "): get target scm failed, status=") == kDriverOk) CopyCounters(scm, *pStatistics);
        }
        return SD_OK;
    });
}

SD_API SD_UINT32 SDGetPortStatisticsFC(int Device, SD_UINT16 HbaDevPortNum, const DESTINATIONADDRESS* pTargetAddr,
                                       PSTATISTICS pStatistics) {
    return SDGetStatisticsFC(Device, HbaDevPortNum, pTargetAddr, pStatistics);
}

SD_API SD_UINT32 SDResetStatistics(int Device, SD_UINT16) {
    return Serve(__func__, Device, {},
                 [](const SdCall& call) { return call.translate(cvfcapi_reset_stats(call.port)); });
}

SD_API SD_UINT32 SDGetPrivStats(int Device, SD_UINT16, SD_PVOID pBuffer, SD_UINT32 BufferSize) {
    return GetPrivateStatistics(__func__, Device, Out(pBuffer, BufferSize), std::nullopt);
}

SD_API SD_UINT32 SDGetPrivStatsEx(int Device, SD_UINT16, SD_PVOID pBuffer, SD_UINT32 BufferSize, SD_UINT16 Option) {
    return GetPrivateStatistics(__func__, Device, Out(pBuffer, BufferSize), Option);
}

SD_API SD_UINT32 SDGetSCMStatistics(int Device, SD_UINT16, PSCMSTATISTICS pSCMStatistics) {
    return Serve(__func__, Device, {.before = {{pSCMStatistics != nullptr}}}, [&](const SdCall& call) {
        if (const SD_UINT32 refusal = RequireCongestionV2(call)) return refusal;
        if (!HoldRecord(Callback::ScmPortV2)) return call.fail(SD_ERR_NO_MEMORY, "): pscmv2 mem alloc failed.");
        cv_scm_port_v2 scm{};
        if (const SD_UINT32 failure = call.translate(cvfcapi_get_port_scm_v2(call.port, scm))) return failure;
        pSCMStatistics->CongestionAlarm = scm.sev.cn_alarm;
        pSCMStatistics->CongestionWarning = scm.sev.cn_warning;
        CopyCounters(scm.stats, scm.rstats, *pSCMStatistics);
        return SD_OK;
    });
}

SD_API SD_UINT32 SDGetPortSCMStatisticsFC(int Device, SD_UINT16, const DESTINATIONADDRESS* pTargetAddr,
                                          PSCMSTATISTICS pSCMStatistics) {
    return Serve(__func__, Device, {.before = {{pSCMStatistics != nullptr}}}, [&](const SdCall& call) {
        if (const SD_UINT32 refusal = RequireCongestionV2(call)) return refusal;
        const Check addressed = AddressedBy(pTargetAddr, {SD_ADDRESS_PORT_WWN});
        if (const SD_UINT32 refusal = FirstRefusal(call, {addressed}, SD_ERR_INVALID_PARAMETER)) return refusal;
        if (!HoldRecord(Callback::ScmTargetV2)) return call.fail(SD_ERR_NO_MEMORY, "): pscmv2 mem alloc failed.");
        cv_scm_target_v2 scm{.wwpn = std::to_array(pTargetAddr->AddressUsing.PortWWN)};
        if (const SD_UINT32 failure = call.translate(cvfcapi_get_target_scm_v2(call.port, scm))) return failure;
        CopyCounters(scm.stats, scm.rstats, *pSCMStatistics);
        return SD_OK;
    });
}

SD_API SD_UINT32 SDSendSCMMgmt(int Device, SD_UINT16, PSCMHOSTCONFIG pConfig) {
    return Serve(__func__, Device, {.before = {{pConfig != nullptr}}}, [&](const SdCall& call) {
        if (const SD_UINT32 refusal = RequireCongestionV2(call)) return refusal;
        SCMRPORTPROFILE& profile = pConfig->Profile;
        cv_scm_host_config config{.controls = pConfig->Controls};
        if (pConfig->Controls == SD_SCM_SET_PROFILE) {
            config.profile = {.scmr_control_flags = profile.SCMRControlFlags, .scmr_profile = profile.SCMRProfile};
        }
        if (const SD_UINT32 failure = call.translate(cvfcapi_scm_mgmt(call.port, config))) return failure;
        if (pConfig->Controls == SD_SCM_GET_PROFILE) {
            profile.SCMRControlFlags = config.profile.scmr_control_flags;
            profile.SCMRProfile = config.profile.scmr_profile;
        }
        return SD_OK;
    });
}

}  // namespace cvsdm
