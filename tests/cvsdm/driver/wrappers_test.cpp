// The procedure that all wrappers share, and what single ones add to it.
#include "cvsdm/driver/diagnostics.hpp"
#include "cvsdm/driver/passthru.hpp"
#include "cvsdm/driver/qos.hpp"
#include "cvsdm/driver/queries.hpp"
#include "tests/cvsdm/driver/scripted_driver.hpp"

namespace cvsdm {
namespace {

using testing::Each;
using testing::ElementsAre;
using Wrappers = ScriptedDriver;

constexpr uint8_t kUntouched = 0xEE;

struct Wrapper {
    Callback callback;
    bool answersOverrun;
    std::function<DriverStatus(const cv_priv_db&, OutBytes)> call;
};

/// For a wrapper that fills a record: shows the record's first bytes in the buffer.
template <typename Record>
auto Into(DriverStatus (*wrapper)(const cv_priv_db&, Record&)) {
    return [wrapper](const cv_priv_db& port, OutBytes buffer) {
        Record record;
        support::CopyBytes(support::MutableBytesOf(record), buffer);
        const DriverStatus status = wrapper(port, record);
        support::CopyBytes(buffer, support::BytesOf(record));
        return status;
    };
}

TEST_F(Wrappers, HandOutAnAnswerOnlyWhenThereIsOne) {
    using enum Callback;
    uint32_t length = 0;
    const Wrapper wrappers[] = {
        {HbaNode, true, Into(cvfcapi_query_hbanode)},
        {HbaPort, true, Into(cvfcapi_query_hbaport)},
        {HbaPortEx, true, Into(cvfcapi_query_hbaport_ex)},
        {DiscPort, true,
         Into(+[](const cv_priv_db& p, cv_disc_port_op_data& d) { return cvfcapi_query_discport(p, 0, d); })},
        {DiscTarget, true,
         Into(+[](const cv_priv_db& p, cv_disc_target_op_data& d) { return cvfcapi_query_disctgt(p, 0, d); })},
        {MsiocbPassthru, true, [&](auto& p, OutBytes b) { return cvfcapi_send_ct_passthru(p, Bytes(16), b, length); }},
        {SendRnid, true, [](auto& p, OutBytes b) { return cvfcapi_send_rnid(p, {}, b); }},
        {GetRnidParams, true, cvfcapi_get_rnid_info},
        {CnaPort, true, Into(cvfcapi_query_cnaport)},
        {CnaDcbxParam, true, cvfcapi_get_dcbx_param},
        {CnaXgmacStats, true, cvfcapi_get_xgmac_stats},
        {MsiocbPassthru, false, [](auto& p, OutBytes b) { return cvfcapi_send_els_passthru(p, Bytes(36), b); }},
        {HbaNodeEx, false, Into(cvfcapi_query_hbanode_ex)},
        {QueryFw, false, Into(cvfcapi_query_fw)},
        {LockdownInfo, false, Into(cvfcapi_get_lockdown_info)},
        {BoardTemp, false, Into(cvfcapi_get_board_temp)},
        {BbcrData, false, Into(cvfcapi_get_bbcr_data)},
        {ScmPortV2, false, Into(cvfcapi_get_port_scm_v2)},
        {SerdesParams, false, cvfcapi_read_serdes_params},
        {PrivStats, false, cvfcapi_get_priv_stats},
        {LunQosEnable, false, cvfcapi_get_lun_qos_enable},
        {FcpPrio, false, cvfcapi_get_qos_config},
    };
    const cv_priv_db& port = load();
    for (const Wrapper& wrapper : wrappers) {
        SCOPED_TRACE(InfoOf(wrapper.callback).name);
        const auto outcome = [&] {
            Bytes buffer(80, kUntouched);
            const DriverStatus status = wrapper.call(port, buffer);
            return std::pair(status, buffer[0] != kUntouched);
        };
        mendAll();
        for (const DriverStatus status : {0, 2, 7, 8}) {
            setStatus(wrapper.callback, status);
            EXPECT_EQ(outcome(), std::pair(status, status == 0 || (status >= 7 && wrapper.answersOverrun)));
        }
        for (const int result : {VMK_FAILURE, VMK_INVALID_MEMMAP}) {
            breakChannel(wrapper.callback, result);
            EXPECT_EQ(outcome(), std::pair(1U, false));
        }
    }
}

TEST_F(Wrappers, CompleteWhatTheDriverLeavesOpen) {
    const cv_priv_db& port = load();
    on<Callback::HbaNode>([](auto& r) { r.data = {.driver_version = {"4.1-1vmw"}, .port_count = 2}; });
    cv_hba_node node{};
    cvfcapi_query_hbanode(port, node);
    EXPECT_EQ(node.port_count, 1);

    // Type, loop id, the address's last byte.
    const std::array<uint16_t, 3> cases[] = {{0, 0, 0xEF}, {0, 125, 1}, {0, 127, 0}, {8, 0, 0}};
    on<Callback::DiscTarget>(
        [&](auto& r) { r.data = {.id = {9}, .type = cases[r.inst][0], .loop_id = cases[r.inst][1]}; });
    for (uint16_t index = 0; index < std::size(cases); ++index) {
        cv_disc_target_op_data target{};
        cvfcapi_query_disctgt(port, index, target);
        EXPECT_EQ(target.id[3], cases[index][2]) << index;
    }
}

TEST_F(Wrappers, HandBackWhatTheyKnowOnFailure) {
    cv_priv_db& port = load();
    on<Callback::GetStats>([](auto& r) { r = {.status = 11, .detailstatus = 0x4005}; });
    EXT_HBA_PORT_STAT statistics{.TotalIoCount = 5};
    uint32_t detail = 0;
    EXPECT_EQ(cvfcapi_get_statistics(port, statistics, detail), 11U);
    EXPECT_EQ(detail, 0x4005U);
    EXPECT_EQ(statistics.TotalIoCount, 5U);

    Bytes config{3, 0, 9, 9, 9};
    setStatus(Callback::QosConfig, 16);
    EXPECT_EQ(cvfcapi_get_qos(port, config), 16U);
    EXPECT_THAT(config, ElementsAre(3, 0, 0, 0, 0));

    uint32_t needed = 0;
    on<Callback::FceTrace>([](auto& r) { r.data.response_length = 4096; });
    EXPECT_THAT(TraceOf("6", [&] { EXPECT_EQ(cvfcapi_get_fce_buffer(port, config, needed), 16U); }),
                testing::EndsWith("(0): buffer too small.\ncvfcapi_get_fce_buffer(0): exiting, status=16\n"));
    EXPECT_EQ(needed, 4096U);

    cvfcapi_async_event_reg(port, 1);
    setStatus(Callback::AenReg, 2);
    EXPECT_EQ(cvfcapi_async_event_reg(port, 0), 2U);
    EXPECT_EQ(port.features, 1U);
}

TEST_F(Wrappers, I2cTravelsInPieces) {
    const cv_priv_db& port = load();
    std::vector<std::pair<int, int>> pieces;
    on<Callback::I2c>([&](auto& r) {
        pieces.emplace_back(r.data.offset, r.data.length);
        r.data.buffer.fill(static_cast<uint8_t>(pieces.size()));
    });
    Bytes buffer(100);
    EXPECT_EQ(cvfcapi_get_i2c_buffer(port, 0xA2, 0xFFF0, 0, buffer), 0U);
    EXPECT_EQ(cvfcapi_set_i2c_buffer(port, 0xA2, 5, 0, {}), 0U);
    EXPECT_THAT(pieces, ElementsAre(std::pair(0xFFF0, 64), std::pair(0x30, 36), std::pair(5, 0)));
    EXPECT_THAT(InBytes(buffer).clamp(63, 2), ElementsAre(1, 2));
}

TEST_F(Wrappers, ScsiCommandsDifferByTheirAddress) {
    const cv_priv_db& port = load();
    Bytes cdb(6), data(300000), sense(20, kUntouched);
    const ScsiCommand read{.cdb = cdb, .response = data, .sense = sense};
    on<Callback::ScsiPassthru>([](auto& r) {
        EXPECT_EQ(r.data.length, 262144U);
        EXPECT_EQ(r.data.SenseLength, 20);
        r.data.length = 36;
        r.data.SenseLength = 500;
        r.data.SenseData.fill(0x70);
        r.status = 15;
        r.detailStatus = 0x102;
    });
    ScsiReply byName, byAddress;
    EXPECT_EQ(cvfcapi_send_fc_scsipt_n(port, {}, read, byName), 15U);
    EXPECT_EQ(byName.scsiStatus, 0x102U);
    EXPECT_THAT(sense, Each(kUntouched));
    EXPECT_EQ(cvfcapi_send_scsipt_n(port, {}, read, byAddress), 15U);
    EXPECT_EQ(std::tuple(byAddress.responseSize, byAddress.senseSize, byAddress.scsiStatus), std::tuple(36U, 20U, 2U));
    EXPECT_THAT(sense, Each(0x70));

    // The sense buffer is cleared after the CDB is checked and before the buffers are.
    std::ranges::fill(sense, kUntouched);
    EXPECT_EQ(cvfcapi_send_scsipt_n(port, {}, {.cdb = InBytes(data).first(17), .sense = sense}, byAddress), 6U);
    EXPECT_THAT(sense, Each(kUntouched));
    EXPECT_EQ(
        cvfcapi_send_scsipt_n(port, {}, {.cdb = cdb, .request = data, .response = data, .sense = sense}, byAddress),
        6U);
    EXPECT_THAT(sense, Each(0));
    EXPECT_EQ(cvfcapi_send_fc_scsipt_n(port, {}, {.cdb = InBytes(data).first(17)}, byName), 6U);
    EXPECT_EQ(callsOf(Callback::ScsiPassthru).size(), 2U);

    breakChannel(Callback::ScsiPassthru);
    EXPECT_THAT(
        TraceOf("4", [&] { EXPECT_EQ(cvfcapi_send_scsipt_n(port, {}, read, byAddress), uint32_t{VMK_FAILURE}); }),
        testing::StartsWith("cvfcapi_send_scsipt_n(0): vmkMgmt callback failed. status="));
    EXPECT_THAT(TraceOf("4", [&] { EXPECT_EQ(cvfcapi_send_fc_scsipt_n(port, {}, read, byName), 1U); }),
                testing::StartsWith("cvfcapi_send_fc_scsipt(0): vmkMgmt callback failed. status="));
}

TEST_F(Wrappers, FramesStayWithinTheirLimits) {
    cv_priv_db& port = load();
    Bytes response(8);
    uint32_t length = 0;
    on<Callback::MsiocbPassthru>([](auto& r) { r.data.response_length = 600; });
    EXPECT_EQ(cvfcapi_send_ct_passthru(port, Bytes(16), response, length), 0U);
    EXPECT_EQ(length, 8U);
    EXPECT_EQ(cvfcapi_send_ct_passthru(port, Bytes(65536), response, length), 6U);
    EXPECT_EQ(cvfcapi_send_els_passthru(port, Bytes(31), response), 6U);
    EXPECT_THAT(TraceOf("2", [&] { EXPECT_EQ(cvfcapi_send_rnid(port, {}, response), 16U); }),
                testing::EndsWith("): exiting, status=16\n"));
    EXPECT_EQ(cvfcapi_set_rnid_info(port, Bytes(83)), 16U);
    port.topology = 2;
    EXPECT_EQ(cvfcapi_send_ct_passthru(port, Bytes(16), response, length), 1U);
    EXPECT_EQ(callsOf(Callback::MsiocbPassthru).size(), 1U);
}

TEST_F(Wrappers, AFirmwareDumpAlwaysEnds) {
    const struct {
        uint32_t room, total, longestChunk;
        DriverStatus answer, result;
        uint32_t size;
        size_t calls;
    } cases[] = {
        {700000, 600000, 262144, 0, 0, 600000, 3},
        {0, 600000, 0, 16, 16, 600000, 1},
        {100, 101, 100, 0, 16, 101, 1},
        {100, 100, 0, 0, 1, 77, 1},
        {100, 0, 0, 0, 0, 0, 1},
        {100, 100, 40, 9, 9, 77, 1},
    };
    for (const auto& c : cases) {
        const cv_priv_db& port = load();
        on<Callback::FwDump>([&](auto& r) {
            r.data.complete_length = c.total;
            r.data.length = std::min(c.longestChunk, c.total - r.data.offset);
            r.data.buffer.fill(static_cast<uint8_t>(1 + r.data.offset / 262144));
            r.status = c.answer;
        });
        Bytes buffer(c.room);
        uint32_t size = 77;
        EXPECT_EQ(cvfcapi_get_fw_dump(port, buffer, size), c.result) << &c - cases;
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(callsOf(Callback::FwDump).size(), c.calls);
        EXPECT_THAT(InBytes(buffer).clamp(524288, 75712), Each(3));
    }
}

TEST(LunAddress, FollowsTheAddressingMethod) {
    EXPECT_EQ(cvfcapi_get_lun_addr(Octets<8>{0x01, 0x05}), 5U);
    EXPECT_EQ(cvfcapi_get_lun_addr(Octets<8>{0x41, 0x05}), 0x105U);
    EXPECT_EQ(cvfcapi_get_lun_addr(Octets<8>{0x80, 0x25}), 5U);
    EXPECT_EQ(cvfcapi_get_lun_addr(Octets<8>{0xC0, 0x00}), 0xFFFFFFFFU);
}

}  // namespace
}  // namespace cvsdm
