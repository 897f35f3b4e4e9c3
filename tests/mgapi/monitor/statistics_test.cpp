#include "mgapi/common/src/monitor/statistics.hpp"

#include <ctime>
#include <future>

#include "mgapi/common/src/cli/option_state.hpp"
#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/monitor/bandwidth.hpp"
#include "mgapi/common/src/monitor/congestion_monitor.hpp"
#include "mgapi/common/src/monitor/firmware_dump.hpp"
#include "mgapi/common/src/monitor/lockdown.hpp"
#include "mgapi/common/src/monitor/options.hpp"
#include "mgapi/common/src/monitor/plot_program.hpp"
#include "mgapi/common/src/monitor/private_statistics.hpp"
#include "mgapi/common/src/monitor/temperature.hpp"
#include "mgapi/core/time.hpp"
#include "support/text.hpp"
#include "tests/mgapi/monitor/fixture.hpp"

namespace mgapi {
namespace {

using Statistics = MonitorTest;

void SetOption(const char* key, const char* value) { AddUserDataForHBAStatistics(key, value, 6); }

/// Makes the next reading find these gains over the last 60 seconds.
void Rewind(SDMDevice& port, uint32_t requests, uint32_t megabytes) {
    ReadPortStatistics(port);
    port.LastIOCount = port.DeviceStatistics.IOCount - requests;
    port.LastMegabyteCount = port.DeviceStatistics.MegabyteCount - megabytes;
    // Start early in a second, so that none ends under the test.
    CV_REALTIME_T now;
    cvRTime(now);
    support::Sleep(std::chrono::milliseconds(1010) - std::chrono::nanoseconds(now.nanoseconds));
    port.LastPollTime = PollTimeNow() - 60;
}

TEST_F(Statistics, RatesSurviveWrappedCountsAndLargeTransfers) {
    Rewind(*port, 3'000'000'000, 600'000);
    const STATEntry* sample = GetHBAStatistics(port);
    EXPECT_EQ(sample->lIOPerSec, 50'000'000);
    EXPECT_EQ(sample->lBytesPerSec, 10'485'760'000);

    const uint32_t first = port->LastPollTime;
    EXPECT_EQ(GetHBAStatistics(port)->lIOPerSec, 0);
    EXPECT_GE(port->LastPollTime, first + 10);
}

TEST_F(Statistics, BandwidthFollowsItsFormulas) {
    Rewind(*port, 600, 120);
    sBandwidthResponseTimeEntry reading{};
    GetHBABandwidth(port, &reading);
    PrintBandwidthHistoryData(support::UniqueStream(std::fopen("history", "w")).get(), &reading);
    EXPECT_THAT(FileContent("history"),
                HasSubstr(" 21-00-02-C0-4a-11-22-30 CVE2872 CFD2318A40117 10.000 2.097 100.000\n"));
}

TEST_F(Statistics, AFailedReadIsNoSample) {
    Rewind(*port, 600, 120);
    const SDMDevice before = *port;
    harness::AnswerStatus(Callback::GetStats, kDriverError);
    const STATEntry* sample = GetHBAStatistics(port);
    EXPECT_EQ(sample->status.iStatus, 54);
    EXPECT_EQ(g_HBAStatisticsResult, 54);
    EXPECT_EQ(sample->lIOCount, before.DeviceStatistics.IOCount);
    EXPECT_EQ(sample->lIOPerSec, 0);
    sBandwidthResponseTimeEntry reading{.IOPerSec = 1};
    EXPECT_EQ(GetHBABandwidth(port, &reading)->status.iStatus, -1);
    EXPECT_EQ(reading.IOPerSec, 0);
    EXPECT_EQ(port->LastIOCount, before.LastIOCount);
    EXPECT_EQ(port->LastPollTime, before.LastPollTime);
}

TEST_F(Statistics, TheMonitorLogsResetsAndObeysTheAbortKey) {
    SetOption("ap", "0");
    SetOption("LogToFile", "run.txt");
    type("r\n");
    EXPECT_EQ(CreateThreadForHBAStatistics(port), 0);
    EXPECT_THAT(onlyFile("run_CVE2872_CFD2318A40117_port_1_*.csv"),
                ContainsRegex("I/O Count,IOPS,BPS\n[0-9:]{8},0,0,0,1219067,0,[0-9]+\n[0-9:]{8} [AP]M,0,0,0,0,0,0\n$"));
    EXPECT_EQ(CallCount(Callback::ResetStats), 1U);
    EXPECT_FALSE(g_bStopGetStat.stopRequested());
    EXPECT_EQ(CreateThreadForHBAStatistics(nullptr), 8);
}

TEST_F(Statistics, AMonitorPollsAtMost256TimesAndStopsInMidPause) {
    SetOption("AP", "300");
    SetOption("SR", "0");
    EXPECT_EQ(StartMonitoringAdapterTemperaturel(port), 0);
    EXPECT_EQ(CallCount(Callback::BoardTemp), 256U);

    SetOption("AP", "0");
    SetOption("SR", "100000000");
    auto monitor = std::async(std::launch::async, [&] { return StartMonitoringAdapterTemperaturel(port); });
    while (CallCount(Callback::BoardTemp) == 256) std::this_thread::yield();
    g_bStopGetStat.requestStop();
    EXPECT_EQ(monitor.get(), 0);
    EXPECT_EQ(CallCount(Callback::BoardTemp), 257U);
}

// The abort key is logged before the settings, and the summary ends every run, also one of no polls.
TEST_F(Statistics, TheBandwidthMonitorLogsItsKeyFirstAndItsSummaryForEveryPeriod) {
    for (const auto& [period, polls] : {std::tuple{"2", 2}, {"0", 0}}) {
        harness::StartLibraryLog();
        InitializeUserMonitoringParams();
        AddUserMonitoringParamValue("-P", period);
        AddUserMonitoringParamValue("-I", "1");
        EXPECT_EQ(StartMonitoringBandwidthAllHBAs(), 0);
        const std::string log = harness::LibraryLog();
        const size_t key = log.find("StartMonitoringBandwidthAllHBAs: Ascii Abort Key=10");
        const size_t settings = log.find(support::Format("StartMonitoringBandwidthAllHBAs: iPeriod=%s", period));
        ASSERT_NE(key, std::string::npos) << period;
        ASSERT_NE(settings, std::string::npos) << period;
        EXPECT_LT(key, settings) << period;
        EXPECT_THAT(log.substr(settings), HasSubstr(support::Format("Finished %d iterations in %d second(s)...", polls,
                                                                    polls > 0 ? polls - 1 : 0)))
            << period;
    }
}

TEST_F(Statistics, OptionsAreCheckedByTheirOwnRanges) {
    std::string text;
    const auto statistics = [&](const char* key, uint32_t value) {
        return ValidateHBAStatisticsParamValue(ValidateHBAStatisticsParamName(key), value, text);
    };
    const auto temperature = [&](const char* key, uint32_t value) {
        return ValidateGetTemperatureParamValue(ValidateGetTemperatureParamName(key), value, text);
    };
    EXPECT_THAT((std::vector{statistics("ap", 256), statistics("AP", 257), statistics("SR", 31), statistics("LO", 0),
                             statistics("DF", 2)}),
                testing::ElementsAre(0, 52, 52, 52, 52));
    EXPECT_EQ(text, "Device filter option must be 0 or 1!");
    EXPECT_THAT(
        (std::vector{temperature("SR", 300), temperature("lo", 6), temperature("HiAlarm", 0), temperature("DF", 0)}),
        testing::ElementsAre(0, 602, 602, 602));
    AddUserDataForHBAStatistics("LO", "1", 3);
    EXPECT_EQ(GetStatisticsUserConfig("LO", &text), 5);
    EXPECT_EQ(GetStatisticsUserConfig("DF", &text), -1);

    EXPECT_EQ(ParseUserMonitoringParams("--Interval", "86400", &text), 0);
    EXPECT_EQ(ParseUserMonitoringParams("--Period", "0", &text), 60);
    EXPECT_EQ(text, "Invalid/unsupported input!");
    EXPECT_EQ(GetUserMonitoringParamValue("--File"), -1);
    InitializeUserMonitoringParams();
    EXPECT_EQ(GetUserMonitoringParamValue("--File"), 1);
}

TEST_F(Statistics, SettingsPrintAsTheirTablesStartAndAsTheyAreReset) {
    const auto print = [] {
        PrintUserDataForThermalTempSettings();
        PrintUserMonitoringSettings();
    };
    print();
    ResetDefaultUserStatSettings();
    InitializeUserMonitoringParams();
    print();
    std::vector<std::string> rows;
    std::ranges::copy_if(console.lines(), std::back_inserter(rows),
                         [](const std::string& line) { return line.find("): ") != std::string::npos; });
    EXPECT_THAT(rows, testing::ElementsAre(
                          "AutoPoll (AP): 10", "SetRate (SR): 10", "LogToFile (LF): N/A", "LowAlarm (LO): 5",
                          "HiAlarm (HI): 100", "--Period (-P): 3600", "--Interval (-I): 60", "--ExportFile (-F): 0",
                          "AutoPoll (AP): 10", "SetRate (SR): 10", "LogToFile (LF): N/A", "LowAlarm (LO): 10",
                          "HiAlarm (HI): 120", "--Period (-P): 3600", "--Interval (-I): 60", "--File (-F): 1"));
}

TEST_F(Statistics, TemperatureIsJudgedOncePerAdapter) {
    harness::ChangeHost({{"/adapters/0/temperature", "101"}, {"/adapters/1/temperature", "100"}});
    SetOption("AP", "1");
    SetOption("LF", "heat");
    EXPECT_EQ(CreateThreadForHBAGetBoardTemp(), 0);
    EXPECT_THAT(onlyFile("heat_*.csv"),
                ContainsRegex("Status\n[^,]*,CVE2692,CFD2140B77302,100,100,Good\n"
                              "[^,]*,CVE2872,CFD2318A40117,101,100,Error .Exceeded Max Threshold Value.\n$"));
    EXPECT_EQ(DisplayAdapterBoardTemperatureInfo(port, true, true), 0);
    EXPECT_EQ(console.lines().back(), "Current temperature of HBA instance 0 (CVE2872) is 101 C");

    SDMDevice steppe = harness::DeviceWithIds(0x8044);
    BoardThermalTemp record{};
    EXPECT_EQ(GetAdapterAsicBoardTemperature(&steppe, &record), 121);
    EXPECT_EQ(record.TempStatus, 7);
    harness::FailChannel(Callback::BoardTemp);
    EXPECT_EQ(GetAdapterAsicBoardTemperature(port, nullptr), 601);
}

size_t Length(const sBoardTemperature* list) {
    size_t length = 0;
    for (; list; list = list->next) ++length;
    return length;
}

// A stop keeps the later adapters out of the list, but each of them is still read and stamped.
TEST_F(Statistics, AStoppedTemperatureReadStillReadsEveryAdapter) {
    SDMDevice* second = library.port(2);
    ASSERT_NE(GetAdapterSerialNo(second), GetAdapterSerialNo(port));
    port->LastPollTime = second->LastPollTime = 0;
    g_bStopGetStat.requestStop();
    const auto before = static_cast<uint32_t>(std::time(nullptr));
    sBoardTemperature* list = ReadTemperatureAllAdapters();
    const auto after = static_cast<uint32_t>(std::time(nullptr));
    g_bStopGetStat.reset();
    EXPECT_EQ(Length(list), 1U);
    EXPECT_EQ(CallCount(Callback::BoardTemp), 2U);
    for (const SDMDevice* read : {port, second}) {
        EXPECT_GE(read->LastPollTime, before) << read->DeviceNumber;
        EXPECT_LE(read->LastPollTime, after) << read->DeviceNumber;
    }
    FreeBoardTemperatureList(list);
}

// Ports without a serial number cannot be told apart by it, so each stands for an adapter of its own.
TEST(Temperature, AdaptersWithoutASerialNumberAreReadOneByOne) {
    const harness::Library library("demo", {{"/adapters/0/serial", ""}, {"/adapters/1/serial", ""}});
    sBoardTemperature* list = ReadTemperatureAllAdapters();
    EXPECT_EQ(Length(list), 4U);
    EXPECT_EQ(CallCount(Callback::BoardTemp), 4U);
    FreeBoardTemperatureList(list);
}

TEST_F(Statistics, PrivateCountersReachTheCallerAndTheCreditMonitor) {
    SFWPRIVATESTATS block{};
    EXPECT_EQ(GetAdapterFwPrivateStatsData(port, &block), 0);
    EXPECT_EQ(block.FECCorrErr, 12U);
    SetOption("AP", "1");
    EXPECT_EQ(CreateGetBBCreditStatsThread(port), 0);
    EXPECT_THAT(console.diagnostics(), ContainsRegex("^  0    1            0            0 [0-9:]{8} [AP]M\n$"));
    harness::FailChannel(Callback::PrivStats);
    harness::FailChannel(Callback::PrivStatsEx);
    EXPECT_EQ(CreateGetBBCreditStatsThread(port), 246);
}

TEST_F(Statistics, LocksCountByTheirGlobalAndDriverBits) {
    // Configuration: the driver's bit. Firmware: the global bit, unsupported. Management: bits that do not count.
    const std::array<uint32_t, 4> words{0x08, 0x01, 0x0A, 0x5};
    harness::PatchAnswer(Callback::LockdownInfo, offsetof(cvsdm::cv_lockdown_info_cb, data.mpi_fw_lockdown),
                         support::BytesOf(words));
    for (const auto& [type, expected] : {std::pair{0, 1}, {1, 0}, {2, 0}, {3, 0}}) {
        uint8_t locked = 9;
        EXPECT_EQ(GetAdapterLockdownMode(port, type, locked), 0);
        EXPECT_EQ(locked, expected) << type;
    }
    uint8_t locked = 0;
    EXPECT_EQ(GetAdapterFwLockdownMode(port, locked), 0);
    port->DeviceNodeProperty.BIValid = 0;
    EXPECT_EQ(GetAdapterLockdownMode(port, 0, locked), 222);
    EXPECT_EQ(locked, 1);
}

TEST_F(Statistics, EachRunIsOneWholeDocumentInXmlMode) {
    bXmlOutPut = 1;
    SetOption("AP", "1");
    const std::pair<const char*, std::function<int()>> runs[] = {
        {"statistics", [&] { return StartQueryHBAStatistics(port); }},
        {"reset", [&] { return StartResetHBAStatistics(port); }},
        {"credits", [&] { return StartAdapterGetBBCRStats(port); }},
        {"congestion", [&] { return SANCongMgmtV2Statistics(port); }},
        {"older congestion", [&] { return SANCongMgmtStatistics(port); }},
        {"dump", [&] { return GetAdapterPortFirmwareDumpRaw(port, "dump"); }},
        {"all dumps", [&] { return GetAdapterFirmwareDumpAll(port, 0, "dump"); }},
        {"forced dump", [&] { return ForceAdapterFirmwareDump(port); }},
        {"processor dumps", [&] { return GetAdapterMpiFwDumpAll(port, "dump"); }},
        {"temperature", [&] { return DisplayAdapterBoardTemperatureInfo(port, true, true); }},
    };
    for (const auto& [name, run] : runs) {
        console.clear();
        run();
        EXPECT_EQ(harness::XmlDocumentFault(console.text()), "") << name;
    }
}

TEST_F(Statistics, ThePlotProgramMustBeExecutable) {
    harness::UseConfiguration("node.app.external.plot.path=/tmp/plot\n");
    harness::PutFile("/tmp/plot/gnuplot", "");
    EXPECT_EQ(TCLIFindExternalPlotToolPath(), -1);
    harness::Run({"chmod", "u+x", "/tmp/plot/gnuplot"});
    EXPECT_EQ(TCLIFindExternalPlotToolPath(), 0);
    EXPECT_EQ(CoreGetExternalPlotToolPath(), "/tmp/plot/gnuplot");
}

}  // namespace
}  // namespace mgapi
