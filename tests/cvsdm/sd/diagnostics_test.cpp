// Tests of the adapter, its hardware, its firmware's state, and converged adapters.
#include "support/clock.hpp"
#include "tests/cvsdm/api_testing.hpp"

namespace api_testing {
namespace {

using std::chrono::seconds;
using support::Clock;

constexpr size_t kLoopbackCompletion = 65566;

LOOPBACKSTATUS Loopback(int device, SD_UINT32 expected = 0) {
    const Bytes pattern{1, 2, 3, 4, 5, 6, 7, 8};
    Bytes received(8, kUntouched);
    auto result = Marked<LOOPBACKSTATUS>();
    EXPECT_EQ(SDRunDiagLoopbackEx(device, 0, 0, pattern.data(), 8, received.data(), 8, 1, &result), expected);
    EXPECT_EQ(received, expected < SD_ERR_BASE ? pattern : Bytes(8));
    return result;
}

TEST(SdLoopback, MapsTheCompletionStatus) {
    const int device = OpenDemo();
    for (const auto& [completion, result, crcErrors] :
         {std::array<uint16_t, 3>{0x4000, 1, 0}, {0x4006, 2, 0}, {0x400B, 3, 0}, {0x4005, 4, 0}, {0x400C, 4, 9}}) {
        AnswerWith(Callback::Loopback, kLoopbackCompletion,
                   std::array<uint16_t, 6>{completion, 9, 8, 7, 0x5678, 0x1234});
        const auto status = Loopback(device);
        EXPECT_EQ(std::pair(status.TestResult, status.CRCErrorCount), std::pair(result, crcErrors));
        EXPECT_EQ(status.LastError2, crcErrors ? 0x1234 : 0xEEEE);
    }
    AnswerOnly(Callback::Loopback, 2);
    Loopback(device, 0x20000067);
    Bytes large(65537);
    LOOPBACKSTATUS status{};
    EXPECT_EQ(SDRunDiagLoopbackEx(device, 0, 0, large.data(), large.size(), large.data(), 8, 1, &status), 0x20000064U);
}

TEST(SdLoopback, ResetsAndRetriesWhenTheFirmwareAsks) {
    for (const auto& [chip, attempts] : {std::pair{0x2432, 1U}, {0x2532, 3U}}) {
        const int device = OpenChip(chip);
        AnswerWith(Callback::Loopback, kLoopbackCompletion + 2, uint16_t{0x17});
        const auto start = Clock::now();
        Loopback(device);
        EXPECT_EQ(CallCount(Callback::Loopback), attempts);
        EXPECT_EQ(CallCount(Callback::ResetFw), attempts - 1);
        EXPECT_GE(Clock::now() - start, (attempts - 1) * seconds(20));
    }
    AnswerStatus(Callback::ResetFw, 11);
    Loopback(1, 11);
}

TEST(SdDport, StartsWaitsAndFetches) {
    const int device = OpenDemo();
    auto result = Marked<DPORT_DATA>();
    const auto start = Clock::now();
    ASSERT_EQ(SDRunDportDiagEx(device, 0, &result), 0U);
    EXPECT_GE(Clock::now() - start, seconds(90));
    EXPECT_EQ(std::tuple(result.Mbx1, result.Reserved[0], result.Data[3]), std::tuple(0x41, 0, 64));
    AnswerStatus(Callback::DportDiag, 2);
    EXPECT_EQ(SDRunDportDiagEx(device, 0, &result), 0x20000067U);
    EXPECT_EQ(CallCount(Callback::DportDiag), 3U);
}

TEST(SdHardware, SensorBeaconAndTransceiver) {
    const int device = OpenDemo();
    BOARD_TEMP temperature{};
    EXPECT_EQ(SDGetBoardTemp(device, 0, &temperature, 63), 0x20000072U);
    ASSERT_EQ(SDGetBoardTemp(device, 0, &temperature, 64), 0U);
    EXPECT_EQ(temperature.IntTemp, 47);

    SD_UINT32 beacon = 0x1ED0000;
    ASSERT_EQ(SDUpdateBeaconControl(device, 0x1ED0017), 0U);
    ASSERT_EQ(SDGetBeaconControl(device, &beacon), 0U);
    EXPECT_EQ(beacon, 0x1ED0017U);
    // A read sends the state the caller holds: State at 8, the read flag at 32.
    EXPECT_EQ(LastRequest(Callback::Beacon, 8, 4), Slice(BytesOf(uint32_t{0x1ED0000})));
    EXPECT_EQ(LastRequest(Callback::Beacon, 32, 4), (Bytes{1, 0, 0, 0}));

    SD_SFP_DATA pages{};
    uint8_t byte = 0x5A;
    EXPECT_EQ(SDGetSFPData(device, 0, &pages, 511), 0x20000072U);
    ASSERT_EQ(SDWriteSFPData(device, 0, 0xA2, &byte, 1, 200, 0, nullptr), 0U);
    ASSERT_EQ(SDReadSFPData(device, 0, 0xA0, &byte, 1, 20, 0, nullptr), 0U);
    ASSERT_EQ(SDGetSFPData(device, 0, &pages, 512), 0U);
    EXPECT_EQ(std::tuple(byte, pages.SFPDataA0[20], pages.SFPDataA2[200]), std::tuple('L', 'L', 0x5A));
    AnswerStatus(Callback::I2c, 2, {.times = 1});
    pages = {};
    EXPECT_EQ(SDGetSFPData(device, 0, &pages, 512), 0x20000067U);
    EXPECT_EQ(pages.SFPDataA2[200], 0);
}

TEST(SdHardware, SerdesRegistersNeedTheirInterface) {
    SD_UINT16 narrow = 0;
    ASSERT_EQ(SDSetFCSerDesRegister(OpenChip(0x2031), 0, 7, 0x1234), 0U);
    ASSERT_EQ(SDGetFCSerDesRegister(1, 0, 7, &narrow), 0U);
    EXPECT_EQ(narrow, 0x1234);
    SD_UINT32 wide = 0;
    EXPECT_EQ(SDGetFCSerDesRegisterEx(1, 0, 7, &wide), 0x20000066U);
    EXPECT_EQ(SDReadSerdesParams(1, &wide, 4), 0x20000066U);
    EXPECT_EQ(SDReadSerdesParams(OpenChip(0x2532), &wide, 4), 0U);
    ASSERT_EQ(SDSetFCSerDesRegisterEx(OpenChip(0x8044), 0, 7, 0x12345678), 0U);
    ASSERT_EQ(SDGetFCSerDesRegisterEx(1, 0, 7, &wide), 0U);
    EXPECT_EQ(wide, 0x12345678U);
    // Without the converged interface the request is not refused up front: it fails as the driver's.
    const int closed = OpenChip(0x8044, 0, {{"/driver/converged_interface", "false"}});
    EXPECT_EQ(SDSetFCSerDesRegisterEx(closed, 0, 7, 1), 0x20000075U);
    EXPECT_EQ(SDGetFCSerDesRegisterEx(closed, 0, 7, &wide), 0x20000075U);
}

TEST(SdFirmware, DumpsSayHowMuchRoomTheyNeed) {
    const int device = OpenDemo();
    SD_UINT32 size = 0;
    EXPECT_EQ(SDGetFwDump(device, 0, nullptr, &size), 0x20000072U);
    Bytes dump(size);
    ASSERT_EQ(SDGetFwDump(device, 0, dump.data(), &size), 0U);
    EXPECT_EQ(dump, harness::FirmwareDump(0));
    size = 0x2FFFF;
    EXPECT_EQ(SDGetTraceBuffer(9, dump.data(), &size), 0x20000072U);
    EXPECT_EQ(size, 0x30000U);
    EXPECT_EQ(SDGetTraceBuffer(device, dump.data(), &size), 0U);
}

TEST(SdFirmware, CreditRecoveryStateIsMapped) {
    const int device = OpenDemo();
    constexpr uint8_t u = kUntouched;
    using Driver = std::array<uint8_t, 7>;
    for (const auto& [driver, expected] : {std::pair<Driver, Bytes>{{1, 1, 5, 4, 2}, {1, 1, 5, 4, u}},
                                           {{1, 0, 5, 4, 4}, {1, 0, 5, u, 4}},
                                           {{1, 0, 5, 4, 9}, {1, 0, 5, u, u}},
                                           {{2, 1, 5, 4, 1, 27}, {2, 0, u, u, 8}},
                                           {{2, 1, 5, 4, 1, 4}, {2, 0, u, u, 0}},
                                           {{7, 1, 5, 4, 1}, {0, u, u, u, u}}}) {
        AnswerWith(Callback::BbcrData, 8, driver);
        auto bbcr = Marked<BBCRDATA>();
        ASSERT_EQ(SDGetBBCRData(device, 0, &bbcr), 0U);
        EXPECT_EQ(Slice(BytesOf(bbcr), 0, 5), expected);
    }
}

TEST(SdFirmware, ReportsLockdownActiveRegionsAndSecuredPorts) {
    const int device = OpenDemo({{"/targets/0/secured", "true"}});
    AnswerWith(Callback::LockdownInfo, 8, std::array<uint32_t, 6>{1, 2, 3, 4, 5, 6});
    auto lockdown = Marked<SYSTEM_LOCKDOWN_INFO>();
    ASSERT_EQ(SDGetAdapterLockdownState(device, 0, &lockdown), 0U);
    EXPECT_THAT((BytesOf(lockdown).read<std::array<uint32_t, 7>>().value()),
                testing::ElementsAre(1, 2, 3, 4, 5, 6, 0xEEEEEEEE));

    AnswerWith(Callback::ActiveRegions, 8, std::array<uint8_t, 6>{1, 2, 3, 4, 5, 6});
    auto active = Marked<SD_ACTIVE_REGIONS>();
    ASSERT_EQ(SDGetActiveRegions(device, 0, &active), 0U);
    EXPECT_EQ(Slice(BytesOf(active), 0, 6), (Bytes{1, 2, 3, 4, 5, 0}));

    Bytes memory(sizeof(SECUREPORTINFO) + sizeof(SECUREPORTENTRY), kUntouched);
    auto* info = reinterpret_cast<SECUREPORTINFO*>(memory.data());
    info->PortCount = 0;
    EXPECT_EQ(SDGetSecurePortInfo(device, info, memory.size()), 0x20000072U);
    ASSERT_EQ(info->PortCount, 1);
    ASSERT_EQ(SDGetSecurePortInfo(device, info, memory.size()), 0U);
    EXPECT_EQ(Slice(memory, sizeof(SECUREPORTINFO), 6), (Bytes{0x02, 0x10, 0x00, kUntouched, 0x50, 0x02}));
}

TEST(SdFirmware, MailboxRefusesDangerousCommandsAndOversizedCounts) {
    const int device = OpenDemo();
    std::array<SD_UINT16, 33> in{}, out{};
    for (const SD_UINT16 command : {0x02, 0x0A, 0x0B, 0x7D}) {
        EXPECT_EQ(SDMailboxPassthru(9, 0, &command, 1, out.data(), 1), 0x20000073U);
    }
    // The first word names the command even when no input word is counted.
    const SD_UINT16 command = 0x0B;
    EXPECT_EQ(SDMailboxPassthru(device, 0, &command, 0, out.data(), 1), 0x20000073U);
    EXPECT_EQ(SDMailboxPassthru(device, 0, in.data(), 33, out.data(), 1), 0x20000064U);
    EXPECT_EQ(SDMailboxPassthru(device, 0, in.data(), 1, out.data(), 33), 0x20000064U);
    EXPECT_EQ(CallCount(Callback::MbxPassthru), 0U);
    in = {0x06, 0xAAAA, 0x5555};
    ASSERT_EQ(SDMailboxPassthru(device, 0, in.data(), 3, out.data(), 2), 0U);
    EXPECT_EQ(std::tuple(out[0], out[1], out[2]), std::tuple(0x4000, 0xAAAA, 0));
}

TEST(SdConverged, PortDataDcbxAndVersions) {
    const int device = OpenChip(0x8001);
    Bytes data(5000, kUntouched);
    SD_UINT32 size = 0;
    const auto query = [&](SD_UINT32 operation, SD_UINT32 room) {
        size = room;
        return SDGetCnaPortData(device, 0, operation, data.data(), &size);
    };
    EXPECT_EQ(query(1, 129), 0x20000064U);
    AnswerStatus(Callback::CnaPort, 7);
    ASSERT_EQ(query(1, 128), 0U);
    EXPECT_EQ(Slice(data, 0, 11), (Bytes{0xEA, 0x03, 0, 1, 1, 0, 0xFC, 0x0E, 0x00, 0x80, kUntouched}));
    EXPECT_EQ(query(2, 32), 0x20000072U);
    EXPECT_EQ(size, 64U);
    ASSERT_EQ(query(2, 5000), 0U);
    EXPECT_EQ(size, 4096U);

    EXPECT_EQ(query(3, 40), 0x20000072U);
    ASSERT_EQ(size, 8U + 7 * 24);
    ASSERT_EQ(query(3, size), 0U);
    EXPECT_EQ(Slice(data, 0, 20), (Bytes{7, 0, 0, 0, 0, 0, 0, 0, 64, 0, 0, 0, 1, 0, 3, 0, 3, 2, 8, 0}));
    EXPECT_EQ(Slice(data, 8 + 6 * 24, 8), (Bytes{46, 0, 3, 0, 0, 0, 2, 0}));
    EXPECT_EQ(query(4, 128), 0x20000064U);
    OpenChip(0x2281);
    EXPECT_EQ(query(1, 128), 0x20000066U);
    OpenChip(0x8001, 0, {{"/driver/converged_interface", "false"}});
    EXPECT_EQ(query(1, 128), 0x20000073U);
}

TEST(SdConverged, CobaltServesOnlyTheMacStatistics) {
    const int device = OpenChip(0x8001);
    Bytes data(4096, kUntouched);
    const auto send = [&](SD_UINT16 operation, SD_UINT16 manage, SD_UINT32 type, SD_UINT32 context, SD_UINT32 size) {
        SD_COBALT_MGT request{};
        request.sp.CobaltManageInfo = {manage, 0, {.ap = {.CobaltInfo = {type, context}}}, size, data.data()};
        return SDCobaltMgt(device, operation, &request);
    };
    EXPECT_EQ(send(1, 3, 3, 0, 4096), 0x20000064U);
    EXPECT_EQ(send(4, 1, 3, 0, 4095), 0x20000072U);
    EXPECT_EQ(send(4, 1, 3, 0, 4096), 0x20000064U);
    EXPECT_EQ(send(4, 3, 2, 0, 4096), 0x20000064U);
    EXPECT_EQ(send(4, 3, 3, 1, 4096), 0x20000064U);
    EXPECT_EQ(data, Bytes(4096, kUntouched));
    ASSERT_EQ(send(4, 3, 3, 0, 4096), 0U);
    EXPECT_EQ(ByteView(data).read<uint64_t>(4088), 1511U);
}

}  // namespace
}  // namespace api_testing
