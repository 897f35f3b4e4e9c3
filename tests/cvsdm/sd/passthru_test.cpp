// SCSI, CT and ELS requests, and the settings toward a target.
#include <sstream>

#include "tests/cvsdm/api_testing.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"

namespace api_testing {
namespace {

constexpr size_t kCdb = 42;

std::string Text(ByteView bytes, size_t offset, size_t length) {
    return std::string(bytes.clamp(offset, length).chars());
}

TEST(SdScsi, ReachesATargetByNameAndByTargetId) {
    const int device = OpenDemo();
    DESTINATIONADDRESS byName = Address(kDiskTarget);
    TARGETINFORMATION byId{.BusNumber = 7, .TargetID = 1};
    Bytes answer(1000), sense(32);
    ASSERT_EQ(SDSendScsiInquiryCmdFC(device, &byName, answer.data(), answer.size(), sense.data(), sense.size()), 0U);
    EXPECT_EQ(LastRequest(Callback::ScsiPassthru, kCdb - 1, 7), (Bytes{6, 0x12, 0, 0, 0, 255, 0}));
    EXPECT_EQ(Text(answer, 8, 19), "NORTHBAYLedger 4200");
    ASSERT_EQ(SDSendScsiReadCapacityCmd(device, &byId, answer.data(), 8, nullptr, 0), 0U);
    EXPECT_EQ(LastRequest(Callback::ScsiPassthru, 12, 4), (Bytes{0, 0, 1, 0}));
    EXPECT_EQ(Slice(answer, 0, 8), (Bytes{0x07, 0xCF, 0xFF, 0xFF, 0, 0, 0x10, 0}));
    ASSERT_EQ(SDSendScsiReportLunsCmdFC(device, &byName, answer.data(), answer.size(), nullptr, 0), 0U);
    EXPECT_EQ(LastRequest(Callback::ScsiPassthru, kCdb + 6, 4), (Bytes{0, 0, 0x03, 0xE8}));
    EXPECT_EQ(Slice(answer, 0, 4), (Bytes{0, 0, 0, 32}));

    byName.LunNumber = 9;
    EXPECT_EQ(SDSendScsiReadCapacityCmdFC(device, &byName, answer.data(), 8, sense.data(), sense.size()), 0x20000040U);
    EXPECT_EQ(std::pair(sense[2], sense[12]), (std::pair<uint8_t, uint8_t>(5, 0x25)));
    AnswerStatus(Callback::ScsiPassthru, 8);
    EXPECT_EQ(SDSendScsiInquiryCmd(device, &byId, answer.data(), 36, nullptr, 0), 0U);
}

TEST(SdScsi, OnlyTheFormByNameSendsACommandWithoutData) {
    const int device = OpenDemo();
    DESTINATIONADDRESS byName = Address(kDiskTarget);
    const TARGETINFORMATION byId{};
    const Bytes cdb(17);
    EXPECT_EQ(SDSendScsiPassThru(device, &byId, cdb.data(), 6, nullptr, 0, nullptr, 0, nullptr, 0), 0x20000064U);
    EXPECT_EQ(SDSendScsiPassThruFC(device, &byName, cdb.data(), 17, nullptr, 0, nullptr, 0, nullptr, 0), 0x20000064U);
    EXPECT_EQ(SDSendScsiPassThruFC(device, &byName, cdb.data(), 6, nullptr, 0, nullptr, 0, nullptr, 0), 0U);
    byName.AddressType = 1;
    EXPECT_EQ(SDSendScsiPassThruFC(device, &byName, cdb.data(), 6, nullptr, 0, nullptr, 0, nullptr, 0), 0x20000064U);
    EXPECT_EQ(CallCount(Callback::ScsiPassthru), 1U);
}

TEST(SdScsi, ProbesATargetThatRefusesReportLuns) {
    const int device =
        OpenDemo({{"/targets/0/report_luns", "false"}, {"/targets/0/luns", R"([{"id": 0, "count": 2}, {"id": 5}])"}});
    constexpr uint8_t u = kUntouched;
    TARGETINFORMATION byId{};
    Bytes list(33, u);
    EXPECT_EQ(SDSendScsiReportLunsCmd(device, &byId, list.data(), list.size(), nullptr, 0), 0x20000077U);
    EXPECT_EQ(list, (Bytes{0, 0, 0, 24, u, u, u, u, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                           1, 0, 0, 0,  0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, u}));
    EXPECT_EQ(byId.LUN, 255);

    // By name, the first LUN at which no device can be ends the search.
    DESTINATIONADDRESS byName = Address(kDiskTarget);
    list.assign(33, u);
    EXPECT_EQ(SDSendScsiReportLunsCmdFC(device, &byName, list.data(), 18, nullptr, 0), 0x20000077U);
    EXPECT_EQ(std::tuple(list[3], list[17], list[18], byName.LunNumber), std::tuple(16, 1, u, 2));
}

TEST(SdScsi, TranslatesForAnNvmeTargetIntoAClearedBuffer) {
    const int device = OpenDemo();
    const DESTINATIONADDRESS target = Address(kNvmeTarget);
    Bytes answer;
    const auto send = [&](const Bytes& cdb) {
        answer.assign(64, kUntouched);
        return SDSendScsiPassThruFC(device, &target, cdb.data(), cdb.size(), nullptr, 0, answer.data(), 64, nullptr, 0);
    };
    ASSERT_EQ(send({0x12, 0, 0, 0, 64, 0}), 0U);
    EXPECT_EQ(Text(answer, 0, 16), std::string(8, '\0') + "NORTHBAY");
    EXPECT_EQ(answer.back(), 0);
    ASSERT_EQ(send({0x12, 1, 0x80, 0, 64, 0}), 0U);
    EXPECT_EQ(Text(answer, 4, 10), "NBN1F00093");
    ASSERT_EQ(send({0xA0}), 0U);
    EXPECT_EQ(Slice(answer, 0, 18), (Bytes{0, 0, 0, 16, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2}));
    EXPECT_EQ(send({0x00}), 0U);
    EXPECT_EQ(send({0x28}), 0x20000073U);
    EXPECT_EQ(answer[0], kUntouched);
    EXPECT_EQ(CallCount(Callback::ScsiPassthru), 0U);
}

TEST(SdScsi, ClearsAllOfALargeBufferForAnNvmeTarget) {
    const int device = OpenDemo();
    DESTINATIONADDRESS target = Address(kNvmeTarget);
    // A buffer of the caller's over several pages, every byte of it set.
    Bytes list(3 * 4096 + 100, kUntouched);
    ASSERT_EQ(SDSendScsiReportLunsCmdFC(device, &target, list.data(), list.size(), nullptr, 0), 0U);
    EXPECT_EQ(Slice(list, 0, 24), (Bytes{0, 0, 0, 16, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Bytes(list.begin() + 24, list.end()), Bytes(list.size() - 24));
}

TEST(SdFabric, CtAnswerArrivesAlsoWithAnUnderrun) {
    const int device = OpenDemo();
    const Bytes portNameOfId{1, 0, 0, 0, 0xFC, 2, 0, 0, 0x01, 0x12, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x10, 0x00};
    Bytes answer(24);
    AnswerStatus(Callback::MsiocbPassthru, 8);
    ASSERT_EQ(SDSendCTPassThru(device, portNameOfId.data(), portNameOfId.size(), answer.data(), answer.size()), 0U);
    EXPECT_EQ(Slice(answer, 8, 2), (Bytes{0x80, 0x02}));
    AnswerOnly(Callback::MsiocbPassthru, 14);
    EXPECT_EQ(SDSendCTPassThru(device, portNameOfId.data(), portNameOfId.size(), answer.data(), answer.size()),
              0x20000037U);
}

TEST(SdFabric, EchoAndPassThruOrderThePortIdDifferently) {
    const int device = OpenDemo();
    constexpr size_t kIdAndMask = 28;
    DESTINATIONADDRESS target{.AddressType = 3, .AddressUsing = {.PortID = {0x02, 0x10, 0x00}}};
    const Bytes request(253, 0x5A);
    Bytes answer(64);
    SD_UINT32 size = 32;
    EXPECT_EQ(SDSendElsEcho(9, 0, &target, request.data(), 64, answer.data(), &size), 0x20000064U);
    size = 64;
    ASSERT_EQ(SDSendElsEcho(device, 0, &target, request.data(), 64, answer.data(), &size), 0U);
    EXPECT_EQ(answer, Slice(request, 0, 64));
    EXPECT_EQ(LastRequest(Callback::MsiocbPassthru, kIdAndMask, 5), (Bytes{0x02, 0x10, 0x00, 0, 4}));

    EXPECT_EQ(SDSendElsPassThru(device, 0, &target, request.data(), 253, answer.data(), &size, 0x10), 0x20000064U);
    ASSERT_EQ(SDSendElsPassThru(device, 0, &target, request.data(), 252, answer.data(), &size, 0x10), 0U);
    EXPECT_EQ(LastRequest(Callback::MsiocbPassthru, kIdAndMask, 5), (Bytes{0x00, 0x10, 0x02, 0, 4}));
    EXPECT_EQ(LastRequest(Callback::MsiocbPassthru, 44, 5), (Bytes{288 & 0xFF, 1, 68, 0, 0x10}));
    target.AddressType = 1;
    EXPECT_EQ(SDSendElsPassThru(device, 0, &target, request.data(), 4, answer.data(), &size, 0x10), 0x20000064U);
}

// The reply is sized by the caller's room and the request by the caller's data; either may be more than there is.
TEST(SdFabric, AnElsPassThruSaysWhichBufferItLacked) {
    setenv("CV_FCAPI_DEBUG", "4", 1);
    const int device = OpenDemo();
    const DESTINATIONADDRESS target = Address(kDiskTarget);
    const Bytes request(100, 0x5A);
    Bytes answer(300);
    static bool (*refusal)(size_t) = nullptr;
    const std::pair<bool (*)(size_t), const char*> cases[] = {
        {[](size_t size) { return size > 100 && size < 200; }, "): Req buf malloc failed."},
        {[](size_t size) { return size == 300 + 4; }, "): Resp buf malloc failed."},
    };
    for (const auto& [refuses, text] : cases) {
        SCOPED_TRACE(text);
        refusal = refuses;
        SD_UINT32 size = 300;
        testing::internal::CaptureStderr();
        SD_UINT32 status = 0;
        {
            const harness::AllocationFailures refused([](size_t asked) { return refusal(asked); });
            status = SDSendElsPassThru(device, 0, &target, request.data(), 100, answer.data(), &size, 0x10);
        }
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr(text));
        EXPECT_EQ(status, 0x20000074U);
    }
}

// An echo that cannot get the room for its request or its reply fails with the caller's buffer as it was.
TEST(SdFabric, AnEchoWithoutMemoryLeavesTheCallersBuffer) {
    const int device = OpenDemo();
    const DESTINATIONADDRESS target = Address(kDiskTarget);
    const Bytes request(100, 0x5A);
    static size_t refused = 0;
    for (const size_t size : {size_t{136}, size_t{104}}) {  // the request block, then the reply
        SCOPED_TRACE(size);
        refused = size;
        Bytes answer(100, kUntouched);
        SD_UINT32 room = 100;
        SD_UINT32 status = 0;
        {
            const harness::AllocationFailures failures([](size_t asked) { return asked == refused; });
            status = SDSendElsEcho(device, 0, &target, request.data(), 100, answer.data(), &room);
        }
        EXPECT_EQ(status, 0x20000074U);
        EXPECT_EQ(answer, Bytes(100, kUntouched));
    }
}

TEST(SdFabric, ElsRepliesStayWithinTheCallersBuffer) {
    const int device = OpenDemo();
    const DESTINATIONADDRESS target = Address(kDiskTarget);
    constexpr uint8_t u = kUntouched;
    struct Case {
        uint8_t code;
        SD_UINT32 room, status, size;
        Bytes answer;
    };
    for (const Case& c : {Case{2, 2, 0, 2, {4, 5, u, u, u, u, u, u, u}},
                          {1, 2, 0x200000B0, 2, {1, u, u, u, u, u, u, u, u}},
                          {1, 6, 0x200000B0, 6, {1, u, u, u, u, 5, u, u, u}},
                          {1, 9, 0x200000B0, 8, {1, u, u, u, u, 5, 6, 7, u}},
                          {3, 9, 0x20000075, 9, Bytes(9, u)}}) {
        AnswerWith(Callback::MsiocbPassthru, 48, std::array<uint8_t, 9>{c.code, 1, 2, 3, 4, 5, 6, 7, 8});
        Bytes answer(9, u);
        SD_UINT32 size = c.room;
        EXPECT_EQ(SDSendElsPassThru(device, 0, &target, "data", 4, answer.data(), &size, 0x10), c.status);
        EXPECT_EQ(std::pair(size, answer), std::pair(c.size, c.answer));
    }
}

// Only the pass-through traces an accept and the reason of a reject.
TEST(SdFabric, EchoAndPassThruTraceTheirRepliesDifferently) {
    setenv("CV_FCAPI_DEBUG", "6", 1);
    const int device = OpenDemo();
    const DESTINATIONADDRESS target = Address(kDiskTarget);
    const auto traced = [&](uint8_t code, bool echo) {
        AnswerWith(Callback::MsiocbPassthru, 48, std::array<uint8_t, 8>{code, 0, 0, 0, 0, 9, 0, 0});
        Bytes answer(4);
        SD_UINT32 size = 4;
        testing::internal::CaptureStderr();
        if (echo) {
            SDSendElsEcho(device, 0, &target, "data", 4, answer.data(), &size);
        } else {
            SDSendElsPassThru(device, 0, &target, "data", 4, answer.data(), &size, 0x10);
        }
        // The function's own lines between its entry and its exit.
        std::istringstream lines(testing::internal::GetCapturedStderr());
        std::string own;
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("SDSendEls") && line.find("): e") == std::string::npos) {
                own += line + "\n";
            }
        }
        return own;
    };
    const std::string echo = "SDSendElsEcho(" + std::to_string(device) + "): ";
    const std::string passThru = "SDSendElsPassThru(" + std::to_string(device) + "): ";
    EXPECT_EQ(traced(2, true), "");
    EXPECT_EQ(traced(1, true), echo + "got LS_RJT.\n");
    EXPECT_EQ(traced(2, false), passThru + "got LS_ACC.\n");
    EXPECT_EQ(traced(1, false), passThru + "got LS_RJT.\n" + passThru + "Reject reson_code=9\n");
    unsetenv("CV_FCAPI_DEBUG");
}

TEST(SdTargetSettings, LinkSpeedAndLunPrioritiesAreSetAndReadBack) {
    const int device = OpenDemo();
    const DESTINATIONADDRESS target = Address(kDiskTarget);
    EXPECT_EQ(SDSetTargetTSDMALinkSpeed(device, 0, 1, &target, 32), 0x20000064U);
    ASSERT_EQ(SDSetTargetTSDMALinkSpeed(device, 0, 1, &target, 22), 0U);
    SD_UINT32 speed = 0;
    ASSERT_EQ(SDGetTargetTSDMALinkSpeed(device, 0, &target, &speed), 0U);
    EXPECT_EQ(speed, 22U);
    AnswerWith(Callback::PortParam, 8 + 24, uint16_t{3});
    ASSERT_EQ(SDGetTargetTSDMALinkSpeed(device, 0, &target, &speed), 0U);
    EXPECT_EQ(speed, 22U);

    SD_LUN_QOS qos{};
    kDiskTarget.copyTo(qos.WWPN);
    qos.LunQosData[255] = 3;
    ASSERT_EQ(SDSetLunQos(device, 0, &qos), 0U);
    qos.LunQosData[255] = 0;
    ASSERT_EQ(SDGetLunQos(device, 0, &qos), 0U);
    EXPECT_EQ(qos.LunQosData[255], 3);
}

}  // namespace
}  // namespace api_testing
