/*
 * Turns the options of a diagnostic test, kept as text, into the settings record that the test
 * runs with. There are two tables, a main one and one for the echo test, and bEchoPingTest picks
 * the one that is reset, filled and logged. The calls build on each other: reset the table, map an
 * option's name to an index, check the value for that index, store it, then convert the table to
 * settings. Storing does no checking, so validation has to come first. Both tables keep the row
 * order of DiagOption, on which access by row depends.
 */
#include "mgapi/common/src/diag/parameters.hpp"

#include <algorithm>
#include <cctype>

#include "mgapi/common/src/diag/patterns.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/numbers.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/constinit.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::EqualsIgnoringCase;

constexpr size_t kMaxValueLength = 19;

constexpr int kMaxDataSize = 2097512;
constexpr int kMaxEchoDataSize = 2048;
constexpr int kSize64K = 65536;

/// The loopback types as the option table shows them, by number.
constexpr const char* kLoopbackTypeTexts[] = {"0", "1", "2", "3", "4", "5"};
// MainDefaults uses the loopback type as the index into these texts, so the types must start at 0
// and have one text each up to kLoopbackMaxIo.
static_assert(kLoopback10Bit == 0 && std::size(kLoopbackTypeTexts) == kLoopbackMaxIo + 1);

// `mode` is read in two ways, as a DiagMode for the data size and as a LoopbackType for the last
// row. Mode 0 thus gives size 512 and type 0, mode 2 gives size 8 and type 2, and a mode outside 0
// to 5 falls back to type 2.
constexpr OptionTable MainDefaults(int mode) {
    const bool namesAType = mode >= static_cast<int>(kLoopback10Bit) && mode <= static_cast<int>(kLoopbackMaxIo);
    return {kMaxValueLength,
            {{"DP", "DataPattern", "Random"},
             {"DS", "DataSize", mode == kDiagLoopback ? "512" : "8"},
             {"TC", "TestCount", "10"},
             {"TI", "TestIncrement", "1"},
             {"OE", "OnError", "0"},
             {"LT", "LoopbackType", namesAType ? kLoopbackTypeTexts[mode] : "2"}}};
}

// The rows stand in the same order as in MainDefaults, because TakeRunOptions reads either table
// by the same row numbers. Type 6 is kLoopbackEchoPing.
constexpr OptionTable EchoDefaults() {
    return {kMaxValueLength,
            {{"-P", "--PayloadPattern", "RPAT"},
             {"-L", "--PayloadSize", "8"},
             {"-C", "--Count", "1"},
             {"-I", "--Interval", "1"},
             {"-E", "--Error", "0"},
             {"-T", "--Type", "6"}}};
}

OptionTable& ActiveTable() { return bEchoPingTest ? UserDiagnosticsElsEchoParam : UserDiagnosticsParam; }

bool ParsesPingOptions() { return bFCPingTest || bCTPingTest || bCTFTRTest; }

// ---- Values. Each check gives the reason for a refusal, or null.

template <size_t Count>
bool IsOneOf(uint32_t value, const uint32_t (&values)[Count]) {
    return std::ranges::find(values, value) != std::end(values);
}

const char* Unless(bool valid, const char* reason) { return valid ? nullptr : reason; }

// Sizes are matched against lists, not ranges, so 100 is refused although it lies between 64 and
// 128. The echo test takes 8 to 2048, the target tests 8 to 128, and loopback adds the larger
// sizes. Both 65535 and 65536 pass for loopback; DataSizeFor later picks the one that suits the
// chip.
const char* CheckDataSize(uint32_t size, int mode) {
    constexpr uint32_t kTargetSizes[] = {8, 16, 32, 64, 128};
    constexpr uint32_t kFrameSizes[] = {256, 512, 1024, 2048};
    constexpr uint32_t kLoopbackSizes[] = {4096, 8192, 16384, 32768, 65535, 65536};
    constexpr uint32_t kExtendedSizes[] = {131072, 262144, 524287, 1048576, kMaxDataSize};
    const bool fitsAFrame = IsOneOf(size, kTargetSizes) || IsOneOf(size, kFrameSizes);
    if (mode == kDiagElsEcho) return Unless(fitsAFrame, "Data Size value must be 256,512,1024 or 2048 bytes!");
    if (mode != kDiagLoopback) {
        return Unless(IsOneOf(size, kTargetSizes), "Data Size value must be 8,16,32,64 or 128 bytes!");
    }
    // Here any nonzero preference value opens the extended sizes.
    const bool extended = TCLIPreferenceGetKeyValue("node.hba.diagnostics.extended.enable") != 0;
    return Unless(fitsAFrame || IsOneOf(size, kLoopbackSizes) || (extended && IsOneOf(size, kExtendedSizes)),
                  "Data Size value must be 8,16,32,64,128,256,512,1024,2048,4096,8192,16384,32768 or 65535 bytes!");
}

// Both limits are inclusive and there is no lower one: a count of 0 is accepted and means a
// continuous run. The menu has its own wording for a refused count.
struct Limits {
    uint32_t count;
    const char* countTextInMenu;
    const char* countText;
    uint32_t increment;
    const char* incrementText;
};

constexpr Limits kLoopbackLimits{65535, "Test count value must be from 1 to 65535!",
                                 "Test Count value must be 0-65535!", 65535, kLoopbackIncrementText};
constexpr Limits kEchoLimits{1000, "Test count value must be from 1 to 10000!", "Count value must be from 0 to 10000!",
                             60, "Wait Interval value must be from 1 to 60!"};
constexpr Limits kTargetLimits{10000, "Test count value must be from 1 to 10000!",
                               "Test count value must be from 0 to 10000!", 10000, kTargetIncrementText};

// The argument is unsigned, so a negative type becomes a huge number and is refused. Types 0 to 4
// always pass, and 5 needs its preference.
bool IsLoopbackType(uint32_t type) {
    return type < kLoopbackMaxIo ||
           (type == kLoopbackMaxIo && TCLIPreferenceGetKeyValue("node.hba.diagnostics.maxio.enable") != 0);
}

const char* CheckValue(int row, uint32_t value, int mode) {
    const Limits& limits = mode == kDiagLoopback ? kLoopbackLimits : mode == kDiagElsEcho ? kEchoLimits : kTargetLimits;
    switch (row) {
        case kOptionPattern:
            // The value is one character of the pattern, not the pattern's number: 'A' arrives as
            // 65 and passes. The range test must come first, since isxdigit is undefined for
            // values that do not fit an unsigned char.
            return Unless(value <= INT8_MAX && std::isxdigit(static_cast<int>(value)) != 0,
                          "Data Pattern value must be in hex!");
        case kOptionSize: return CheckDataSize(value, mode);
        case kOptionCount: return Unless(value <= limits.count, bMenu ? limits.countTextInMenu : limits.countText);
        case kOptionIncrement: return Unless(value <= limits.increment, limits.incrementText);
        case kOptionOnError:
            return Unless(value <= MGAPI_ON_ERROR_LOOP, "Error value must be 0 (Ignore), 1 (Stop) or 2 (Loop)!");
        // Reached by the type row, which ValidateDiagnosticsParamValue has checked before, and by
        // the index one past the last row.
        default: return nullptr;
    }
}

// The names only say which rows are meant; the numbers come from the main table. `firstRow` is
// added to each index to make up for the ping tests, which count from the test count on.
int CompareCountToIncrement(const char* first, const char* second, int firstRow) {
    const auto rowOf = [&](const char* name) {
        // An unknown name comes as -1 and is treated as index 0 before `firstRow` is added. The
        // upper bound keeps the sum within the table's rows.
        return std::min<int>(std::max(ValidateDiagnosticsParamName(name), 0) + firstRow, kOptionType);
    };
    if (rowOf(first) != kOptionCount) return kCompareInvalid;
    const int count = UserDiagnosticsParam[kOptionCount].number();
    // A count of 0 runs without end, so there is nothing to compare, and the second name and the
    // increment are not looked at.
    if (count == 0) return kSuccess;
    if (rowOf(second) != kOptionIncrement) return kCompareNoIncrementRow;
    const int increment = UserDiagnosticsParam[kOptionIncrement].number();
    if (increment == 0) return kCompareInvalid;
    // A count of 10 with an increment of 20 is too small, while 20 with 20 passes.
    return count < increment ? kCompareCountTooSmall : kSuccess;
}

// ---- Conversion

void TakePattern(std::string_view word, sDiagnosticsParameter& parameters) {
    // The named patterns are tried before bCustomPattern, so a stored "Random" or "CRPAT" wins
    // even while a custom pattern is set. For these words acTestPattern is left as it was. Only
    // "Random" touches g_bGenerateRandom; the other branches do not clear it.
    if (EqualsIgnoringCase(word, "Random")) {
        parameters.iPatternType = MGAPI_PATTERN_RANDOM;
        g_bGenerateRandom = 1;
    } else if (const auto fixed = FixedPatternType(word)) {
        parameters.iPatternType = *fixed;
    } else if (bCustomPattern) {
        parameters.iPatternType = MGAPI_PATTERN_CUSTOM;
        support::CopyBytes(parameters.acTestPattern, CustomizedDataPattern);
        TcliDebug("Customized Data Pattern:%s", WwnTextLower(parameters.acTestPattern).c_str());
    } else {
        constexpr size_t kDigitsOfAByte = 2;
        uint8_t byte = 0;
        // At most two digits are used, so of "5AF" only "5A" counts. The single byte then fills
        // the whole test pattern.
        BuildHexStr(word, byte, static_cast<int>(std::min(word.size(), kDigitsOfAByte)));
        parameters.iPatternType = MGAPI_PATTERN_HEX;
        std::ranges::fill(parameters.acTestPattern, byte);
        TcliDebug("Data Pattern:%s", WwnTextLower(parameters.acTestPattern).c_str());
    }
}

// The target tests are capped first, so a size of 512 becomes 128. Otherwise 65536 becomes 65535,
// except on the two chips that take the full 64K, where 65535 becomes 65536.
int DataSizeFor(int size, int mode, ChipType chip) {
    if (mode == kDiagReadWriteBuffer || mode == kDiagFcPing) return std::min(size, kMaxTargetDataSize);
    const bool takes64K = chip == kChipK4K || chip == kChipSteppe;
    if (size == kSize64K && !takes64K) {
        // The size changes inside the argument of the log call, here and in the branch below.
        // Removing the call, or compiling it out, would remove the adjustment too.
        TcliDebug("CopyUserDiagnosticsDataToDiagTable: Adjusted data size (FCoE) = %d", --size);
    } else if (size == kSize64K - 1 && takes64K) {
        TcliDebug("CopyUserDiagnosticsDataToDiagTable: Adjusted data size (K4K)= %d", ++size);
    }
    return std::min(size, kMaxDataSize);
}

void TakeRunOptions(const SDMDevice* device, const OptionTable& table, sDiagnosticsParameter& parameters) {
    if (device) parameters.iAdapterNumber = static_cast<int32_t>(device->DeviceNumber);
    parameters.iNumberOfTest = table[kOptionCount].number();
    parameters.iSeconds = table[kOptionIncrement].number();
    parameters.iStopOnError = table[kOptionOnError].number();
    parameters.iLoopBackType = static_cast<uint32_t>(table[kOptionType].number());
    // The flag is set but never cleared here, so the settings must come in zeroed, as the loopback
    // worker passes them. A record reused from a continuous run would stay continuous.
    if (parameters.iNumberOfTest == 0) parameters.iTestContinuous = 1;
}

}  // namespace

// Until the first reset the main table holds the defaults for mode 2: external loopback, but a
// data size of 8, since 512 belongs to mode 0.
CVFC_CONSTINIT_TEXT OptionTable UserDiagnosticsParam = MainDefaults(kLoopbackExternal);
CVFC_CONSTINIT_TEXT OptionTable UserDiagnosticsElsEchoParam = EchoDefaults();

std::optional<int32_t> FixedPatternType(std::string_view word) {
    // Each type listed here needs a name in FixedPatternName, because the name goes straight into
    // the comparison and a null must not get there. Case does not matter, so "crpat" is found too.
    for (const int32_t type : {MGAPI_PATTERN_CRPAT, MGAPI_PATTERN_CJTPAT, MGAPI_PATTERN_CSPAT}) {
        if (EqualsIgnoringCase(word, FixedPatternName(type))) return type;
    }
    return std::nullopt;
}

const char* FixedPatternName(int32_t type) {
    switch (type) {
        case MGAPI_PATTERN_CRPAT: return "CRPAT";
        case MGAPI_PATTERN_CJTPAT: return "CJTPAT";
        case MGAPI_PATTERN_CSPAT: return "CSPAT";
        default: return nullptr;
    }
}

void InitializeUserDiagnosticsTable(int mode) {
    // The flag has to be set before ActiveTable is called, or the defaults would go to the wrong
    // table. Once it is set, `mode` no longer matters and later calls reset the echo table.
    if (mode == kDiagElsEcho) bEchoPingTest = 1;
    ActiveTable() = bEchoPingTest ? EchoDefaults() : MainDefaults(mode);
}

void AddUserDiagnosticsData(const char* name, std::string_view value) { ActiveTable().store(name, value); }

void PrintUserDiagnosticsData() {
    TcliDebug("PrintUserDiagnosticsData:");
    for (const OptionRow& row : ActiveTable()) {
        TcliDebug("%s (%s): %s", row.ParamName.get(), row.ParamAlias.get(), row.ParamValue.c_str());
    }
    TcliDebug("PrintUserDiagnosticsData: exit");
}

// In the ping tests rows 2 to 4 become indexes 0 to 2: "TC" gives 0 and "OE" gives 2, while "DP"
// and "LT" are not found. The ping flags take precedence over bEchoPingTest.
int ValidateDiagnosticsParamName(const char* name) {
    const int row = UserDiagnosticsParam.indexOf(name);
    if (ParsesPingOptions()) {
        return row >= kOptionCount && row <= kOptionOnError ? row - kOptionCount : OptionTable::kNotFound;
    }
    return bEchoPingTest ? ValidateDiagnosticsElsEchoPingParamName(name) : row;
}

int ValidateDiagnosticsElsEchoPingParamName(const char* name) {
    if (!name || EqualsIgnoringCase(name, UserDiagnosticsElsEchoParam[kOptionType].ParamName.view())) {
        return OptionTable::kNotFound;
    }
    return EqualsIgnoringCase(name, "--Echo") ? kOptionType : UserDiagnosticsElsEchoParam.indexOf(name);
}

// The mode, not the ping flags, decides here how `index` is counted. It must therefore agree with
// the flags that were set when ValidateDiagnosticsParamName made the index, or another row's rule
// is applied.
int ValidateDiagnosticsParamValue(int index, int value, std::string* message, int mode) {
    constexpr int kUncheckedIndex = kOptionType + 1;
    TcliDebug("ValidateDiagnosticsParamValue: pAlias=%d, pValue=%d, dMode=%d\n", index, value, mode);
    if (!message) return kDiagInvalidOption;

    const bool isPing = mode >= kDiagFcPing && mode <= kDiagTraceRoute;
    // Outside the ping tests the index may be one past the last row. Such a value passes
    // CheckValue unchecked and gives success.
    if (index < 0 || index > (isPing ? kOptionOnError - kOptionCount : kUncheckedIndex)) {
        *message = "Invalid diagnostics option (value)!";
        return kInvalidSetting;
    }
    const int row = isPing ? index + kOptionCount : index;
    if (row == kOptionType && !IsLoopbackType(static_cast<uint32_t>(value))) {
        *message = support::Format("Invalid diagnostics loopback type (%d)!", value);
        return kDiagInvalidOption;
    }
    // The cast lets the upper limits catch negative numbers as well: -1 becomes 4294967295 and
    // exceeds each of them.
    const char* reason = CheckValue(row, static_cast<uint32_t>(value), mode);
    if (!reason) return kSuccess;
    *message = reason;
    return kDiagInvalidOption;
}

int CompareUserDiagParamValue(const char* first, const char* second) {
    // Under a ping test "TC" has index 0, and adding kOptionCount brings it back to row 2.
    return CompareCountToIncrement(first, second, ParsesPingOptions() ? kOptionCount : kOptionPattern);
}

int CompareUserFCPingParamValue(const char* first, const char* second) {
    return CompareCountToIncrement(first, second, kOptionPattern);
}

int GetUserDiagParamValue(const char* name) {
    return UserDiagnosticsParam.numberAt(ValidateDiagnosticsParamName(name), name);
}

int GetUserDiagParamValueStr(const char* alias, std::string& value) {
    return UserDiagnosticsParam.textAt(ValidateDiagnosticsParamName(alias), alias, value);
}

// Reads the main table even while bEchoPingTest is set; the echo table has its own conversion
// below.
void CopyUserDiagnosticsDataToDiagTable(const SDMDevice* device, sDiagnosticsParameter& parameters, int mode) {
    const OptionTable& table = UserDiagnosticsParam;
    TcliDebug("Updating Diagnostics Parameter ***");
    TcliDebug("CopyUserDiagnosticsDataToDiagTable: TC==%d", table[kOptionCount].number());
    TakePattern(table[kOptionPattern].ParamValue, parameters);
    // Without a device the size is fitted as for kChip2532, which turns 65536 into 65535.
    parameters.iReserved = DataSizeFor(table[kOptionSize].number(), mode, device ? CoreGetHCPType(device) : kChip2532);
    TakeRunOptions(device, table, parameters);
    TcliDebug("CopyUserDiagnosticsDataToDiagTable: LT=%d\n", parameters.iLoopBackType);
    if (parameters.iLoopBackType == kLoopbackMaxIo) {
        parameters.iReserved2 = 1;
        TcliDebug("Data Integrity Check=%d", parameters.iReserved2);
    }
    TcliDebug("CopyUserDiagnosticsDataToDiagTable: Loopback type=%d", parameters.iLoopBackType);
    TcliDebug("End Updating Diagnostics Parameters ***");
}

void UpdateElsEchoTestParameters(const SDMDevice* device, sDiagnosticsParameter& parameters) {
    const OptionTable& table = UserDiagnosticsElsEchoParam;
    // Only the cap of 2048 applies; the 64K adjustment by chip has no part in an echo.
    parameters.iReserved = std::min(table[kOptionSize].number(), kMaxEchoDataSize);
    TakeRunOptions(device, table, parameters);
    if (parameters.iLoopBackType == kLoopbackEchoPing) parameters.iReserved2 = 1;
    const std::string_view word = table[kOptionPattern].ParamValue;
    // "RPAT" is the echo table's word for a random pattern. TakePattern does not know it and would
    // go on to treat it as custom or hex.
    TakePattern(EqualsIgnoringCase(word, "RPAT") ? "Random" : word, parameters);
}

int64_t RoundsOf(const sDiagnosticsParameter& parameters) {
    // Rounds up, so that a remainder gets a round of its own: 10 iterations by 3 give (10 + 3 - 1)
    // / 3 = 4 rounds. The sum is made in 64 bits because a large count plus the increment could
    // overflow an int.
    return (int64_t{parameters.iNumberOfTest} + parameters.iSeconds - 1) / parameters.iSeconds;
}

}  // namespace mgapi
