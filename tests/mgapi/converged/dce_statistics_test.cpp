// The DCE counters of a converged port: decoding, sorting, the monitor and its options.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mgapi/configuration.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <optional>
#include <thread>

#include "mgapi/common/src/cna/cobalt_statistics.hpp"
#include "mgapi/common/src/cna/dce_statistics.hpp"
#include "mgapi/core/status.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/mgapi/devices.hpp"
#include "tests/harness/system.hpp"

namespace {

/// The counter blocks that the next reads give, or their failures; an empty queue fails the read. Without
/// g_scripted the adapter is asked.
bool g_scripted = true;
struct Reading {
    int status = 0;
    std::vector<std::pair<size_t, uint64_t>> counters;  ///< offset in the block and value
};
std::deque<Reading> g_readings;
std::atomic<int> g_reads = 0;

}  // namespace

// Most samples come from the test, which chooses every counter and failure.
int32_t mgapi::GetLinuxXGMACStats(SDMDevice* device, std::span<uint8_t> buffer) {
    if (!g_scripted) {
        using Read = int32_t (*)(SDMDevice*, std::span<uint8_t>);
        static const auto read = reinterpret_cast<Read>(
            dlsym(RTLD_NEXT, "_ZN5mgapi18GetLinuxXGMACStatsEPNS_9SDMDeviceESt4spanIhLm18446744073709551615EE"));
        return read(device, buffer);
    }
    ++g_reads;
    if (g_readings.empty()) return kXgmacStatisticsFailed;
    const Reading reading = g_readings.front();
    g_readings.pop_front();
    for (const auto& [offset, value] : reading.counters)
        support::MutableByteView(buffer).write(offset, support::le64(value));
    return reading.status;
}

namespace mgapi {
namespace {

using namespace harness;

constexpr uint16_t kK4k = 0x8021;
constexpr size_t kTransmitPackets = 0, kTransmitOctets = 8, kReceiveOctets = 128, kLastDiscarded = 704;

void Queue(std::initializer_list<Reading> readings) { g_readings.assign(readings); }

class DceStatistics : public testing::Test {
protected:
    void SetUp() override {
        // Keys wait in a pipe whose writing end stays open, so that no key is waiting until one is typed.
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        input_.emplace(ends[0]);
        keyboard_ = ends[1];
        g_readings.clear();
        g_reads = 0;
        g_iSortType = kSortTableOrder;
        UserDceStatConfig = OptionTable(
            259,
            {{"AP", "AutoPoll", "10"}, {"SR", "SetRate", "5"}, {"LF", "LogToFile", "N/A"}, {"DT", "Details", "0"}});
    }

    /// Types the keys, which the monitor finds waiting one cycle after another.
    void Keys(std::string_view keys) const {
        ASSERT_EQ(write(keyboard_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    const Library library{kK4k};
    int keyboard_ = -1;
    std::optional<harness::StandardInput> input_;
};

int Screens(const std::string& text) {
    int screens = 0;
    for (size_t at = 0; (at = text.find("DCE Statistics Details for CNA Instance", at)) != std::string::npos; ++at)
        ++screens;
    return screens;
}

TEST_F(DceStatistics, TheTablesNameEightyCountersAtTheirOffsets) {
    EXPECT_EQ(GetCnaStatMaxFieldNum(DCE_64BitStatTable.data()), 80);
    EXPECT_EQ(GetCnaStatMaxFieldNum(DCE_32BitStatTable.data()), 80);
    EXPECT_STREQ(DCE_64BitStatTable[1].FieldXMLSName, "<TransmitPackets>");
    EXPECT_STREQ(DCE_64BitStatTable[80].FieldName, "Receive Packets Discarded Priority 7");
    EXPECT_EQ(DCE_64BitStatTable[80].Offset, 704);
    EXPECT_EQ(DCE_32BitStatTable[80].Offset, 352);
    EXPECT_STREQ(DCE_64BitStatTable[80].FieldXMLEName, "</ReceivePacketsDiscardedPriority7>");
    EXPECT_STREQ(DCE_64BitStatTable[30].FieldName, "Receive Packets 64Octets");
    EXPECT_EQ(DCE_64BitStatTable[30].Offset, 272);
}

TEST_F(DceStatistics, OneSampleComesInTableOrderOrSorted) {
    Queue({{0, {{kTransmitPackets, 7}, {kReceiveOctets, 1ULL << 40}, {kLastDiscarded, 9}}}});
    std::vector<CNA64BitStatFields> counters;
    ASSERT_EQ(SampleCnaStatistics(library.port(0), counters), kSuccess);
    ASSERT_EQ(counters.size(), 80U);
    EXPECT_STREQ(counters.front().Name, "Transmit Packets");
    EXPECT_EQ(counters.front().Value, 7U);
    EXPECT_STREQ(counters.back().Name, "Receive Packets Discarded Priority 7");
    EXPECT_EQ(counters.back().Value, 9U);

    struct Case {
        int sort;
        const char* first;
        uint64_t value;
    };
    for (const Case& c : {Case{kSortValuesDescending, "Receive Octets", 1ULL << 40},
                          Case{kSortNamesAscending, "Receive Broadcast Packets", 0},
                          Case{kSortNamesDescending, "Transmit Unicast Packets", 0}}) {
        g_iSortType = c.sort;
        Queue({{0, {{kTransmitPackets, 7}, {kReceiveOctets, 1ULL << 40}, {kLastDiscarded, 9}}}});
        ASSERT_EQ(SampleCnaStatistics(library.port(0), counters), kSuccess);
        EXPECT_STREQ(counters.front().Name, c.first) << c.sort;
        EXPECT_EQ(counters.front().Value, c.value);
    }
    EXPECT_TRUE(g_pCurrentStatBuffer.empty()) << "a sample frees its buffers";

    // The management API's entries are the same list.
    g_iSortType = kSortTableOrder;
    Queue({{0, {{kTransmitOctets, 12}}}});
    PMGAPI_DCEStatisticsEntry entries = nullptr;
    MG_UINT32 count = 0;
    ASSERT_EQ(MGAPI_GetDCEStatistics(library.apiPort(0), &entries, &count), MGAPI_SUCCESS);
    ASSERT_EQ(count, 80U);
    EXPECT_STREQ(reinterpret_cast<const char*>(entries[1].Name), "Transmit Octets");
    EXPECT_EQ(entries[1].Value, 12U);
    MGAPI_FreeMem(entries);
}

TEST_F(DceStatistics, TheSimulatedAdaptersCountersReachTheManagementApi) {
    // The simulated driver's counter n reads 1000 + n.
    g_scripted = false;
    PMGAPI_DCEStatisticsEntry entries = nullptr;
    MG_UINT32 count = 0;
    ASSERT_EQ(MGAPI_GetDCEStatistics(library.apiPort(1), &entries, &count), MGAPI_SUCCESS);
    g_scripted = true;
    ASSERT_EQ(count, 80U);
    const std::pair<const char*, uint64_t> expected[] = {{"Transmit Packets", 1000},
                                                         {"Transmit Octets", 1001},
                                                         {"Receive Undersize FCS Error Packets", 1026},
                                                         {"Receive Control Packets", 1032},
                                                         {"Receive Packets Discarded Priority 7", 1088}};
    for (const auto& [name, value] : expected) {
        const auto entry = std::find_if(entries, entries + count, [&wanted = name](const MGAPI_DCEStatisticsEntry& e) {
            return std::string_view(reinterpret_cast<const char*>(e.Name)) == wanted;
        });
        ASSERT_NE(entry, entries + count) << name;
        EXPECT_EQ(entry->Value, value) << name;
    }
    MGAPI_FreeMem(entries);
}

TEST_F(DceStatistics, ACounterThatWentDownHasWrappedOnce) {
    g_pSorted64BitStatTable.assign(80, {});
    g_pSorted32BitStatTable.assign(80, {});
    support::Bytes current(kCnaStatBufferSize), reference(kCnaStatBufferSize);
    support::MutableByteView(current).write(kTransmitOctets, support::le64(5));
    support::MutableByteView(reference).write(kTransmitOctets, support::le64(10));
    support::MutableByteView(current).write(kTransmitPackets, support::le64(30));
    support::MutableByteView(reference).write(kTransmitPackets, support::le64(10));
    g_pPreviousRateStatBuffer = reference;
    g_pBaseLineStatBuffer = reference;
    for (const int type : {kStatRate, kStatBaseline}) {
        g_iStatisticsType = type;
        LoadCnaStatTableStructure(current, 32768, DCE_64BitStatTable.data());
        EXPECT_EQ(g_pSorted64BitStatTable[0].Value, 20U);
        EXPECT_EQ(g_pSorted64BitStatTable[1].Value, UINT64_MAX - 10 + 5);
        // The four-byte twin reads the counters at half the offsets, in 32 bits.
        LoadCna32BitStatTableStructure(current, 32768, DCE_32BitStatTable.data());
        EXPECT_EQ(g_pSorted32BitStatTable[2].Value, UINT32_MAX - 10 + 5) << "offset 8 is its third counter";
    }
    g_iStatisticsType = kStatAbsolute;
    LoadCnaStatTableStructure(current, 32768, DCE_64BitStatTable.data());
    EXPECT_EQ(g_pSorted64BitStatTable[1].Value, 5U);
    // A block too short for a row ends the decoding there.
    g_pSorted64BitStatTable.assign(80, {});
    LoadCnaStatTableStructure(current, 8, DCE_64BitStatTable.data());
    EXPECT_EQ(g_pSorted64BitStatTable[0].Value, 30U);
    EXPECT_EQ(g_pSorted64BitStatTable[1].Name[0], '\0');
}

TEST_F(DceStatistics, ABoundedMonitorPrintsItsScreensAndAKeyCycleCounts) {
    UserDceStatConfig.store("AP", "3");
    Queue({{}, {}, {}, {}});
    Keys("}");
    ConsoleCapture console;
    EXPECT_EQ(CreateThreadForCnaStatistics(library.port(0)), kSuccess);
    EXPECT_EQ(Screens(console.text()), 3);
    EXPECT_EQ(g_reads, 3) << "the key cycle reads no sample";
    EXPECT_EQ(g_iSortType, kSortValuesDescending);
    EXPECT_EQ(g_bStopMonitoring, 0);
}

TEST_F(DceStatistics, InputThatHasEndedHoldsNoKey) {
    input_.emplace(open("/dev/null", O_RDONLY));
    UserDceStatConfig.store("AP", "3");
    Queue({{}, {}, {}, {}});
    ConsoleCapture console;
    EXPECT_EQ(CreateThreadForCnaStatistics(library.port(0)), kSuccess);
    EXPECT_EQ(Screens(console.text()), 3);
    EXPECT_EQ(g_reads, 4) << "every cycle reads its sample";
}

TEST_F(DceStatistics, AFailedFirstReadShowsNoScreenAndLeavesNoStopRequest) {
    ConsoleCapture console;
    EXPECT_EQ(CreateThreadForCnaStatistics(library.port(0)), kXgmacStatisticsFailed);
    EXPECT_EQ(Screens(console.text()), 0) << console.text();
    EXPECT_EQ(g_bStopMonitoring, 0);

    // So the next bounded run samples as asked.
    UserDceStatConfig.store("AP", "1");
    Queue({{}, {}});
    EXPECT_EQ(CreateThreadForCnaStatistics(library.port(0)), kSuccess);
    EXPECT_EQ(Screens(console.text()), 1);
}

// Standard input is a pipe here, whose attributes can be neither read nor restored: the two warnings say so without
// the starter's name, which its other lines carry.
TEST_F(DceStatistics, TheStarterNamesItsThreadButNotTheTerminal) {
    StartLibraryLog();
    UserDceStatConfig.store("AP", "1");
    Queue({{}, {}});
    EXPECT_EQ(CreateThreadForCnaStatistics(library.port(0)), kSuccess);
    const std::string log = LibraryLog();
    for (const char* line :
         {"\nWarning: Unable to get terminal attribute!\n", "\nWarning: Unable to restore terminal attribute!\n",
          "CreateThreadForCnaStatistics: pthread_create OK.\n"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    }
}

TEST_F(DceStatistics, AFailedOneShotSampleLeavesNoStopRequest) {
    std::vector<CNA64BitStatFields> counters;
    EXPECT_EQ(SampleCnaStatistics(library.port(0), counters), kXgmacStatisticsFailed);
    EXPECT_EQ(g_bStopMonitoring, 0);

    UserDceStatConfig.store("AP", "1");
    Queue({{}, {}});
    ConsoleCapture console;
    EXPECT_EQ(CreateThreadForCnaStatistics(library.port(0)), kSuccess);
    EXPECT_EQ(Screens(console.text()), 1) << "the monitor samples as asked";
}

TEST_F(DceStatistics, AnEndlessMonitorGoesOnAfterAFailedReadUntilAKeyWaits) {
    UserDceStatConfig.store("AP", "0");
    Queue({{}, {}});
    ConsoleCapture console;
    int result = kSuccess;
    std::thread monitor([&] { result = CreateThreadForCnaStatistics(library.port(0)); });
    while (g_reads < 5) std::this_thread::yield();
    // A cycle may take the first key for itself; the second one, left waiting, ends the run.
    Keys("xx");
    monitor.join();
    EXPECT_EQ(result, kXgmacStatisticsFailed);
    EXPECT_GE(g_reads, 5);
    EXPECT_EQ(Screens(console.text()), 1);
}

TEST_F(DceStatistics, BaselineKeys) {
    UserDceStatConfig.store("AP", "5");
    UserDceStatConfig.store("DT", "1");
    Queue({{0, {{kTransmitPackets, 4}}}, {0, {{kTransmitPackets, 9}}}, {0, {{kTransmitPackets, 15}}}});
    Keys("b");
    ConsoleCapture console;
    EXPECT_EQ(CreateThreadForCnaStatistics(library.port(0)), kXgmacStatisticsFailed);
    const std::string text = console.text();
    EXPECT_EQ(g_iStatisticsType, kStatBaseline);
    // B takes the baseline at 4, the counter then reads 9 and 15.
    EXPECT_NE(text.find("Timing - Baseline"), std::string::npos);
    EXPECT_NE(text.find("                      Transmit Packets: 11\n"), std::string::npos) << text;
}

TEST_F(DceStatistics, OptionsAreCheckedByRow) {
    struct Case {
        const char* name;
        uint32_t value;
        int result;
        const char* message;
    };
    const Case cases[] = {
        {"AutoPoll", 256, kSuccess, ""},
        {"ap", 257, kMonitorInvalidOption,
         "Maximum number of iterations must be from 0-256. (0 to run until interrupted)!"},
        {"SR", 4, kMonitorInvalidOption, "Polling Rate interval must be 5-30 (Seconds)!"},
        {"SetRate", 31, kMonitorInvalidOption, "Polling Rate interval must be 5-30 (Seconds)!"},
        {"sr", 30, kSuccess, ""},
        {"lf", 99999, kSuccess, ""},
        {"LogToFile", 0, kSuccess, ""},
        {"dt", 3, kMonitorInvalidOption, "Incorrect statistics detail type!"},
        {"Details", 2, kSuccess, ""},
    };
    for (const Case& c : cases) {
        const int row = ValidateCNAStatisticsParamName(c.name);
        ASSERT_GE(row, 0) << c.name;
        std::string message;
        EXPECT_EQ(ValidateCNAStatisticsParamValue(static_cast<uint32_t>(row), c.value, message), c.result) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
    }
    EXPECT_EQ(ValidateCNAStatisticsParamName("Rate"), -1);
    std::string message;
    EXPECT_EQ(ValidateCNAStatisticsParamValue(4, 0, message), kMonitorInvalidOption);

    const std::string long_value(259, '7');
    AddUserDataForCNAStatistics("LF", (long_value + "8").c_str());
    std::string value;
    EXPECT_EQ(GetCNAStatisticsUserConfig("logtofile", value), 259);
    EXPECT_EQ(value, long_value);
    EXPECT_EQ(GetCNAStatisticsUserConfig("none", value), -1);

    EXPECT_STREQ(TranslateStatsDisplayTypeToString("1"), "Rate");
    EXPECT_STREQ(TranslateStatsDisplayTypeToString("2"), "Baseline");
    EXPECT_STREQ(TranslateStatsDisplayTypeToString("7"), "Absolute");
    EXPECT_STREQ(TranslateStatsDisplayTypeToString(nullptr), "Absolute");
    AddUserDataForCNAStatistics("DT", "2");
    ConsoleCapture console;
    PrintUserDataForCNAStatistics();
    EXPECT_EQ(console.lines(), (std::vector<std::string>{std::string(39, '-'), "DCE Statistics Settings",
                                                         std::string(39, '-'), "AutoPoll (AP): 10", "SetRate (SR): 5",
                                                         "LogToFile (LF): " + long_value, "Details (DT): Baseline"}));
}

TEST_F(DceStatistics, ADirectPrintWalksTheTable) {
    support::Bytes block(720);
    support::MutableByteView(block).write(kTransmitOctets, support::le64(0x1122));
    ConsoleCapture console;
    PrintCNAStats(block, DCE_64BitStatTable.data());
    EXPECT_NE(console.text().find("      Transmit Octets: 4386\n"), std::string::npos) << console.text();
    // A block that ends early stops the walk.
    console.clear();
    PrintCNAStats(support::ByteView(block).first(16), DCE_64BitStatTable.data());
    EXPECT_EQ(console.text().find("Transmit Multicast"), std::string::npos);
}

TEST_F(DceStatistics, ADirectPrintDecodesOnlyCountersAndRawBytes) {
    const support::Bytes block = {5, 0, 0, 0, 'a', 'b', 0, 0};
    const CobaltFieldTable table[] = {
        {.Offset = 0, .FieldName = "Four", .Size = 4, .FieldType = kFieldCounter32},
        {.Offset = 0, .FieldName = "Two", .Size = 2, .FieldType = kFieldCounter16},
        {.Offset = 4, .FieldName = "Text", .Size = 2, .FieldType = kFieldText},
        {.Offset = 4, .FieldName = "Raw", .Size = 2, .FieldType = kFieldRawBytes},
        {.Offset = kFieldTableEnd, .FieldType = kFieldRawBytes},
    };
    ConsoleCapture console;
    PrintCNAStats(block, table);
    EXPECT_EQ(console.diagnostics(),
              "                 Four: 5\nIncorrect Data Type\nIncorrect Data Type\n                  Raw: 0x62 0x61 \n")
        << console.diagnostics();
}

}  // namespace
}  // namespace mgapi
