#include "mgapi/common/src/diag/loopback.hpp"

#include "mgapi/common/src/diag/workers.hpp"
#include "support/text.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/mgapi/diag/fixture.hpp"

namespace {

// The driver keeps only the head of a request, so the device library's call is replaced to see all of it.
struct Driver {
    SD_UINT32 status = SD_OK;
    LOOPBACKSTATUS answer{.TestResult = SD_LOOPBACK_SUCCESS};
    int calls = 0;
    uint16_t options = 0;
    std::string data;
} driver;

}  // namespace

SD_UINT32 SDRunDiagLoopbackEx(int, SD_UINT16, SD_UINT16 options, const void* data, SD_UINT32 size, SD_PVOID, SD_UINT32,
                              SD_UINT32, PLOOPBACKSTATUS answer) {
    ++driver.calls;
    driver.options = options;
    driver.data = support::HexText({static_cast<const uint8_t*>(data), size});
    *answer = driver.answer;
    return driver.status;
}

// The device library refuses the maximum I/O test on every adapter that it knows.
SD_UINT32 SDDiagIO(int, const void*, SD_UINT32 size, SD_PVOID, SD_UINT32, SD_UINT32 threads, SD_UINT32 iterations,
                   SD_UINT32 dataCheck) {
    ++driver.calls;
    driver.data = support::Format("%u bytes %u threads %u iterations check %u", size, threads, iterations, dataCheck);
    return driver.status;
}

namespace mgapi {
namespace {

using Loopback = Diagnostics;

std::string Times(int count, const std::string& text) {
    std::string all;
    while (count-- > 0) all += text;
    return all;
}

TEST_F(Loopback, BuildsTheFrameForEachPatternAndType) {
    const std::string echo = "10000000", own = "0102030405060708", crpat = "BED723476B8FB3145EFB3559";
    const std::string tail = "7E7E7E747EAB" + Times(51, "B5") + "5E4A7E7E7E7EFE";
    const struct {
        int pattern;
        uint32_t type;
        uint8_t connection;
        int size;
        uint16_t options;
        std::string data;
    } cases[] = {
        {0, 0, 0, 4, 0xF0, own},
        {4, 1, 1, 15, 0xF1, own + own.substr(0, 14)},
        {5, 2, 1, 2048, 0x80F2, echo + "05060708" + Times(254, own) + "01020304"},
        {1, 4, 2, 8, 0xF1, Times(16, crpat)},
        {2, 9, 0, 8, 0xF2, Times(164, "7E") + tail + "00000000"},
        {3, 1, 1, 8, 0xF1, echo + Times(2044, "7F")},
        {1, 3, 0, 8, 0xF2, echo + Times(20, crpat) + crpat.substr(0, 16)},
        {2, 3, 0, 8, 0xF2, echo + Times(184, "7E") + tail},
        {4, 3, 1, 100000, 0xF2, echo + Times(31, own)},
    };
    for (const auto& c : cases) {
        MGAPI_DiagnosticsParameter test{.iPatternType = c.pattern,
                                        .iLoopBackType = c.type,
                                        .iReserved = c.size,
                                        .acTestPattern = {1, 2, 3, 4, 5, 6, 7, 8},
                                        .uPortConnectionMode = c.connection};
        EXPECT_STREQ(MGAPI_DiagnosticsLoopBackTest(api(), &test).acLoopbackTestMessage, "Success");
        EXPECT_EQ(driver.options, c.options);
        EXPECT_EQ(driver.data, c.data);
        EXPECT_EQ(test.iReserved * 2U, c.data.size());
    }
}

TEST_F(Loopback, NoFailureReadsAsSuccess) {
    const struct {
        SD_UINT32 status;
        uint16_t answer;
        int size, calls, testStatus, result;
        const char* message;
    } cases[] = {
        {SD_OK, 2, 8, 1, 2, 40, "Param Error"},
        {SD_OK, 3, 8, 1, 3, 41, "Loop Down"},
        {SD_OK, 4, 8, 30, 4, 42, "Error"},
        {SD_OK, 9, 8, 1, 4, 42, "Failure"},
        {SD_ERR_BUSY, 0, 8, 30, 4, 42, "Failure"},
        {SD_ERR_DEVICE_NOT_FOUND, 0, 8, 30, 4, 42, "DevNotFound"},
        {SD_ERR_NOT_SUPPORTED, 0, 8, 1, 4, 42, "Error=0x20000066 ("},
        {SD_OK, 1, 65537, 0, 2, 40, "Param Error"},
    };
    for (const auto& c : cases) {
        driver = {.status = c.status, .answer = {.TestResult = c.answer}};
        MGAPI_DiagnosticsParameter test{.iReserved = c.size};
        const auto result = MGAPI_DiagnosticsLoopBackTest(api(), &test);
        EXPECT_THAT(result.acLoopbackTestMessage, testing::StartsWith(c.message));
        EXPECT_EQ(std::tuple(driver.calls, result.iLoopbackTestStatus, result.status.iStatus, g_iDiagResult),
                  std::tuple(c.calls, c.testStatus, c.result, c.result));
    }
}

TEST_F(Loopback, ABufferOrRecordWithoutRoomEndsTheRequestWith115) {
    // The transmit buffer comes first, then the receive buffer of the same size.
    static size_t refusedSize;
    static int refusedCount, seen;
    const struct {
        int pattern;
        uint32_t type;
        int size;
        size_t buffer;
        int which;
        const char* message;
        const char* detail;
    } cases[] = {
        {0, 2, 5000, 5000, 1, "Memory Error", "Random pattern error."},
        {1, 2, 8, 192, 1, "Memory error", "CRPAT pattern error."},
        {2, 2, 8, 232, 1, "Memory error", "CJTPAT pattern error."},
        {3, 2, 8, 2048, 1, "Memory error", "CSPAT error."},
        {4, 2, 5001, 5001, 1, "Memory error", "Customized pattern error."},
        {5, 2, 5002, 5002, 1, "Memory error", "Pre-defined pattern error."},
        {7, 2, 5003, 5003, 1, "Memory error!", "Default pattern error!"},
        {0, 3, 8, 252, 1, "Memory error", "Echo ELS pattern error."},
        {0, 2, 5004, 5004, 2, "Memory error!!", "Rx pattern error!"},
    };
    for (const auto& c : cases) {
        driver = {};
        std::tie(refusedSize, refusedCount, seen) = std::tuple(c.buffer, c.which, 0);
        MGAPI_DiagnosticsParameter test{.iPatternType = c.pattern, .iLoopBackType = c.type, .iReserved = c.size};
        MGAPI_LoopbackTestResult result{};
        {
            const harness::AllocationFailures refused(
                [](size_t size) { return size == refusedSize && ++seen == refusedCount; });
            result = MGAPI_DiagnosticsLoopBackTest(api(), &test);
        }
        EXPECT_EQ(std::tuple(result.iLoopbackTestStatus, result.status.iStatus, g_iDiagResult),
                  std::tuple(115, 115, 115));
        EXPECT_STREQ(result.acLoopbackTestMessage, c.message);
        EXPECT_STREQ(result.status.acStatus, c.detail);
        EXPECT_EQ(driver.calls, 0) << c.detail;
    }

    harness::StartLibraryLog();
    FreeDiagLoopBackList();
    sDiagnosticsParameter test{};
    {
        const harness::AllocationFailures refused([](size_t size) { return size == sizeof(sLoopbackTestResult); });
        EXPECT_EQ(DiagnosticsLoopBackTest(port(), test), nullptr);
    }
    EXPECT_EQ(g_iDiagResult, 115);
    EXPECT_THAT(harness::LibraryLog(), HasSubstr("DiagnosticsLoopBackTest: Unable to allocate memory!"));
    EXPECT_EQ(driver.calls, 0);
}

TEST_F(Loopback, MaximumIoIsCutToTheRequestAndRetriedOnlyWhenBusy) {
    for (const auto& [status, calls, message] : {std::tuple{SD_OK, 1, "Success"},
                                                 {SD_ERR_BUSY, 30, "Failure"},
                                                 {SD_ERR_INVALID_PARAMETER, 1, "Error=0x20000064 ("}}) {
        driver = {.status = status};
        MGAPI_DiagnosticsParameter test{.iSeconds = 0x10003, .iLoopBackType = 5, .iReserved = 100000, .iReserved2 = 1};
        EXPECT_THAT(MGAPI_DiagnosticsLoopBackTest(api(), &test).acLoopbackTestMessage, testing::StartsWith(message));
        EXPECT_EQ(driver.data, "65536 bytes 10 threads 3 iterations check 1");
        EXPECT_EQ(driver.calls, calls);
    }
}

TEST_F(Loopback, ErrorCountsAddUpUntilASuccess) {
    MGAPI_DiagnosticsParameter test{};
    driver.answer = {.TestResult = 4, .CRCErrorCount = 1, .FrameLengthErrorCount = 2};
    MGAPI_DiagnosticsLoopBackTest(api(), &test);
    EXPECT_STREQ(MGAPI_DiagnosticsLoopBackTest(api(), &test).status.acStatus,
                 "CRCError=0x003c DisparityError==0x0000 FrameLengthError=0x0078\n");
    driver = {};
    EXPECT_EQ(MGAPI_DiagnosticsLoopBackTest(api(), &test).lCRCError, 0);
}

TEST_F(Loopback, TheOlderCommandFollowsItsOptions) {
    SetOptions(2, {{"TC", "10"}, {"TI", "4"}});
    EXPECT_EQ(DiagnosticsLoopbackTest(port()), 0);
    EXPECT_EQ(driver.calls, 3);
    EXPECT_EQ(g_DiagState, 3);
    EXPECT_THAT(console.text(), HasSubstr("Finished 3 iterations"));

    driver = {.answer = {.TestResult = 3}};
    SetOptions(2, {{"TC", "0"}, {"OE", "1"}});
    EXPECT_EQ(CreateLoopbackThreadTest(port()), 41);
    EXPECT_EQ(driver.calls, 1);

    for (const auto& [name, value, status] : {std::tuple{"TI", "0", 48}, {"DS", "4096", 47}, {"LT", "0", 48}}) {
        SetOptions(2, {{name, value}});
        EXPECT_EQ(DiagnosticsLoopbackTest(port()), status) << name;
    }
    EXPECT_EQ(driver.calls, 1);
    EXPECT_THAT(console.lines(), testing::Contains("Test Increment value must be 1-65535!"));
}

TEST(LoopbackSupport, DependsOnChipTypeAndPattern) {
    for (const auto& [chip, type, pattern, status] : {std::tuple{0x2031, "2", "CRPAT", 48},
                                                      {0x2031, "2", "Random", 0},
                                                      {0x2532, "0", "CRPAT", 0},
                                                      {0x2281, "4", "CSPAT", 0},
                                                      {0x2281, "3", "Random", 48},
                                                      {0x8001, "3", "Random", 0},
                                                      {0x8021, "2", "Random", 48},
                                                      {0x2432, "5", "Random", 48}}) {
        SetOptions(2, {{"LT", type}, {"DP", pattern}});
        const SDMDevice device = harness::DeviceWithIds(chip);
        EXPECT_EQ(CheckSupportedLoopbackType(&device), status) << chip << " " << type;
    }
}

}  // namespace
}  // namespace mgapi
