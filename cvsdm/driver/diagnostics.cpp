#include "cvsdm/driver/diagnostics.hpp"

#include "cvsdm/driver/channel.hpp"

namespace cvsdm {
namespace {

using support::CopyBytes;

DriverStatus ReadStatistics(const char* function, const cv_priv_db& record, std::uint32_t subCode, const WireName& wwpn,
                            EXT_HBA_PORT_STAT& statistics, std::uint32_t& detail) {
    const auto fill = [&](cv_get_stats_cb& request) {
        request.sub_code = subCode;
        request.data.WWPN = wwpn;
    };
    const auto take = [&](const cv_get_stats_cb& reply) {
        detail = reply.detailstatus;
        if (reply.status == kDriverOk) statistics = reply.data.port_stats;
    };
    return Call<Callback::GetStats>(MappingChecked({function, "): get statistics failed. status=", ReadOn::AnyStatus}),
                                    record, fill, take);
}

/// Sends `data` as the request of a read or a write (a read tells the driver the state the caller holds); a
/// successful read replaces it.
DriverStatus ExchangeBeacon(const char* function, const cv_priv_db& record, bool read, cv_beacon_data& data,
                            std::uint32_t& detail) {
    const auto fill = [&](cv_beacon_cb& request) {
        request.is_get_beacon = read ? 1 : 0;
        request.data = data;
    };
    const auto take = [&](const cv_beacon_cb& reply) {
        if (reply.status == kDriverOk) {
            data = reply.data;
        } else {
            detail = reply.detail_status;
        }
    };
    return Call<Callback::Beacon>(MappingChecked({function, "): beacon request failed. status=", ReadOn::AnyStatus}),
                                  record, fill, take);
}

struct I2cRequest {
    std::uint32_t subCode;
    std::uint16_t device;
    std::uint16_t offset;
    std::uint16_t option;
};

/// Writes `source` or fills `destination`; the other is empty. A length of 0 still sends one piece.
DriverStatus TransferI2c(const Operation& operation, const cv_priv_db& record, const I2cRequest& transfer,
                         InBytes source, OutBytes destination) {
    const std::size_t length = source.size() + destination.size();
    std::size_t done = 0;
    const auto fill = [&](cv_i2c_op_cb& request) {
        request.sub_code = transfer.subCode;
        request.data.device = transfer.device;
        request.data.offset = static_cast<std::uint16_t>(transfer.offset + done);
        request.data.option = transfer.option;
        request.data.length = static_cast<std::uint16_t>(std::min(length - done, kI2cChunkSize));
        CopyBytes(request.data.buffer, source.clamp(done));
    };
    const auto take = [&](const cv_i2c_op_cb& reply) { CopyBytes(destination.clamp(done), reply.data.buffer); };
    do {
        if (const DriverStatus status = Call<Callback::I2c>(operation, record, fill, take)) return status;
        done += kI2cChunkSize;
    } while (done < length);
    return kDriverOk;
}

}  // namespace

DriverStatus cvfcapi_async_event_reg(cv_priv_db& record, std::uint32_t enable, std::uint32_t* neededLength) {
    const auto take = [&](const cv_aen_reg_cb& reply) {
        if (neededLength != nullptr) *neededLength = reply.data.BufLength;
        if (enable != 0) {
            record.features |= kFeatureEvents;
        } else {
            record.features &= ~kFeatureEvents;
        }
    };
    return Call<Callback::AenReg>(
        MappingChecked({__func__, "): async event reg failed. status="}), record,
        [&](auto& request) { request.data.Enable = enable; }, take);
}

DriverStatus cvfcapi_async_event_get(const cv_priv_db& record, EventBatch& events, std::uint32_t& size) {
    const Operation operation{.function = __func__,
                              .failure = "): async event get failed. status=",
                              .checksMapping = true,
                              .infoBit = kDebugEvent,
                              .errorBit = kDebugEvent};
    const auto take = [&](const cv_aen_get_cb& reply) {
        // A length past the batch that was asked for is held to it, so the caller's buffer is never overrun.
        const InBytes answer = InBytes(reply.data.data_buffer).clamp(0, reply.data.response_length);
        size = static_cast<std::uint32_t>(CopyBytes(support::MutableBytesOf(events), answer));
        for (EXT_ASYNC_EVENT& event : std::span(events).first(size / sizeof(EXT_ASYNC_EVENT))) {
            event.host_no = static_cast<std::uint32_t>(record.host_no);
        }
        Trace(operation.function).event(": RspLen=", size);
    };
    return Call<Callback::AenGet>(
        operation, record, [](auto& request) { request.data.response_length = sizeof(EventBatch); }, take);
}

DriverStatus cvfcapi_get_statistics(const cv_priv_db& record, EXT_HBA_PORT_STAT& statistics, std::uint32_t& detail) {
    return ReadStatistics(__func__, record, kStatsOwnPort, {}, statistics, detail);
}

DriverStatus cvfcapi_get_port_statistics(const cv_priv_db& record, const EXT_DEST_ADDR& destination,
                                         EXT_HBA_PORT_STAT& statistics, std::uint32_t& detail) {
    return ReadStatistics(__func__, record, kStatsRemotePort, destination.DestAddr, statistics, detail);
}

DriverStatus cvfcapi_reset_stats(const cv_priv_db& record) {
    return Call<Callback::ResetStats>({__func__, "): reset stats failed. status="}, record, kNothing, kNothing);
}

DriverStatus cvfcapi_get_priv_stats(const cv_priv_db& record, OutBytes buffer) {
    return Call<Callback::PrivStats>({__func__, "): get priv stats failed. status="}, record, kNothing,
                                     [&](const auto& reply) { CopyBytes(buffer, reply.stats); });
}

DriverStatus cvfcapi_get_priv_stats_ex(const cv_priv_db& record, OutBytes buffer, std::uint16_t option) {
    return Call<Callback::PrivStatsEx>(
        {__func__, "): get priv stats ex failed. status="}, record, [&](auto& request) { request.option = option; },
        [&](const auto& reply) { CopyBytes(buffer, reply.stats); });
}

DriverStatus cvfcapi_loopback_test(const cv_priv_db& record, const INT_LOOPBACK_REQ& request,
                                   INT_LOOPBACK_RSP& response) {
    const auto fill = [&](cv_send_loopback_cb& test) {
        test.data.lb_req = request;
        test.data.lb_rsp = response;
    };
    return Call<Callback::Loopback>(MappingChecked({__func__, "): loopback failed. status="}), record, fill,
                                    [&](const auto& reply) { response = reply.data.lb_rsp; });
}

DriverStatus cvfcapi_dport_ops(const cv_priv_db& record, cv_dport_diag& diagnostics) {
    return Query<Callback::DportDiag>({__func__, "): dport diagnostics failed. status="}, record, diagnostics,
                                      [&](auto& request) { request.data.options = diagnostics.options; });
}

DriverStatus cvfcapi_get_board_temp(const cv_priv_db& record, cv_get_board_temp_data& temperature) {
    return Query<Callback::BoardTemp>(MappingChecked({__func__, "): get board temp failed. status="}), record,
                                      temperature);
}

DriverStatus cvfcapi_get_bbcr_data(const cv_priv_db& record, cv_bbcr_data& data) {
    return Query<Callback::BbcrData>({__func__, "): get bbcr data failed. status="}, record, data);
}

DriverStatus cvfcapi_get_fce_buffer(const cv_priv_db& record, OutBytes buffer, std::uint32_t& neededSize) {
    const auto take = [&](const cv_get_fcet_dump_cb& reply) -> DriverStatus {
        // The driver's length is held to the record's buffer: a longer one would copy the record's status and the
        // memory behind it into the caller's buffer as trace, or ask the caller for room that no answer can fill.
        const InBytes answer = InBytes(reply.data.response_buffer).clamp(0, reply.data.response_length);
        if (buffer.writeBytes(0, answer)) return kDriverOk;
        neededSize = static_cast<std::uint32_t>(answer.size());
        return Trace(__func__, record).fail(kDriverBufferTooSmall, "): buffer too small.");
    };
    return Call<Callback::FceTrace>(MappingChecked({__func__, "): get fce buffer failed. status="}), record, kNothing,
                                    take);
}

DriverStatus cvfcapi_get_beacon(const cv_priv_db& record, cv_beacon_data& beacon, std::uint32_t& detail) {
    return ExchangeBeacon(__func__, record, true, beacon, detail);
}

DriverStatus cvfcapi_set_beacon(const cv_priv_db& record, const cv_beacon_data& beacon, std::uint32_t& detail) {
    cv_beacon_data data = beacon;
    return ExchangeBeacon(__func__, record, false, data, detail);
}

DriverStatus cvfcapi_read_serdes_params(const cv_priv_db& record, OutBytes buffer) {
    return QueryBytes<Callback::SerdesParams>(MappingChecked({__func__, "): read serdes params failed. status="}),
                                              record, buffer);
}

DriverStatus cvfcapi_serdes_reg_ops(const cv_priv_db& record, OutBytes buffer) {
    return QueryBytes<Callback::SerdesReg>({__func__, "): serdes reg ops failed. status="}, record, buffer,
                                           PayloadFrom(buffer));
}

DriverStatus cvfcapi_serdes_reg_ops_ex(const cv_priv_db& record, OutBytes buffer) {
    return QueryBytes<Callback::CnaSerdesReg>({__func__, "): serdes reg ops ex failed. status="}, record, buffer,
                                              PayloadFrom(buffer));
}

DriverStatus cvfcapi_get_i2c_buffer(const cv_priv_db& record, std::uint16_t dev, std::uint16_t adr, std::uint16_t opt,
                                    OutBytes buffer) {
    return TransferI2c({__func__, "): get i2c buffer failed. status="}, record, {kI2cRead, dev, adr, opt}, {}, buffer);
}

DriverStatus cvfcapi_set_i2c_buffer(const cv_priv_db& record, std::uint16_t dev, std::uint16_t adr, std::uint16_t opt,
                                    InBytes buffer) {
    return TransferI2c({__func__, "): set i2c buffer failed. status="}, record, {kI2cWrite, dev, adr, opt}, buffer, {});
}

}  // namespace cvsdm
