#include "cvsdm/driver/queries.hpp"

#include <algorithm>
#include <bit>

#include "cvsdm/driver/channel.hpp"
#include "formats/al_pa.hpp"
#include "support/text.hpp"

namespace cvsdm {
namespace {

constexpr std::uint16_t kFabricDevice = 0x0008;

void CompleteLoopAddress(auto& remote) {
    const bool hasAddress = !support::AllBytesAre(InBytes(remote.id).clamp(1), 0);
    if (hasAddress || (remote.type & kFabricDevice) != 0) return;
    remote.id.back() = formats::AlPaOfLoopId(remote.loop_id).value_or(0);
}

template <Callback Which>
DriverStatus AskAboutRemotePort(const Operation& operation, const cv_priv_db& record, std::uint16_t index,
                                auto& remote) {
    const DriverStatus status = Query<Which>(operation, record, remote, [&](auto& request) { request.inst = index; });
    if (IsAnswered(status)) CompleteLoopAddress(remote);
    return status;
}

}  // namespace

DriverStatus cvfcapi_query_hbanode(const cv_priv_db& record, cv_hba_node& node) {
    const DriverStatus status = Query<Callback::HbaNode>({.function = __func__,
                                                          .failure = "): query hba node failed. status=",
                                                          .readOn = ReadOn::Answer,
                                                          .noMemory = "): node_cb alloc failed."},
                                                         record, node);
    if (IsAnswered(status) && node.interface_type != kInterfaceVirtual &&
        support::FieldText(node.driver_version).find("vm") != std::string::npos) {
        node.port_count = 1;
    }
    return status;
}

DriverStatus cvfcapi_query_hbaport(const cv_priv_db& record, cv_hba_port& port) {
    return Query<Callback::HbaPort>({__func__, "): query hba port failed. status=", ReadOn::Answer}, record, port);
}

DriverStatus cvfcapi_query_hbaport_ex(const cv_priv_db& record, cv_hba_port_ex& port) {
    return Query<Callback::HbaPortEx>({__func__, "): query hba port ex failed. status=", ReadOn::Answer}, record, port);
}

DriverStatus cvfcapi_query_hbanode_ex(const cv_priv_db& record, cv_hba_node_ex& node) {
    return Query<Callback::HbaNodeEx>({__func__, "): query hba node ex failed. status="}, record, node);
}

DriverStatus cvfcapi_query_discport(const cv_priv_db& record, std::uint16_t index, cv_disc_port_op_data& port) {
    return AskAboutRemotePort<Callback::DiscPort>({__func__, "): query disc port failed. status=", ReadOn::Answer},
                                                  record, index, port);
}

DriverStatus cvfcapi_query_disctgt(const cv_priv_db& record, std::uint16_t index, cv_disc_target_op_data& target) {
    const DriverStatus status = AskAboutRemotePort<Callback::DiscTarget>(
        {__func__, "): query disc target failed. status=", ReadOn::Answer}, record, index, target);
    if (IsAnswered(status)) Trace(__func__).info(": LUN count=", target.lun_count.value());
    return status;
}

DriverStatus QueryRemotePort(const cv_priv_db& record, std::uint32_t index, cv_disc_port_op_data& port) {
    if (index > kLargestRemotePortIndex) return kDriverDeviceNotFound;
    return cvfcapi_query_discport(record, static_cast<std::uint16_t>(index), port);
}

DriverStatus QueryRemotePort(const cv_priv_db& record, std::uint32_t index, cv_disc_target_op_data& target) {
    if (index > kLargestRemotePortIndex) return kDriverDeviceNotFound;
    return cvfcapi_query_disctgt(record, static_cast<std::uint16_t>(index), target);
}

DriverStatus cvfcapi_get_port_summary(const cv_priv_db& record, cv_get_port_summary_data& summary) {
    return QueryWritten<Callback::PortSummary>(MappingChecked({__func__, "): get port summary failed. status="}),
                                               record, summary);
}

DriverStatus ReadPortSummary(const cv_priv_db& record,
                             const std::function<void(const cv_get_port_summary_data&)>& read) {
    return Call<Callback::PortSummary>(
        MappingChecked({"cvfcapi_get_port_summary", "): get port summary failed. status="}), record, kNothing,
        [&](const cv_get_port_summary_cb& reply) { read(reply.data); });
}

DriverStatus cvfcapi_query_driver(const cv_priv_db& record, cv_query_driver_data& driver) {
    return Query<Callback::QueryDriver>(MappingChecked({__func__, "): query driver failed. status="}), record, driver);
}

DriverStatus cvfcapi_query_fw(const cv_priv_db& record, cv_query_fw_data& firmware) {
    return Query<Callback::QueryFw>(MappingChecked({__func__, "): query fw failed. status="}), record, firmware);
}

DriverStatus cvfcapi_port_param(const cv_priv_db& record, cv_update_port_param_data& parameter) {
    return Query<Callback::PortParam>({__func__, "): port param failed. status="}, record, parameter,
                                      [&](auto& request) { request.data = parameter; });
}

DriverStatus cvfcapi_flash_update_capabilities(const cv_priv_db& record, cv_flash_update_caps& caps, bool set) {
    const auto fill = [&](cv_flash_update_caps_cb& request) {
        request.sub_code = set ? kFlashCapsSet : kFlashCapsGet;
        if (set) request.data = caps;
    };
    return Query<Callback::FlashUpdateCaps>({__func__, "): flash update caps failed. status="}, record, caps, fill);
}

DriverStatus cvfcapi_get_lockdown_info(const cv_priv_db& record, cv_lockdown_info& info) {
    return Query<Callback::LockdownInfo>({__func__, "): get lockdown info failed. status="}, record, info);
}

// The three reads of a converged port take the answer after an overrun or an underrun too: their callers count those
// statuses as success, and would otherwise hand on a buffer that the driver never filled as the port's data.
DriverStatus cvfcapi_query_cnaport(const cv_priv_db& record, cv_cna_port& port) {
    return Query<Callback::CnaPort>({__func__, "): CNA query port failed, status=", ReadOn::Answer}, record, port);
}

DriverStatus cvfcapi_get_dcbx_param(const cv_priv_db& record, OutBytes buffer) {
    return QueryBytes<Callback::CnaDcbxParam>({__func__, "): get dcbx param failed, status=", ReadOn::Answer}, record,
                                              buffer);
}

DriverStatus cvfcapi_get_xgmac_stats(const cv_priv_db& record, OutBytes buffer) {
    return QueryBytes<Callback::CnaXgmacStats>({__func__, "): get xgmac stats failed, status=", ReadOn::Answer}, record,
                                               buffer);
}

void cvfcapi_chg_endian(OutBytes buffer) { std::ranges::reverse(buffer); }

bool cvfcapi_is_wwn_zero(WwnView wwn) { return support::AllBytesAre(wwn, 0); }

std::uint8_t cvfcapi_get_number_of_bits_set(std::uint32_t value) {
    return static_cast<std::uint8_t>(std::popcount(value));
}

}  // namespace cvsdm
