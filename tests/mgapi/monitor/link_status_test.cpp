#include "mgapi/common/src/monitor/link_status.hpp"
#include "mgapi/common/src/monitor/link_status_monitor.hpp"
#include "mgapi/common/src/monitor/record_chain.hpp"
#include "mgapi/core/time.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/mgapi/monitor/fixture.hpp"

namespace mgapi {
namespace {

using LinkStatus = MonitorTest;
using List = OwnedChain<sLinkStat>;

TEST_F(LinkStatus, EachRecordTellsHowItsReadWent) {
    port->TargetList[1].TargetFlags = 0;
    List list(GetLinkStatus(port));
    EXPECT_EQ(list->iLoopID, 128);
    EXPECT_EQ(list->lInvalidTranmissionWordCount, 17U);
    EXPECT_EQ(list->next->iLinkStatus, -12);
    EXPECT_STREQ(list->next->acLinkStatusMessage, "Error ");
    EXPECT_EQ(list->next->next->iLinkStatus, -16);
    EXPECT_EQ(list->next->next->status.iStatus, 50);

    harness::FailChannel(Callback::GetStats);
    list.reset(GetFCoELinkStatus(port));
    EXPECT_EQ(list->iLinkStatus, -1);
    EXPECT_EQ(list->lPrimitiveSeqProtocolErrorCount, 1U);
    EXPECT_EQ(list->lLossOfSignalCount, 0U);
    EXPECT_EQ(List(GetLinkStatus(nullptr))->status.iStatus, 8);
}

TEST_F(LinkStatus, TheMonitorShowsDifferencesAfterAModeKey) {
    AddUserDataForLinkStatus("AP", "4");
    AddUserDataForLinkStatus("LF", "run1.csv");
    type("c?t");
    EXPECT_EQ(CreateThreadForLinkStatus(port), 0);
    const std::string absolute = "[^\n]*-10-01,1,2,0,0,0,0\n[^\n]*\n[^\n]*\n";
    const std::string difference = "[^\n]*-10-01,0,0,0,0,0,0\n[^\n]*\n[^\n]*\n";
    EXPECT_THAT(onlyFile("run1_CVE2872_CFD2318A40117_targets_*.csv"),
                ContainsRegex("Invalid Trans Word\n" + absolute + difference + absolute + absolute + "$"));
    EXPECT_THAT(onlyFile("run1_*_port_1_*.csv"), HasSubstr(",21-00-02-C0-4A-11-22-30,1,3,2,4,0,17\n"));
    EXPECT_THAT(console.diagnostics(),
                HasSubstr("21-00-02-C0-4A-11-22-30        1        3        2        4         0         17\n"));
    EXPECT_EQ(CallCount(Callback::ResetStats), 2U);
}

TEST_F(LinkStatus, FirmwareCountersAreReset) {
    EXPECT_EQ(ResetLinkStatusCounters(port), 0);
    EXPECT_THAT(console.lines(), Contains("FW counters of HBA 0 (CVE2872) have been reset successfully"));
    harness::FailChannel(Callback::PrivStatsEx);
    EXPECT_EQ(ResetFwPrivStatsCounters(port, 4), 55);
    EXPECT_EQ(ResetLinkStatusCounters(port), 51);
}

TEST_F(LinkStatus, ABaselineWithoutRoomIsRefused) {
    const sLinkStat record{};
    EXPECT_EQ(AddLinkStatusToLinkStatusList(nullptr), 5);
    {
        // The baselines are kept in blocks of one record, or of as many as fit in 512 bytes.
        const harness::AllocationFailures refused([](size_t size) {
            return size == (sizeof(sLinkStat) < 512 ? 512 / sizeof(sLinkStat) : 1) * sizeof(sLinkStat);
        });
        EXPECT_EQ(AddLinkStatusToLinkStatusList(&record), 5);
    }
    EXPECT_EQ(console.lines(), (std::vector<std::string>{"Unable to allocate memory!", "Unable to allocate memory!"}));
    EXPECT_EQ(FindDeviceInLinkStatusList(record), nullptr);
}

TEST(TwelveHourClock, HasNoHourZero) {
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(TwelveHourTime(600), "12:10:00 AM");
    EXPECT_EQ(TwelveHourTime(45000), "12:30:00 PM");
    EXPECT_EQ(TwelveHourTime(46807), "01:00:07 PM");
}

}  // namespace
}  // namespace mgapi
