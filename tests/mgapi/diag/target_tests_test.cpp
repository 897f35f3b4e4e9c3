/*
 * Runs the tests that address a port's targets: buffer write and read, inquiry ping, CT ping and
 * trace route. One pass returns a linked list with an entry for each target it tried, and the run
 * functions repeat passes by count and increment. Failures surface in three places that the tests
 * compare: the entries, g_bDiagErr and g_iDiagResult. These globals, the list of disabled devices
 * and the stored buffer test list persist between calls, so their order within a test matters.
 */
#include <future>

#include "mgapi/common/src/diag/buffer_test.hpp"
#include "mgapi/common/src/diag/ct_ping.hpp"
#include "mgapi/common/src/diag/exclusions.hpp"
#include "mgapi/common/src/diag/fc_ping.hpp"
#include "mgapi/common/src/diag/target_results.hpp"
#include "mgapi/common/src/diag/target_runs.hpp"
#include "mgapi/common/src/diag/workers.hpp"
#include "support/text.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/mgapi/diag/fixture.hpp"

namespace mgapi {
namespace {

// Works on port 1. Its port() hides the one of the base class, and bufferTest() names the same
// port through the API, so both views must keep the same index.
class TargetTests : public Diagnostics {
protected:
    /// The port with the two SCSI targets only.
    SDMDevice* port() { return library.port(1); }

    // Turns each entry into one line of test status, detail status and message. The text is
    // copied, so it stays valid after the list is freed or replaced by another run.
    static std::vector<std::string> outcomes(const sReadWriteBufferTestResult* entry) {
        std::vector<std::string> all;
        for (; entry; entry = entry->next) {
            all.push_back(support::Format("%d %d %s", TestStatusOf(*entry), entry->status.iStatus,
                                          entry->acReadWriteBufferTestMessage));
        }
        return all;
    }

    const sReadWriteBufferTestResult* bufferTest() {
        // Cleared before each run, so that a set flag afterwards can come from this run alone.
        g_bDiagErr = 0;
        return MGAPI_DiagnosticsReadWriteBufferTest(library.apiPort(1), &test);
    }

    MGAPI_DiagnosticsParameter test{
        .iNumberOfTest = 3, .iPatternType = 4, .iReserved = 512, .acTestPattern = {1, 2, 3, 4, 5, 6, 7, 8}};
};

// The XML reports count the targets that failed; the console's table also those that lack the command.
TEST(TargetResults, EachReportCountsByItsOwnRule) {
    // Only -1 separates the two rules: it is no failure, but it counts as lacking the command.
    // Values outside the list, such as -2 and -17, count for neither.
    const struct {
        int status;
        bool failed;
        bool failedOrLacks;
    } cases[] = {{0, false, false}, {-1, false, true}, {-7, true, true},   {-8, true, true},
                 {-9, true, true},  {-11, true, true}, {-12, true, true},  {-13, true, true},
                 {-14, true, true}, {-16, true, true}, {-2, false, false}, {-17, false, false}};
    for (const auto& [status, failed, failedOrLacks] : cases) {
        SCOPED_TRACE(status);
        sReadWriteBufferTestResult entry{};
        entry.iReadWriteBufferTestStatus = static_cast<uint32_t>(status);
        EXPECT_EQ(FailedTheTest(entry), failed);
        EXPECT_EQ(FailedOrLacksTheTest(entry), failedOrLacks);
    }
}

TEST_F(TargetTests, TheBufferTestCountsMiscomparesOfEachTarget) {
    // Each target takes 3 rounds of one write and one read, so the first target uses calls 1 to 6.
    // The patch covers calls 3 to 6, of which 4 and 6 are reads, hence 2 miscompares.
    harness::PatchAnswer(Callback::ScsiPassthru, offsetof(cvsdm::cv_scsi_passthru_cb, data.data_buffer) + 127,
                         Bytes{0xEE}, {.call = 3, .times = 4});
    const auto* list = bufferTest();
    ASSERT_THAT(outcomes(list), ElementsAre("-7 43 Data mis-compare", "0 0 Success"));
    // The requested 512 bytes are cut to 128, which is also the length 0x80 in the command checked
    // below.
    EXPECT_EQ(std::tuple(list->lDataMiscompare, list->iReserved, list->lSyncLoss), std::tuple(2, 128, 0));
    // The 8-byte pattern repeats, so byte 127 is element 127 % 8 = 7, which is 8. The second
    // buffer holds what came back.
    EXPECT_EQ(std::tuple(list->acSendBuffer[127], list->acReserved[127]), std::tuple(8, 0xEE));
    EXPECT_EQ(CallCount(Callback::ScsiPassthru), 12U);
    EXPECT_THAT(Sent(Callback::ScsiPassthru, offsetof(cvsdm::cv_scsi_passthru_cb, data.Cdb), 10),
                ElementsAre(0x3C, 2, 0, 0, 0, 0, 0, 0, 0x80, 0));
}

TEST_F(TargetTests, EveryFailureOfTheBufferTestMarksTheRun) {
    // The call number picks the step: SCSI call 1 is the write and 2 the read, while the link
    // counters are fetched once before and once after the rounds. Each fault hits once, so the
    // second target still passes.
    for (const auto& [callback, call, outcome] : {std::tuple{Callback::ScsiPassthru, 1U, "-14 42 Write buffer failed"},
                                                  {Callback::ScsiPassthru, 2U, "-13 42 Read buffer failed "},
                                                  {Callback::GetStats, 1U, "-11 42 Get link stats failed"},
                                                  {Callback::GetStats, 2U, "-11 42 Failed"}}) {
        harness::ClearFaults();
        harness::AnswerStatus(callback, kDriverError, {.call = call, .times = 1});
        EXPECT_THAT(outcomes(bufferTest()), ElementsAre(outcome, "0 0 Success"));
        EXPECT_TRUE(g_bDiagErr);
    }
    harness::AnswerStatus(Callback::ScmTarget, kDriverError);  // whose counters would replace the patched ones
    // With the first reading all zero, the counters of the second appear as growth during the
    // test: 1 link failure and 2 sync losses.
    harness::PatchAnswer(Callback::GetStats, offsetof(cvsdm::cv_get_stats_cb, data),
                         Bytes(sizeof(cvsdm::cv_get_stats_cb::data), 0), {.times = 1});
    const auto* list = bufferTest();
    ASSERT_THAT(outcomes(list), ElementsAre("-12 42 Error ", "0 0 Success"));
    EXPECT_STREQ(list->status.acStatus, "\tLnkFailure: 1 SyncLoss: 2 SignalLoss: 0 InvalidCRC: 0\n");
    EXPECT_TRUE(g_bDiagErr);
}

TEST_F(TargetTests, ATargetWithoutABufferIsAskedOnceAndIsNoError) {
    harness::ChangeHost({{"/targets/0/data_buffer", "false"}});
    // The first run learns from the rejected command that the buffer is missing. The different
    // text of the second run shows that this finding was remembered.
    EXPECT_STREQ(bufferTest()->status.acStatus, "SCSI Cmd WRITE_DATA_BUFF is not supported on target");
    EXPECT_STREQ(bufferTest()->status.acStatus, "Cmd READ/WRITE DATA_BUFF is unsupported on target");
    EXPECT_FALSE(g_bDiagErr);
}

TEST_F(TargetTests, SkippedTargetsGetNoEntry) {
    // The last three bytes are the port ID of the target to skip, 02 10 00, so just the target at
    // 01 11 00 remains.
    support::CopyBytes(test.acReserved, Bytes{'D', 9, 9, 9, 0x02, 0x10, 0x00});
    const auto* list = bufferTest();
    ASSERT_EQ(outcomes(list).size(), 1U);
    EXPECT_THAT(list->acPortID, ElementsAre(0x01, 0x11, 0x00));

    AddDeviceToDisableList(port()->TargetList[1].portWwn(), 0);
    // One target is skipped by port ID and the other is disabled, so there is nothing to test and
    // the list is null, not empty.
    EXPECT_EQ(bufferTest(), nullptr);
    EXPECT_EQ(CheckExDevicesToRunDiagnostics(*port()), 0);
    {
        const harness::AllocationFailures refused(
            [](size_t size) { return size == kListNodeSize<sDisableDiagDevice>; });
        EXPECT_EQ(AddDeviceToDisableList(support::Wwn::fromNumber(7), 1), 115);
    }
    // The refused addition left the list as it was, with the one device from before.
    EXPECT_EQ(CountDisableDiagDeviceList(), 1);
    AddDeviceToDisableList(support::Wwn::fromNumber(7), 1);
    // The disabled name 7 belongs to no target of this port, which gives 46. Once it is replaced
    // by the remaining target, each target is disabled and the runs end with 45.
    EXPECT_EQ(CheckExDevicesToRunDiagnostics(*port()), 46);
    DeleteDeviceFromDisableDiagList(support::Wwn::fromNumber(7));
    AddDeviceToDisableList(port()->TargetList[0].portWwn(), 1);
    EXPECT_EQ(RunDiagnosticsRwBufferTest(port()), 45);
    EXPECT_EQ(RunFCPingTest(port()), 45);
}

TEST(BusyTargets, AreNeverCountedAsPassed) {
    // Busy from the start, a target is never found ready; busy later, its commands fail.
    constexpr const char* kBusy = "8";
    for (const bool fromTheStart : {true, false}) {
        harness::Library library("demo", fromTheStart ? std::vector<harness::Setting>{{"/targets/0/scsi_status", kBusy}}
                                                      : std::vector<harness::Setting>{});
        // Changed after the library was built, so the target was found ready and its busy state is
        // first met by the write.
        if (!fromTheStart) harness::ChangeHost({{"/targets/0/scsi_status", kBusy}});
        MGAPI_DiagnosticsParameter test{.iNumberOfTest = 1, .iReserved = 8};
        g_bDiagErr = 0;
        sReadWriteBufferTestResult* list = MGAPI_DiagnosticsReadWriteBufferTest(library.apiPort(1), &test);
        ASSERT_NE(list, nullptr);
        const sReadWriteBufferTestResult& busy = *list;
        EXPECT_THAT(busy.acPortID, ElementsAre(0x02, 0x10, 0x00));
        EXPECT_EQ(
            support::Format("%d %d %s", TestStatusOf(busy), busy.status.iStatus, busy.acReadWriteBufferTestMessage),
            fromTheStart ? "-16 44 Unknown/Device not present" : "-14 42 Write buffer failed");
        EXPECT_TRUE(g_bDiagErr);
        // The caller owns the list and frees it before the next round builds another one.
        MGAPI_FreeRWBufferTestResultList(list);
    }
}

TEST_F(TargetTests, AnAbortFromAnotherThreadEndsWithTheTargetInProgress) {
    // Too many rounds to finish, so the test can end only through the abort.
    test.iNumberOfTest = INT32_MAX;
    auto running = std::async(std::launch::async, [&] { return outcomes(bufferTest()); });
    while (CallCount(Callback::ScsiPassthru) == 0) std::this_thread::yield();
    // Sent once a first SCSI command has been counted, so the abort meets a running test. The
    // target in progress still gets its entry, while the next one gets none.
    MGAPI_AbortDiagTest(nullptr, 0);
    EXPECT_THAT(running.get(), ElementsAre("0 0 Success"));
}

TEST_F(TargetTests, EachTestFailsAnAbsentTargetAndGoesOn) {
    port()->TargetList[0].TargetFlags = 0;
    // The passes are called directly here, without the public calls around them, so the test has
    // to set the running state itself.
    g_DiagState = kDiagRunning;
    for (const auto& [pass, success] : {std::pair{&DiagnosticsReadWriteBufferTest, "0 0 Success"},
                                        {&DiagnosticsCTPingTest, "0 0 Success"},
                                        {&DiagnosticsCTFabricTraceRouteTest, "0 0 Success"},
                                        {&DiagnosticsFCPingTest, "0 0 3 replies in "}}) {
        g_bDiagErr = 0;
        const ResultList list(pass(port(), test));
        // The buffer test also keeps its list in this global. As ResultList frees the list, the
        // global is cleared to avoid a second release.
        if (list.get() == gDiagRWBufferTestResultList) gDiagRWBufferTestResultList = nullptr;
        EXPECT_THAT(outcomes(list.get()),
                    ElementsAre("-16 44 Unknown/Device not present", testing::StartsWith(success)));
        EXPECT_TRUE(g_bDiagErr);
    }
}

TEST_F(TargetTests, EachRunStopsOnErrorAndTheNextStartsClean) {
    for (const auto run :
         {RunDiagnosticsReadWriteBufferTest, RunFCPingTest, RunCTPingTest, RunCTFabricTraceRouteTest}) {
        // Three tests with an increment of 2 make two runs, one of 2 and one of 1, as the clean
        // pass shows. With stop on error the failing pass ends after its first run.
        SetOptions(1, {{"TC", "3"}, {"TI", "2"}, {"OE", "1"}});
        // The buffer test and the inquiry ping fail through SCSI, the other two through the CT
        // rejection, so one loop body can serve the four.
        harness::AnswerStatus(Callback::ScsiPassthru, kDriverError);
        harness::RejectCt(9);
        // A failed test still returns 0, because the run itself was carried out. Its outcome is in
        // g_iDiagResult. Only refused options, as with the increment of 0 below, change the return
        // value.
        EXPECT_EQ(run(port()), 0);
        EXPECT_EQ(std::tuple(g_TotalRun, g_iDiagResult), std::tuple(1U, 42));

        harness::ClearFaults();
        EXPECT_EQ(run(port()), 0);
        EXPECT_EQ(std::tuple(g_TotalRun, g_iDiagResult), std::tuple(2U, 0));

        AddUserDiagnosticsData("TI", "0");
        EXPECT_EQ(run(port()), 48);
        EXPECT_EQ(console.lines().back(), "Test increment value must be from 1 to 10000!");
    }
}

TEST_F(TargetTests, EachRunHasItsOwnResultAlsoInXmlMode) {
    // The XML report gives a failed run -1, where the console gives 42.
    bXmlOutPut = 1;
    for (const auto run :
         {RunDiagnosticsReadWriteBufferTest, RunFCPingTest, RunCTPingTest, RunCTFabricTraceRouteTest}) {
        SetOptions(1, {{"TC", "1"}});
        harness::AnswerStatus(Callback::ScsiPassthru, kDriverError);
        harness::RejectCt(9);
        EXPECT_EQ(run(port()), 0);
        EXPECT_EQ(g_iDiagResult, -1);

        harness::ClearFaults();
        EXPECT_EQ(run(port()), 0);
        // The -1 of the failed run before must not carry over into a clean one.
        EXPECT_EQ(g_iDiagResult, 0);
    }
}

TEST_F(TargetTests, AStarterIsNotLeftWaitingByAWorkerThatEndsAtOnce) {
    // Without a port the worker ends at once, possibly before its starter begins to wait. Such a
    // race may show up only now and then, hence the 50 repetitions.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(CreateFCPingThreadTest(nullptr), 1);
    EXPECT_EQ(g_iDiagResult, 8);
    // A normal run afterwards shows that the short-lived workers left nothing behind that blocks
    // the next test.
    EXPECT_EQ(RunDiagnosticsRwBufferTest(port()), 0);
}

}  // namespace
}  // namespace mgapi
