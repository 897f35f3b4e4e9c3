// The callbacks for counters and congestion management. The counters are those of the description, less what they
// read when they were last cleared.
#include <algorithm>

#include "platform/sim/driver/call.hpp"

namespace cvsim {
namespace {

using namespace cvsdm;
using enum Counter;

constexpr uint32_t kSecondsSinceEvent = 42;
constexpr uint32_t kEventCongestion = 0x1;
constexpr uint16_t kCreditStall = 2;
constexpr uint32_t kEventPeriodMilliseconds = 500;
constexpr uint8_t kSeverityWarning = 0xF1;

Counters Since(const Counters& origin, Counters now) {
    for (size_t i = 0; i < now.values.size(); ++i) now.values[i] -= std::min(now.values[i], origin.values[i]);
    return now;
}

le32 Low(uint64_t value) { return static_cast<uint32_t>(value); }

EXT_HBA_PORT_STAT PortStatistics(const Counters& count) {
    return {.ControllerErrorCount = Low(count[ControllerErrors]),
            .DeviceErrorCount = Low(count[DeviceErrors]),
            .TotalIoCount = Low(count[InputRequests] + count[OutputRequests] + count[ControlRequests]),
            .TotalMBytes = Low(count[InputMegabytes] + count[OutputMegabytes]),
            .TotalLipResets = Low(count[LipResets]),
            .TotalLinkFailures = Low(count[LinkFailures]),
            .TotalLossOfSync = Low(count[LossOfSync]),
            .TotalLossOfSignals = Low(count[LossOfSignal]),
            .PrimitiveSeqProtocolErrorCount = Low(count[ProtocolErrors]),
            .InvalidTransmissionWordCount = Low(count[InvalidWords]),
            .InvalidCRCCount = Low(count[InvalidCrc]),
            .InputRequestCount = count[InputRequests],
            .OutputRequestCount = count[OutputRequests],
            .ControlRequestCount = count[ControlRequests],
            .InputMBytes = count[InputMegabytes],
            .OutputMBytes = count[OutputMegabytes],
            .TxFrames = Low(count[TxFrames]),
            .RxFrames = Low(count[RxFrames])};
}

/// Which word of the firmware's private statistics a counter is, and which option bit clears it.
struct FirmwareCounter {
    Counter counter;
    size_t word;
    uint32_t clearedBy;
};

constexpr uint32_t kClearLink = 0x1;
constexpr uint32_t kClearFec = 0x4;
constexpr auto kFirmwareCounters = std::to_array<FirmwareCounter>({
    {LinkFailures, 0, kClearLink},
    {LossOfSync, 1, kClearLink},
    {LossOfSignal, 2, kClearLink},
    {ProtocolErrors, 3, kClearLink},
    {InvalidWords, 4, kClearLink},
    {InvalidCrc, 5, kClearLink},
    {LipResets, 6, kClearLink},
    {TxFrames, 33, kClearLink},
    {RxFrames, 34, kClearLink},
    {FecCorrected, 58, kClearFec},
    {FecUncorrected, 59, kClearFec},
});

Status ReadFirmwareCounters(const Call& call, uint32_t option, MutableByteView words) {
    Counters& origin = call.state().origins.firmware;
    const Counters count = Since(origin, call.port().counters);
    for (const auto& [counter, word, clearedBy] : kFirmwareCounters) {
        words.write(word * sizeof(le32), Low(count[counter]));
        if ((option & clearedBy) != 0) origin[counter] = call.port().counters[counter];
    }
    return Status::Ok;
}

Counters CongestionCounters(const Call& call) { return Since(call.state().origins.congestion, call.port().counters); }

Counters CongestionCounters(const Call& call, const Login& login) {
    return Since(call.state().logins[login.index].congestionOrigin, login.target.counters);
}

uint8_t FabricFlags(const Call& call) { return call.isOnFabric() && call.description().fabric.congestionManagement; }

/// The members that the second-generation records of a port and of a target share.
template <typename Record>
void FillNotifications(Record& record, const NPort& port, const Counters& count) {
    record.stats = {.dn_timeout = count[DeliveryTimeouts],
                    .li_link_failure_count = count[LinkFailures],
                    .li_loss_of_sync_count = count[LossOfSync],
                    .li_loss_of_signals_count = count[LossOfSignal],
                    .li_prim_seq_err_count = count[ProtocolErrors],
                    .li_invalid_tx_word_count = count[InvalidWords],
                    .li_invalid_crc_count = count[InvalidCrc],
                    .cn_credit_stall = count[CreditStalls],
                    .cn_oversubscription = count[Oversubscriptions]};
    record.rstats = {.throttle_down_count = count[ThrottledDown], .throttle_up_count = count[ThrottledUp]};
    record.current_state = port.congested;
    record.secs_since_last_event = port.congested ? kSecondsSinceEvent : 0;
}

}  // namespace

Status ServeGetStats(const Call& call, cv_get_stats_cb& request) {
    if (request.sub_code == kStatsOwnPort) {
        request.data.port_stats = PortStatistics(Since(call.state().origins.statistics, call.port().counters));
        return Status::Ok;
    }
    if (request.sub_code != kStatsRemotePort) return Status::InvalidSubCode;
    const std::optional<Login> login = call.findLogin(request.data.WWPN);
    if (!login) return Status::DeviceNotFound;
    request.data.port_stats = PortStatistics(login->target.counters);
    return Status::Ok;
}

Status ServeResetStats(const Call& call, cv_reset_stats_cb& /*request*/) {
    call.state().origins.statistics = call.port().counters;
    return Status::Ok;
}

Status ServePrivStats(const Call& call, cv_priv_stats_cb& request) {
    return ReadFirmwareCounters(call, 0, request.stats);
}

Status ServePrivStatsEx(const Call& call, cv_priv_stats_ex_cb& request) {
    return ReadFirmwareCounters(call, request.option, request.stats);
}

Status ServeScmPort(const Call& call, cv_scm_port_cb& request) {
    const Counters count = CongestionCounters(call);
    request.data = {.scm_congestion_alarm = count[CongestionAlarms],
                    .scm_congestion_warning = count[CongestionWarnings],
                    .scm_fabric_connection_flags = FabricFlags(call)};
    if (call.port().congested) {
        request.data.current_events = kEventCongestion;
        request.data.congestion = {
            .event_type = kCreditStall, .event_period = kEventPeriodMilliseconds, .severity = kSeverityWarning};
    }
    return Status::Ok;
}

Status ServeScmTarget(const Call& call, cv_scm_target_cb& request) {
    const std::optional<Login> login = call.findLogin(request.data.wwpn);
    if (!login) return Status::DeviceNotFound;
    const Counters count = CongestionCounters(call, *login);
    request.data = {.wwpn = login->target.wwpn.bytes,
                    .link_failure_count = Low(count[LinkFailures]),
                    .loss_of_sync_count = Low(count[LossOfSync]),
                    .loss_of_signals_count = Low(count[LossOfSignal]),
                    .primitive_seq_protocol_err_count = Low(count[ProtocolErrors]),
                    .invalid_transmission_word_count = Low(count[InvalidWords]),
                    .invalid_crc_count = Low(count[InvalidCrc]),
                    .delivery_timeout = Low(count[DeliveryTimeouts]),
                    .peer_congestion_credit_stall = Low(count[CreditStalls]),
                    .peer_congestion_oversubscription = Low(count[Oversubscriptions])};
    if (login->target.congested) {
        request.data.current_events = kEventCongestion;
        request.data.peer_congestion = {.event_type = kCreditStall, .event_period = kEventPeriodMilliseconds};
    }
    return Status::Ok;
}

Status ServeScmPortV2(const Call& call, cv_scm_port_v2_cb& request) {
    const Counters count = CongestionCounters(call);
    FillNotifications(request.data, call.port(), count);
    request.data.sev = {.cn_alarm = count[CongestionAlarms], .cn_warning = count[CongestionWarnings]};
    request.data.scm_fabric_connection_flags = FabricFlags(call);
    return Status::Ok;
}

Status ServeScmTargetV2(const Call& call, cv_scm_target_v2_cb& request) {
    const std::optional<Login> login = call.findLogin(request.data.wwpn);
    if (!login) return Status::DeviceNotFound;
    FillNotifications(request.data, login->target, CongestionCounters(call, *login));
    return Status::Ok;
}

Status ServeScmHostConfig(const Call& call, cv_scm_host_config_cb& request) {
    constexpr uint8_t kClearEitherGeneration = 0x3;
    constexpr uint8_t kSetProfile = 0x4;
    constexpr uint8_t kGetProfile = 0x8;
    const uint8_t controls = request.data.controls;
    cv_scmr_port_profile& profile = request.data.profile;
    PortState& state = call.state();
    if ((controls & (kClearEitherGeneration | kSetProfile | kGetProfile)) == 0) return Status::InvalidParameter;
    if ((controls & kClearEitherGeneration) != 0) {
        state.origins.congestion = call.port().counters;
        for (const size_t target : call.port().targets) {
            state.logins[target].congestionOrigin = call.description().targets[target].counters;
        }
    }
    if ((controls & kSetProfile) != 0) {
        state.congestionControl = profile.scmr_control_flags;
        state.congestionProfile = profile.scmr_profile;
    }
    if ((controls & kGetProfile) != 0) profile = {state.congestionControl, state.congestionProfile};
    return Status::Ok;
}

}  // namespace cvsim
