/*
 * Drives the ping-like diagnostics (SCSI inquiry ping, CT ping and trace route, ELS echo, RDP and
 * the switch port beacon) against a simulated host and checks status, message text and the bytes
 * sent. A test first plants faults in the driver callbacks, then makes the call, then compares
 * counts, console lines or the library log. Options, run counters and the diagnostics state are
 * globals that outlive a call, so tests with several cases clear faults or counters, or set the
 * options again, between them.
 */
#include "mgapi/common/src/diag/cable_beacon.hpp"
#include "mgapi/common/src/diag/ct_ping.hpp"
#include "mgapi/common/src/diag/els_echo.hpp"
#include "support/text.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/mgapi/diag/fixture.hpp"

namespace mgapi {
namespace {

// Wraps the two calls that report through an elapsed time and a text. Both write to the same
// members, so a test has to check the message before it makes the next call.
class Ping : public Diagnostics {
protected:
    MGAPI_STATUS fcPing(const char* target, int count, bool stop = false) {
        return MGAPI_DiagnosticsFCPingTest(api(), target, count, stop, &elapsed, message, sizeof message);
    }
    MGAPI_STATUS ct(const char* target, int count, int type) {
        return MGAPI_DiagnosticsCTCommand(api(), target, count, 0, &elapsed, message, sizeof message, type);
    }

    MG_UINT32 elapsed = 0;
    char message[128] = {};
};

TEST_F(Ping, TheLastInquiryDecides) {
    // A failing call of 999 lies beyond the commands sent, so nothing fails. A count of -1 means
    // 100. One lost inquiry of five still passes with 4 replies, unless stop is set (2 sent) or
    // the lost one is the fifth. A count of 0 sends nothing and fails, as there is no last reply
    // to pass on.
    const struct {
        int count;
        uint32_t failing;
        bool stop;
        MGAPI_STATUS status;
        uint64_t sent;
        const char* message;
    } cases[] = {{-1, 999, false, 0, 100, "100 replies in "},
                 {5, 2, false, 0, 5, "4 replies in "},
                 {5, 2, true, 138, 2, "Failed"},
                 {5, 5, false, 138, 5, "Failed"},
                 {0, 1, false, 138, 0, "Failed"}};
    for (const auto& c : cases) {
        // A fault that was never reached, such as the one for call 999, would otherwise stay armed
        // for the next case, and the sent counts would add up.
        harness::ClearFaults();
        harness::ResetCallCounts();
        harness::AnswerStatus(Callback::ScsiPassthru, kDriverError, {.call = c.failing, .times = 1});
        EXPECT_EQ(fcPing(kTarget, c.count, c.stop), c.status);
        EXPECT_THAT(message, testing::StartsWith(c.message));
        EXPECT_EQ(CallCount(Callback::ScsiPassthru), c.sent);
        EXPECT_EQ(g_DiagState, 3);
    }
}

TEST_F(Ping, ATargetThatCannotBeReachedIsRefused) {
    port()->TargetList[0].TargetFlags = 0;
    // Four ways to be unreachable: known but offline, no name, a name too short to parse, and a
    // well-formed name that belongs to no target. The two calls share the texts but not the status
    // numbers.
    for (const auto& [target, pingStatus, ctStatus, text] :
         {std::tuple{kTarget, 138U, 206U, "Target 50-02-c0-5b-00-00-10-01 is offline"},
          {nullptr, 2U, 207U, "Invalid target WWPN!"},
          {"50-02", 2U, 207U, "Invalid World Wide Port Name!"},
          {"50-02-C0-5B-00-00-99-01", 137U, 208U, "(LUN 0 not available)."}}) {
        EXPECT_EQ(fcPing(target, 1), pingStatus);
        EXPECT_THAT(message, HasSubstr(text));
        EXPECT_EQ(ct(target, 1, MGAPI_CT_PING), ctStatus);
        EXPECT_THAT(message, HasSubstr(text));
    }
    // Neither counter was reset in the loop, so a sum of 0 shows that each refusal came before a
    // command was sent.
    EXPECT_EQ(CallCount(Callback::ScsiPassthru) + CallCount(Callback::MsiocbPassthru), 0U);
}

TEST_F(Ping, NoCallSucceedsForAnUnknownPort) {
    // A zeroed device that the library never handed out. The calls do not agree on a number for
    // it: 114, 8 or 2, depending on the function, and -1 for the option check of a null device.
    MGAPISDMDevice stranger{};
    MGAPI_ECHO_RESULTS echo{};
    MGAPI_DiagnosticsDPortResult dport{};
    EXPECT_EQ(MGAPI_DiagnosticsFCPingTest(&stranger, kTarget, 1, 0, nullptr, nullptr, 0), 114U);
    EXPECT_EQ(MGAPI_DiagnosticsEchoElsTest(&stranger, kTarget, 1, 0, 2, &echo), 114U);
    EXPECT_EQ(MGAPI_DiagnosticsCTCommand(&stranger, kTarget, 1, 0, nullptr, nullptr, 0, 1), 8U);
    EXPECT_EQ(MGAPI_DiagnosticsRDPTest(&stranger, nullptr, nullptr), 8U);
    EXPECT_EQ(MGAPI_ConfigureAdapterDPortSettings(&stranger, 1, 0), 8);
    EXPECT_EQ(MGAPI_DiagnosticDPortTestEX(&stranger, &dport), 2U);
    EXPECT_EQ(MGAPI_CheckAdapterDPortOption(nullptr), -1);
}

TEST_F(Ping, ACtCommandSucceedsOnlyForWhatItWasAsked) {
    // A count of 0 succeeds here with nothing sent, unlike the inquiry ping, which fails for it.
    // Type 3 is refused with 210 before a command goes out.
    for (const auto& [count, type, status, sent] :
         {std::tuple{3, 1, 0U, 3U}, {2, 2, 0U, 2U}, {0, 2, 0U, 0U}, {5, 3, 210U, 0U}}) {
        harness::ResetCallCounts();
        EXPECT_EQ(ct(kTarget, count, type), status);
        EXPECT_STREQ(message, status == 0 ? "Success" : "Failed");
        EXPECT_EQ(CallCount(Callback::MsiocbPassthru), sent);
    }
    // With the state at stopped the inner function fails with 209. The public call below succeeds
    // although the test does not put the state back.
    g_DiagState = kDiagStopped;
    EXPECT_EQ(DiagnosticsCTCommand(port(), {.targetWwpn = kTarget}, MGAPI_CT_PING), 209);

    // The pauses between retries take no processor time, but count.
    harness::RejectCt(5, 0, {.times = 2});
    // Two rejections are survived and the third attempt succeeds, which is why elapsed must reach
    // at least 2000.
    EXPECT_EQ(ct(kTarget, 1, MGAPI_CT_PING), 0U);
    EXPECT_GE(elapsed, 2000U);
    harness::RejectCt(9);
    EXPECT_EQ(ct(kTarget, 1, MGAPI_CT_PING), 209U);
    EXPECT_EQ(ct(kTarget, 1, MGAPI_CT_TRACE_ROUTE), 210U);
}

TEST_F(Ping, TheEchoCountsFramesAndReportsTheLast) {
    // The lost column picks the frame that fails, with 999 for none. Losing frame 2 of 4 still
    // gives status 0 with 3 received; with stop set it gives 196 after 2 sent and 1 received. A
    // count of -5 means 100. Address types 1 and 4 and the unreadable name fail, yet they count
    // one frame as sent.
    const struct {
        const char* target;
        int16_t addressType;
        int count;
        bool stop;
        uint32_t lost, status, sent, received;
    } cases[] = {
        {kTarget, 2, -5, false, 999, 0, 100, 100}, {nullptr, 3, 2, false, 999, 0, 2, 2},
        {kTarget, 2, 4, false, 2, 0, 4, 3},        {kTarget, 2, 4, true, 2, 196, 2, 1},
        {kTarget, 1, 1, false, 999, 2, 1, 0},      {kTarget, 4, 1, false, 999, 2, 1, 0},
        {"junk", 2, 1, false, 999, 114, 1, 0},     {kTarget, 2, 0, false, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        harness::ClearFaults();
        harness::AnswerStatus(Callback::MsiocbPassthru, kDriverError, {.call = c.lost, .times = 1});
        MGAPI_ECHO_RESULTS echo{};
        const auto status = MGAPI_DiagnosticsEchoElsTest(api(), c.target, c.count, c.stop, c.addressType, &echo);
        // The length follows the frames sent, not those received: 4 sent and 3 received give 4 *
        // 256 = 1024.
        EXPECT_EQ(std::tuple(status, echo.FrameSent, echo.FrameReceived, echo.ResponseLength),
                  std::tuple(c.status, c.sent, c.received, c.sent * 256));
    }
}

TEST_F(Ping, RdpAsksTheSwitchAboutThePortItself) {
    // The 0xEE filling makes untouched bytes visible: the last byte reads 0 afterwards, so the
    // answer was written up to the end of the 508 bytes.
    Bytes answer(508, 0xEE);
    MG_UINT32 size = 508;
    EXPECT_EQ(MGAPI_DiagnosticsRDPTest(api(), answer.data(), &size), 0U);
    // Read as big-endian words, the second is 12, the number of bytes that follow it, and the
    // fourth is 4, the size of the last word, which carries the address 01 01 00.
    EXPECT_THAT(Sent(Callback::MsiocbPassthru, kFrameOffset, 20),
                ElementsAre(0x18, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0, 3, 0, 0, 0, 4, 0, 1, 1, 0));
    EXPECT_EQ(std::tuple(answer[7], answer.back()), std::tuple(1, 0));
}

TEST_F(Ping, TheOlderEchoSplitsItsDataAndFailsForAnyLostFrame) {
    // With 256 bytes to a frame, 600 bytes need three frames in each of the two runs.
    SetOptions(6, {{"-L", "600"}, {"--count", "2"}, {"-P", "A5"}});
    EXPECT_EQ(RunEchoPingTest(port()), 0);
    EXPECT_THAT(console.diagnostics(), HasSubstr("10-00-02-C0-5A-00-00-01      2      1        1      256 "));
    EXPECT_THAT(Sent(Callback::MsiocbPassthru, kFrameOffset + 4, 6), ElementsAre(0x10, 0, 0, 0, 0xA5, 0xA5));

    // One lost frame makes the result 42 even if the test goes on. The count of 2 set above still
    // holds, so without stop on error both runs take place, and with it just the first.
    for (const auto& [xml, onError, runs] : {std::tuple{0, "0", 2U}, {1, "1", 1U}}) {
        bXmlOutPut = xml;
        AddUserDiagnosticsElsEchoPingData("-E", onError);
        AddDiagnosticsElsEchoPingDestList(*support::Wwn::parse(kTarget), {}, 1, 8, 1);
        harness::AnswerStatus(Callback::MsiocbPassthru, kDriverError, {.times = 1, .subCode = cvsdm::kPassthruEls});
        EXPECT_EQ(RunEchoPingTest(port()), 42);
        EXPECT_EQ(g_TotalRun, runs);
    }
    port()->DeviceStatus = device_status::kLinkDown;
    EXPECT_EQ(RunEchoPingTest(port()), 195);
}

// The interval is waited after every run, also after the one whose lost frame stops the test.
TEST_F(Ping, TheOlderEchoWaitsTheIntervalAfterEveryRun) {
    // Two full runs wait 2 * 5 = 10 seconds. Of the three runs in the second case one takes place,
    // so 5 seconds are expected, and seconds / 5 is the number of iterations in the log line.
    for (const auto& [runs, lost, seconds] : {std::tuple{"2", false, 10}, {"3", true, 5}}) {
        harness::StartLibraryLog();
        harness::ClearFaults();
        SetOptions(6, {{"-C", runs}, {"-I", "5"}, {"-E", "1"}});
        AddDiagnosticsElsEchoPingDestList(*support::Wwn::parse(kTarget), {}, 5, 8, 3);
        if (lost) {
            harness::AnswerStatus(Callback::MsiocbPassthru, kDriverError, {.times = 1, .subCode = cvsdm::kPassthruEls});
        }
        EXPECT_EQ(RunEchoPingTest(port()), lost ? 42 : 0);
        EXPECT_THAT(harness::LibraryLog(),
                    HasSubstr(support::Format("StartAdapterDiagnosticsEchoPingTest: Finished %d iterations in %d "
                                              "second(s)...",
                                              seconds / 5, seconds)))
            << runs;
    }
}

TEST_F(Ping, AnEchoRecordOrDestinationWithoutRoomIsLeftOut) {
    harness::StartLibraryLog();
    SetOptions(6, {{"-L", "600"}});
    sDiagnosticsParameter parameters{};
    UpdateElsEchoTestParameters(port(), parameters);
    const support::Wwn destination = *support::Wwn::parse(kTarget);
    // Written after the options were taken over, so that the update cannot replace the
    // destination.
    destination.copyTo(parameters.DestinationWWN);
    {
        // The records grow one at a time, so the second frame's is the one that cannot be had.
        const harness::AllocationFailures refused(
            [](size_t size) { return size == 2 * sizeof(sDiagnosticsElsEchoTestResult); });
        const EchoResults* results = DiagnosticsElsEchoPingTest(port(), &parameters);
        ASSERT_NE(results, nullptr);
        EXPECT_EQ(results->size(), 1U);
        EXPECT_EQ(results->front().iElsEchoTestStatus, 0);
        // The record that did fit keeps its own status of 0, so the lack of memory shows in the
        // global result and not in the list.
        EXPECT_EQ(g_iDiagResult, 115);
        // Releases the list that results points to, so the pointer must not be used after this.
        FreeDiagnosticsElsEchoPingTestResultList();
        EXPECT_EQ(RunEchoPingTest(port()), 115) << "a frame never sent is no echo";
    }
    EXPECT_THAT(harness::LibraryLog(), HasSubstr("DiagnosticsLoopBackTest: Unable to allocate memory!"));

    {
        const harness::AllocationFailures refused(
            [](size_t size) { return size == kListNodeSize<sDiagnosticsElsEcho>; });
        // The return value is 0 with and without room for the node. What tells the two apart is
        // the list, which stays null, and the missing log line.
        EXPECT_EQ(AddDiagnosticsElsEchoPingDestList(destination, {}, 1, 8, 1), 0);
    }
    EXPECT_EQ(GetDiagnosticsElsEchoPingList(), nullptr);
    EXPECT_THAT(harness::LibraryLog(), testing::Not(HasSubstr("Adding dest")));
    EXPECT_EQ(AddDiagnosticsElsEchoPingDestList(destination, {}, 1, 8, 1), 0);
    ASSERT_NE(GetDiagnosticsElsEchoPingList(), nullptr);
    EXPECT_EQ(GetDiagnosticsElsEchoPingList()->destPortWWN, destination);
}

TEST_F(Ping, TheCableBeaconGoesOutAsItsOptionsSay) {
    InitializUserSwPortBeaconTable();
    AddUserSwPortBeaconParam("--flashmode", "3");
    AddUserSwPortBeaconParam("-DR", "300");
    EXPECT_EQ(SendLinkCableBeaconFromAdapterToSwitch(port()), 0);
    // The last two bytes are the duration in big-endian order, 300 = 0x012C, and the 6 before them
    // is the frequency that the console line shows as 6 blinks/10 secs.
    EXPECT_THAT(Sent(Callback::MsiocbPassthru, kFrameOffset, 12),
                ElementsAre(0x81, 0, 0, 0, 1, 0, 0, 3, 3, 6, 0x01, 0x2C));
    AddUserSwPortBeaconParam("-BC", "OFF");
    EXPECT_EQ(SendLinkCableBeaconFromAdapterToSwitch(port()), 0);
    // The command itself completes here. The changed first byte of the reply is what turns it into
    // a failure with 105.
    harness::PatchAnswer(Callback::MsiocbPassthru, kFrameOffset, Bytes{0x01});
    EXPECT_EQ(SendLinkCableBeaconFromAdapterToSwitch(port()), 105);
    EXPECT_THAT(console.lines(),
                ElementsAre("Switch port beacon (Critical) is enabled (6 blinks/10 secs for 300 secs).",
                            "Switch port beacon is disabled.",
                            "Failed to enable/disable switch port beacon from HBA 0 (CVE2872)"));
    std::string reason;
    // Index 4 accepts values up to 120. Index 5 lies behind the last option, so the index is
    // refused with 60 rather than the value with 244.
    EXPECT_EQ(ValidateSwPortBeaconParamVal(4, 120, &reason), 0);
    EXPECT_EQ(ValidateSwPortBeaconParamVal(4, 121, &reason), 244);
    EXPECT_EQ(ValidateSwPortBeaconParamVal(5, 1, &reason), 60);
}

TEST_F(Ping, TheBeaconDisplayNamesTheCommandByItsText) {
    // Only the words and the two plain numbers name a command; any other text is shown by its number as unknown.
    for (const auto& [value, line] : {std::pair{"on", "Active Command : 1 (Beacon on)"},
                                      {"OFF", "Active Command : 2 (Beacon off)"},
                                      {"2", "Active Command : 2 (Beacon off)"},
                                      {"01", "Active Command : 1 (Unknown)"},
                                      {"1 ", "Active Command : 1 (Unknown)"},
                                      {"3", "Active Command : 3 (Unknown)"}}) {
        InitializUserSwPortBeaconTable();
        AddUserSwPortBeaconParam("-BC", value);
        // Drops what the earlier calls printed, so the lines checked come from the display alone.
        // The output of the last case, 3, is left for the full comparison after the loop.
        console.clear();
        EXPECT_EQ(DisplaySwPortBeaconConfig(), 0);
        EXPECT_THAT(console.lines(), testing::Contains(line)) << value;
    }
    EXPECT_THAT(console.lines(),
                ElementsAre(std::string(55, '-'), "Active Command : 3 (Unknown)", "LED Flash Mode : 1 (Normal)",
                            "Capability     : 3 (Frequency/Duration options enabled)",
                            "Frequency      : 6 blinks/10 secs", "Duration       : 20 secs"));
}

}  // namespace
}  // namespace mgapi
