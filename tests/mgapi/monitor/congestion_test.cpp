/*
 * Checks how congestion statistics are read, reset, shown and exported, and how a congestion
 * profile is parsed, stored and applied. The fixture reaches the first port in two forms: `port`
 * for the monitor's functions and `copy` for the MGAPI calls. Tests change the simulated host or
 * make a driver call fail, then look at the returned entries, the console or the exported files.
 * Profile options, output flags and list heads live in globals outside the fixture, so the order
 * in which a test sets and clears them matters.
 */
#include "mgapi/common/src/monitor/congestion.hpp"
#include "formats/congestion_text.hpp"
#include "mgapi/common/src/monitor/congestion_monitor.hpp"
#include "mgapi/common/src/monitor/congestion_profile.hpp"
#include "mgapi/common/src/monitor/options.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/xml/statistics_reports.hpp"
#include "tests/mgapi/monitor/fixture.hpp"

namespace mgapi {
namespace {

class Congestion : public MonitorTest {
protected:
    // Copies the linked list into a vector and frees the list, so a test owns nothing. The `next`
    // pointers in the copies still name freed entries and must not be followed. A list left null
    // gives an empty vector.
    std::vector<SANCONGMGMTV2> read() {
        SANCONGMGMTV2* list = nullptr;
        EXPECT_EQ(MGAPI_GetSCMRStatisticsList(copy, &list), 0U);
        std::vector<SANCONGMGMTV2> entries;
        for (const SANCONGMGMTV2* entry = list; entry; entry = entry->next) entries.push_back(*entry);
        MGAPI_FreeSCMRStatisticsList(list);
        return entries;
    }

    // Can use `library` because the base class is built before this member.
    MGAPISDMDevice* copy = library.apiPort(0);
};

TEST_F(Congestion, AFabricWithoutItDoesNotSpoilLaterReads) {
    harness::ChangeHost({{"/fabric/congestion_management", "false"}});
    // The list call itself still returns 0, as read() expects. The refusal shows only as Result
    // 261 in a single entry.
    std::vector entries = read();
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_EQ(entries[0].Result, 261);
    EXPECT_EQ(MGAPI_SANCongMgmtResetStatistics(copy), MGAPI_FAILURE);
    EXPECT_EQ(SANCongMgmtV2Statistics(port), 261);
    EXPECT_FALSE(g_bStopGetSanCongMgmtStat.stopRequested()) << "a refusal must run the monitor's ending";

    harness::ChangeHost({{"/fabric/congestion_management", "true"}});
    // A pending stop request for the monitor must not shorten the library's own read, which still
    // has to give four entries.
    g_bStopGetSanCongMgmtStat.requestStop();
    // Entry 0 is the port itself, so target n is found in entry n + 1: clearing the flags of
    // target 1 shows up in entries[2].
    port->TargetList[1].TargetFlags = 0;
    entries = read();
    ASSERT_EQ(entries.size(), 4U);
    EXPECT_EQ(entries[0].LoopID, 128U);
    EXPECT_EQ(entries[0].Statistics.CongestionWarning, 5U);
    EXPECT_EQ(entries[1].Statistics.PeerCongestionCreditStall, 3U);
    EXPECT_EQ(entries[2].Result, 116);
    EXPECT_STREQ(entries[2].Message, "Target (50-02-c0-5b-00-00-20-01) not present. Skipping...");

    EXPECT_EQ(MGAPI_SANCongMgmtResetStatistics(copy), 0U);
    EXPECT_EQ(read()[0].Statistics.CongestionWarning, 0U);
    // A failed target request is told in that target's entry, while the list call as a whole still
    // returns 0.
    harness::FailChannel(Callback::ScmTargetV2);
    EXPECT_EQ(read()[1].Result, 262);
}

TEST_F(Congestion, MonitorsShowAndExportBothGenerations) {
    // 5000000000 does not fit in 32 bits, where it would turn into 705032704, so the export proves
    // that the counter keeps its full width.
    harness::ChangeHost({{"/adapters/0/ports/0/counters/congestion_alarms", "5000000000"}});
    AddUserDataForHBAStatistics("AP", "1", 3);
    // The name comes back as hba_stats.txtcsv and tgt_stats.txtcsv: a prefix for the kind of port,
    // and csv added without a dot.
    AddUserDataForHBAStatistics("LF", "stats.txt", 3);
    EXPECT_EQ(SANCongMgmtV2Statistics(port), 0);
    EXPECT_THAT(FileContent("hba_stats.txtcsv"),
                ContainsRegex("^\"Time\",\"WWPN\",\"CongestionAlarmCnt\",\"CongestionWarningCnt\",\"ClearedCnt\",.*\n"
                              "[0-9/]{10},21-00-02-C0-4A-11-22-30,5000000000,5(,0){5}\n$"));
    EXPECT_THAT(FileContent("tgt_stats.txtcsv"), ContainsRegex("-10-01(,0){5},1,0,2(,0){11},3(,0){4}\n"));
    EXPECT_THAT(console.lines(), Contains("Congestion Current State: Healthy"));

    // Emptied between the two monitors, so that the lines looked for below can only come from the
    // second one.
    console.clear();
    EXPECT_EQ(SANCongMgmtStatistics(port), 0);
    EXPECT_THAT(console.text(),
                HasSubstr("Invalid CRC Count: 4\nInvalid Transmission Word Count: 17\nLink Failure Count: 1\n"));
    EXPECT_THAT(console.lines(), Contains("Peer Congestion Credit Stall Count: 3"));
}

// Inside the all-information report the monitor still closes the element that it opened, and writes neither the
// document's head nor its status block, which belong to the report.
TEST_F(Congestion, TheStatisticsElementIsClosedInsideTheAllInformationReport) {
    bXmlOutPut = 1;
    bAllInformation = 1;
    AddUserDataForHBAStatistics("AP", "1", 3);
    EXPECT_EQ(SANCongMgmtV2Statistics(port), 0);
    const std::vector<std::string> lines = console.lines();

    // The one reading inside the element, as the list's own writer shows it.
    console.clear();
    SANCONGMGMTV2* list = nullptr;
    ASSERT_EQ(GetSCMRStatistics(port, list), 0);
    XML_EmitSANCongestionV2StatsResult(port, list, false, false);
    FreeScmrStatsList(list);
    // The flags are globals and would outlast this test. They are cleared only after the writer
    // has run, so that it sees the same settings as the monitor did.
    bXmlOutPut = 0;
    bAllInformation = 0;
    std::vector<std::string> expected = {
        "\t<HBA Port=\"0\" WWNN=\"20-00-02-C0-4A-11-22-30\" WWPN=\"21-00-02-C0-4A-11-22-30\" />",
        "\t\t<CongestionStatistics>"};
    const std::vector<std::string> reading = console.lines();
    // The expected text is built from this reading, so an empty one would leave only the
    // surrounding element to compare.
    ASSERT_THAT(reading, Contains("\t\t\t<Initiator>"));
    expected.insert(expected.end(), reading.begin(), reading.end());
    expected.insert(expected.end(), {"\t\t</CongestionStatistics>", "\n"});
    EXPECT_THAT(lines, testing::ElementsAreArray(expected));
}

// Only an entry that becomes the head loses its `next`; behind other entries it keeps the chain it brings.
TEST_F(Congestion, TheLibraryListsLinkWhatTheyAreGiven) {
    SANCONGMGMTV2 first{}, added{}, behind{};
    first.next = &behind;
    added.next = &behind;
    EXPECT_EQ(AddEntryToScmrStatisticsList(nullptr), -1);
    EXPECT_EQ(AddEntryToScmrStatisticsList(&first), 0);
    EXPECT_EQ(AddEntryToScmrStatisticsList(&added), 0);
    // Takes the head and empties the global in one step. The entries live on this test's stack, so
    // a head left behind would dangle.
    EXPECT_EQ(std::exchange(g_pSanCongMgmtV2, nullptr), &first);
    EXPECT_EQ(first.next, &added);
    EXPECT_EQ(added.next, &behind);

    SANCONGMGMT older{}, next{}, last{};
    // `next` arrives with `last` already behind it, so the finished list runs older, next, last.
    next.next = &last;
    EXPECT_EQ(AddEntryToScmStatisticsList(nullptr), -1);
    EXPECT_EQ(AddEntryToScmStatisticsList(&older), 0);
    EXPECT_EQ(AddEntryToScmStatisticsList(&next), 0);
    EXPECT_EQ(std::exchange(g_pSanCongMgmt, nullptr), &older);
    EXPECT_EQ(older.next, &next);
    EXPECT_EQ(next.next, &last);
}

TEST_F(Congestion, ChangingOneProfileFieldKeepsTheOther) {
    MGAPI_SCMRProfile profile{.ControlFlag = 1, .Profile = 2};
    ASSERT_EQ(MGAPI_SetSCMRProfile(copy, &profile), 0U);
    std::string message;
    EXPECT_EQ(ParseScmrProfileParams("-r", "4", &message), 0);
    EXPECT_EQ(ParseScmrProfileParams("-r", "5", &message), 60);
    AddScmrProfileParamValue("--Rule", "2");
    // Rule 2 is already stored, so the call for a single port answers 265, while the call for the
    // adapter below counts the same case as 0.
    EXPECT_EQ(ConfigureHBAPortSCMRProfile(port), 265);
    EXPECT_EQ(ConfigureAdapterSCMRProfile(port, true), 0);  // the first port needs no change

    AddScmrProfileParamValue("-R", "3");
    EXPECT_EQ(ConfigureAdapterSCMRProfile(port, false), 0);
    EXPECT_EQ(DisplayAdapterSANCongMgmtOption(port, false), 0);
    // Only the rule was given as an option, so the control shown here is still the 1 stored at the
    // start.
    EXPECT_THAT(console.text(),
                HasSubstr("Congestion Profile Control     : NVRAM\nCongestion Profile Mode        : Agressive\n"));

    AddScmrProfileParamValue("-R", "1");
    // Only the first port fails. The second must still receive rule 1, and the adapter's result
    // must still be -1.
    harness::FailChannel(Callback::ScmHostConfig, {.port = 0});
    EXPECT_EQ(ConfigureAdapterSCMRProfile(port, true), -1);
    EXPECT_EQ(MGAPI_GetSCMRProfile(library.apiPort(1), &profile), 0U);
    EXPECT_EQ(profile.Profile, 1);
    EXPECT_EQ(MGAPI_GetSCMRProfile(nullptr, &profile), 114U);
}

TEST_F(Congestion, AProfileOptionKeepsTheNumberItWasGiven) {
    MGAPI_SCMRProfile profile{.ControlFlag = 1, .Profile = 2};
    ASSERT_EQ(MGAPI_SetSCMRProfile(copy, &profile), 0U);
    // Leading zeros make a text longer than any stored rule, but not another number.
    std::string message;
    EXPECT_EQ(ParseScmrProfileParams("-R", "00000000000000003", &message), 0);
    EXPECT_EQ(AddScmrProfileParamValue("-R", "00000000000000003"), 0);
    // Added under the short name and read under the long one: both lead to the same stored value.
    EXPECT_EQ(GetScmrProfileParamValue("--Rule"), 3);
    EXPECT_EQ(ConfigureHBAPortSCMRProfile(port), 0);
    // Emptied first, so that the 3 and the 1 below can only come from the read.
    profile = {};
    ASSERT_EQ(MGAPI_GetSCMRProfile(copy, &profile), 0U);
    EXPECT_EQ(profile.Profile, 3);
    EXPECT_EQ(profile.ControlFlag, 1);

    // A number beyond 32 bits stays the largest one rather than wrapping into a valid control.
    EXPECT_EQ(AddScmrProfileParamValue("--Ctrl", "4294967297"), 0);
    // 4294967297 is 2^32 + 1 and would wrap to 1, the very control stored above. It is held at
    // 2147483647 instead.
    EXPECT_EQ(GetScmrProfileParamValue("-C"), INT32_MAX);
    EXPECT_EQ(AddScmrProfileParamValue("-C", "-000000000000000001"), 0);
    EXPECT_EQ(GetScmrProfileParamValue("-C"), -1);
    EXPECT_EQ(AddScmrProfileParamValue("-X", "1"), -1);
    // An option reads as -1 once the stored values are reset, the same number that an explicit -1
    // gives.
    InitializeScmrProfile();
    EXPECT_EQ(GetScmrProfileParamValue("-R"), -1);
}

TEST_F(Congestion, AnUnreadableNvramSendsNoProfile) {
    AddScmrProfileParamValue("--Rule", "3");
    harness::ResetCallCounts();
    // Where the image lies depends on the chip.
    for (const Callback read : {Callback::ReadNvram, Callback::ReadFlash}) harness::FailChannel(read);
    // 265 is also the answer when nothing needs changing, so it takes the call counts below to
    // show that no profile was sent or written.
    EXPECT_EQ(ConfigureHBAPortSCMRProfile(port), 265);
    EXPECT_EQ(CallCount(Callback::ScmHostConfig), 0U);
    EXPECT_EQ(CallCount(Callback::WriteNvram), 0U);
}

TEST_F(Congestion, RenewedPropertiesKeepWhatIsNotTheirs) {
    harness::ChangeHost({{"/adapters/0/ports/0/congested", "true"}, {"/targets/0/congested", "true"}});
    // A marker in a field that the update does not renew; it has to survive the call.
    copy->DevicePortProperty.AdjacentFabricWWN[7] = 0x77;
    EXPECT_EQ(MGAPI_UpdatePortProperty(copy), 0U);
    EXPECT_STREQ(formats::CongestionStateText(copy->DevicePortProperty.ScmCurrentState), "Congested");
    EXPECT_EQ(copy->DevicePortProperty.AdjacentFabricWWN[7], 0x77);

    // A reference into the library's own entry, so the updates below show through it without
    // another lookup.
    const MGAPI_DISCTARGETPROPERTY& first = copy->TargetList.firstTarget->DiscTargetProperty;
    EXPECT_EQ(MGAPI_UpdateDiscTargetProperty(copy, 0), 0U);
    EXPECT_EQ(first.ScmCurrentState, 1);
    EXPECT_EQ(MGAPI_UpdateDiscTargetProperty(copy, 3), 139U);
    // The host drops its first target, so index 0 can no longer be renewed. Byte 6 stays 0x10,
    // where the next target has 0x20, which shows that the neighbour's data did not slip into this
    // entry.
    harness::ChangeHost({{"/adapters/0/ports/0/targets", "[1, 2]"}});
    EXPECT_EQ(MGAPI_UpdateDiscTargetProperty(copy, 0), 139U);
    EXPECT_EQ(first.PortWWN[6], 0x10);
}

}  // namespace
}  // namespace mgapi
