#include "cvsdm/driver/qos.hpp"

#include "cvsdm/driver/channel.hpp"
#include "support/text.hpp"

namespace cvsdm {
namespace {

using support::BytesOf;
using support::CopyBytes;
using support::MutableBytesOf;

constexpr const char* kQosConfigTooLarge = "): more data then expected. size=";

auto VportRequest(std::uint32_t subCode, InBytes payload = {}) {
    return [=](cv_host_side_qos_cb& request) {
        request.sub_code = subCode;
        CopyBytes(MutableBytesOf(request.data), payload);
    };
}

auto ForRemotePort(const WireName& wwpn) {
    return [&wwpn](auto& request) { request.data.wwpn = wwpn; };
}

void TraceLunQos(const Trace& trace, const char* text, const cv_lun_qos& qos) {
    if (IsTraced(kDebugInfo)) trace.info("): ", text, support::HexText(qos.wwpn, "-"));
    trace.dump(kDebugError, "): LUN QoS data:", qos.lun_qos_data);
}

}  // namespace

DriverStatus cvfcapi_enable_disable_qos(const cv_priv_db& record, std::uint32_t flag) {
    return Call<Callback::FcpPrio>(
        {__func__, "): enabled/disable qos failed. status="}, record,
        [&](auto& request) { request.sub_code = flag == 1 ? kFcpPrioEnable : kFcpPrioDisable; }, kNothing);
}

DriverStatus cvfcapi_get_qos_config(const cv_priv_db& record, OutBytes config) {
    // Checked here as well as by the callers: the record's data area is all that can be copied out.
    if (config.size() > kMaxQosConfigSize) {
        return Trace(__func__, record).fail(kDriverInvalidParameter, kQosConfigTooLarge, Hex{config.size()});
    }
    const auto fill = [&](cv_fcp_prio_cb& request) {
        request.sub_code = kFcpPrioGetConfig;
        request.data.len = config.size();
    };
    return Call<Callback::FcpPrio>({__func__, "): get qos config failed. status="}, record, fill,
                                   [&](const auto& reply) { CopyBytes(config, reply.data.data); });
}

DriverStatus cvfcapi_set_qos_config(const cv_priv_db& record, InBytes config) {
    if (config.size() > kMaxQosConfigSize) {
        return Trace(__func__, record).fail(kDriverInvalidParameter, kQosConfigTooLarge, Hex{config.size()});
    }
    const auto fill = [&](cv_fcp_prio_cb& request) {
        request.sub_code = kFcpPrioSetConfig;
        request.data.len = CopyBytes(request.data.data, config);
    };
    return Call<Callback::FcpPrio>(
        {.function = __func__, .failure = "): set qos config failed. status=", .hexStatus = true}, record, fill,
        kNothing);
}

DriverStatus cvfcapi_enable_disable_npiv_qos(const cv_priv_db& record, std::uint32_t flag) {
    return Call<Callback::HostSideQos>({__func__, "): enable/disable npiv qos failed. status="}, record,
                                       VportRequest(flag != 0 ? kVportQosEnable : kVportQosDisable), kNothing);
}

DriverStatus cvfcapi_get_npiv_qos_config(const cv_priv_db& record, OutBytes buffer) {
    return QueryBytes<Callback::HostSideQos>({__func__, "): get npiv qos config failed. status="}, record, buffer,
                                             VportRequest(kVportQosGet, buffer));
}

DriverStatus cvfcapi_set_npiv_qos_config(const cv_priv_db& record, InBytes buffer) {
    return Call<Callback::HostSideQos>({__func__, "): set npiv qos config failed. status="}, record,
                                       VportRequest(kVportQosSet, buffer), kNothing);
}

DriverStatus cvfcapi_get_npiv_qos_perf(const cv_priv_db& record, OutBytes buffer) {
    const auto fill = [&](cv_host_side_qos_cb& request) {
        request.sub_code = kVportQosGetPerformance;
        CopyBytes(MutableBytesOf(request.data.qos_perf), buffer);
    };
    return Call<Callback::HostSideQos>({__func__, "): get npiv qos perf failed. status="}, record, fill,
                                       [&](const auto& reply) { CopyBytes(buffer, BytesOf(reply.data.qos_perf)); });
}

DriverStatus cvfcapi_get_npiv_qos_list(const cv_priv_db& record, OutBytes buffer) {
    return QueryBytes<Callback::VportList>({__func__, "): get npiv qos list failed. status="}, record, buffer,
                                           PayloadFrom(buffer));
}

DriverStatus cvfcapi_get_qos(const cv_priv_db& record, OutBytes config) {
    const auto fill = [&](cv_qos_config_cb& request) {
        request.valid_len = std::min(config.size(), sizeof request.data);
        request.data.num_entries = config.read<le16>(offsetof(cv_qos_config, num_entries)).value_or(0);
    };
    return QueryBytes<Callback::QosConfig>({__func__, "): get qos failed. status=", ReadOn::AnyStatus}, record, config,
                                           fill);
}

DriverStatus cvfcapi_get_lun_qos_enable(const cv_priv_db& record, OutBytes buffer) {
    return Call<Callback::LunQosEnable>({__func__, "): get lun qos enable failed. status="}, record, kNothing,
                                        [&](const auto& reply) { CopyBytes(buffer, BytesOf(reply.enable)); });
}

DriverStatus cvfcapi_get_lun_qos(const cv_priv_db& record, cv_lun_qos& qos) {
    TraceLunQos(Trace(__func__, record), "get lun qos before vmk_MgmtCall: wwpn=", qos);
    return Call<Callback::GetLunQos>({__func__, "): get lun qos failed. status="}, record, ForRemotePort(qos.wwpn),
                                     [&](const auto& reply) { qos.lun_qos_data = reply.data.lun_qos_data; });
}

DriverStatus cvfcapi_set_lun_qos(const cv_priv_db& record, const cv_lun_qos& qos) {
    TraceLunQos(Trace(__func__, record), "set lun qos before vmk_MgmtCall: wwpn=", qos);
    return Call<Callback::SetLunQos>(
        {__func__, "): set lun qos failed. status="}, record,
        [&](auto& request) { request.data = {.wwpn = qos.wwpn, .lun_qos_data = qos.lun_qos_data}; }, kNothing);
}

DriverStatus cvfcapi_get_port_scm(const cv_priv_db& record, cv_scm_port& port) {
    return Query<Callback::ScmPort>({__func__, "): get port scm failed. status="}, record, port);
}

DriverStatus cvfcapi_get_target_scm(const cv_priv_db& record, cv_scm_target& target) {
    return Query<Callback::ScmTarget>({__func__, "): get target scm failed. status="}, record, target,
                                      ForRemotePort(target.wwpn));
}

DriverStatus cvfcapi_get_port_scm_v2(const cv_priv_db& record, cv_scm_port_v2& port) {
    return Query<Callback::ScmPortV2>({__func__, "): get port scm v2 failed. status="}, record, port);
}

DriverStatus cvfcapi_get_target_scm_v2(const cv_priv_db& record, cv_scm_target_v2& target) {
    return Query<Callback::ScmTargetV2>({__func__, "): get target scm v2 failed. status="}, record, target,
                                        ForRemotePort(target.wwpn));
}

DriverStatus cvfcapi_scm_mgmt(const cv_priv_db& record, cv_scm_host_config& config) {
    const auto fill = [&](cv_scm_host_config_cb& request) {
        request.data.controls = config.controls;
        request.data.profile.scmr_control_flags = config.profile.scmr_control_flags;
        request.data.profile.scmr_profile = config.profile.scmr_profile;
    };
    return Query<Callback::ScmHostConfig>({__func__, "): scm mgmt failed. status="}, record, config, fill);
}

}  // namespace cvsdm
