/*
 * Pins down how typed diagnostics options become test parameters: the defaults, the fitting of
 * sizes to chip and mode, and the checks of values and names. The option table and the flag that
 * steers name parsing are global, so tests set them with SetOptions or
 * InitializeUserDiagnosticsTable before they look at the table or at what is derived from it.
 */
#include "tests/mgapi/diag/fixture.hpp"

namespace mgapi {
namespace {

TEST_F(Diagnostics, DefaultsComeFromTheOptionTable) {
    const MGAPI_DiagnosticsParameter test = MGAPI_ResetToDefaultSettings(api(), 0);
    EXPECT_EQ(std::tuple(test.iNumberOfTest, test.iSeconds, test.iReserved, test.iLoopBackType),
              std::tuple(10, 1, 8, 3U));
}

TEST(DiagnosticOptions, AreConvertedForTheChipAndTheTest) {
    // The size depends on chip and mode: 65535 grows to 65536 on 0x8021, while 65536 shrinks to
    // 65535 on 0x8001. On 0x2281 the same 3000000 is cut to 128 in mode 1 and to 2097512 in mode
    // 0.
    for (const auto& [chip, mode, typed, size] : {std::tuple{0x8021, 0, "65535", 65536},
                                                  {0x8001, 0, "65536", 65535},
                                                  {0x2281, 1, "3000000", 128},
                                                  {0x2281, 0, "3000000", 2097512}}) {
        // A count of 0 comes out as iTestContinuous 1, and of A5FF just the first byte fills the
        // pattern.
        SetOptions(2, {{"datasize", typed}, {"dp", "A5FF"}, {"TC", "0"}});
        const SDMDevice device = harness::DeviceWithIds(chip);
        sDiagnosticsParameter test{};
        CopyUserDiagnosticsDataToDiagTable(&device, test, mode);
        EXPECT_EQ(std::tuple(test.iReserved, test.iPatternType, test.iTestContinuous), std::tuple(size, 5, 1));
        EXPECT_THAT(test.acTestPattern, testing::Each(0xA5));
    }
}

TEST(DiagnosticOptions, FreshDefaultsNameTheTypeAndSizeOfTheirMode) {
    const struct {
        int mode;
        const char *size, *type;
    } cases[] = {{kDiagLoopback, "512", "0"}, {1, "8", "1"}, {kDiagMaxIo, "8", "5"}, {7, "8", "2"}, {-1, "8", "2"}};
    for (const auto& c : cases) {
        // Leaves a type of 9 behind, so that an initialization which kept the old type would show
        // up.
        AddUserDiagnosticsData("LT", "9");
        InitializeUserDiagnosticsTable(c.mode);
        EXPECT_EQ(UserDiagnosticsParam[kOptionSize].ParamValue, c.size) << c.mode;
        EXPECT_EQ(UserDiagnosticsParam[kOptionType].ParamValue, c.type) << c.mode;
    }
}

TEST(DiagnosticOptions, ValuesAreCheckedByMode) {
    // An index changes its meaning with the mode: index 2 is a count in mode 6, a test count in
    // mode 0 and an error value in mode 3.
    const struct {
        int mode, index, value, status;
        const char* reason;
    } cases[] = {
        {0, 1, 65536, 0, ""},
        {0, 1, 131072, 48, "32768 or 65535 bytes!"},
        {1, 1, 256, 48, "8,16,32,64 or 128 bytes!"},
        {6, 2, 1001, 48, "Count value must be from 0 to 10000!"},
        {6, 3, 61, 48, "Wait Interval value must be from 1 to 60!"},
        {0, 2, -1, 48, "Test Count value must be 0-65535!"},
        {0, 5, 5, 48, "Invalid diagnostics loopback type (5)!"},
        {3, 0, 10000, 0, ""},
        {3, 2, 3, 48, "Error value must be"},
        {3, 3, 0, 60, "Invalid diagnostics option (value)!"},
    };
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_EQ(ValidateDiagnosticsParamValue(c.index, c.value, &reason, c.mode), c.status) << c.reason;
        EXPECT_THAT(reason, HasSubstr(c.reason));
    }
}

TEST(DiagnosticOptions, NamesDependOnTheTestBeingParsed) {
    SetOptions(1, {{"TC", "5"}, {"TI", "10"}});
    EXPECT_EQ(CompareUserDiagParamValue("TC", "TI"), 2);
    // Name parsing depends on this global, so it goes back to 0 before the names of another mode
    // are checked.
    bCTPingTest = 1;
    EXPECT_EQ(ValidateDiagnosticsParamName("onerror"), 2);
    EXPECT_EQ(ValidateDiagnosticsParamName("DS"), -1);
    EXPECT_EQ(CompareUserDiagParamValue("TC", "TI"), 2);
    bCTPingTest = 0;

    InitializeUserDiagnosticsTable(6);
    InitializeUserDiagnosticsTable(2);
    EXPECT_EQ(UserDiagnosticsParam[kOptionCount].ParamValue, "5");
    EXPECT_EQ(ValidateDiagnosticsParamName("--Type"), -1);
    EXPECT_EQ(ValidateDiagnosticsParamName("--Echo"), 5);
}

}  // namespace
}  // namespace mgapi
