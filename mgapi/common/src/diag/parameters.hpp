// The settings of a diagnostic test, and the option tables from which the older front end makes them.
#pragma once

#include <mgapi/diagnostics.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "mgapi/common/src/util/option_table.hpp"

namespace mgapi {

struct SDMDevice;

using sDiagnosticsParameter = MGAPI_DiagnosticsParameter;

/// Which test a routine works for.
enum DiagMode : int {
    kDiagLoopback = 0,
    kDiagReadWriteBuffer = 1,
    kDiagFcPing = 2,
    kDiagCtPing = 3,
    kDiagTraceRoute = 4,
    kDiagMaxIo = 5,
    kDiagElsEcho = 6,
};

/// Values of iLoopBackType.
enum LoopbackType : uint32_t {
    kLoopback10Bit = 0,
    kLoopback1Bit = 1,
    kLoopbackExternal = 2,
    kLoopbackFabricEcho = 3,
    kLoopbackInternal = 4,
    kLoopbackMaxIo = 5,
    kLoopbackEchoPing = 6,
};

/// Beside the MGAPI_PATTERN_ values of iPatternType: acTestPattern stays as it is.
inline constexpr int32_t kPatternUnchanged = 6;

/// Beside the SD_CONNECTION_ values of uPortConnectionMode.
inline constexpr uint8_t kConnectionUnknown = 3;

/// The iterations of a test that has no count.
inline constexpr int kDefaultIterations = 100;

/// The most data that a test of a target moves.
inline constexpr int kMaxTargetDataSize = 128;

// The refusals of a test increment.
inline constexpr const char* kLoopbackIncrementText = "Test Increment value must be 1-65535!";
inline constexpr const char* kTargetIncrementText = "Test increment value must be from 1 to 10000!";

/// The compliance patterns CRPAT, CJTPAT and CSPAT, from name to type and back. Nothing for any other.
std::optional<int32_t> FixedPatternType(std::string_view word);
const char* FixedPatternName(int32_t type);

// ---- The option tables

/// The rows of both tables.
enum DiagOption : int { kOptionPattern, kOptionSize, kOptionCount, kOptionIncrement, kOptionOnError, kOptionType };

extern OptionTable UserDiagnosticsParam;
extern OptionTable UserDiagnosticsElsEchoParam;

// These three work on the echo table while bEchoPingTest is set, else on the main one.

/// Resets the table. `mode` is the default loopback type; kDiagElsEcho sets bEchoPingTest, for good.
void InitializeUserDiagnosticsTable(int mode);
/// Stores at most 19 characters, unchecked.
void AddUserDiagnosticsData(const char* name, std::string_view value);
void PrintUserDiagnosticsData();

/// The option's index, or -1. The ping and trace-route tests count from the test count on.
int ValidateDiagnosticsParamName(const char* name);
/// The option's row in the echo table, or -1. The last row is "--Echo" here, and "--Type" in the table.
int ValidateDiagnosticsElsEchoPingParamName(const char* name);

/// `index` comes from ValidateDiagnosticsParamName. Returns 0; else kDiagInvalidOption, or kInvalidSetting for an
/// unknown index, with the reason in `message`.
int ValidateDiagnosticsParamValue(int index, int value, std::string* message, int mode);

/// Results of the two comparisons below, beside 0.
inline constexpr int kCompareNoIncrementRow = -1;
inline constexpr int kCompareInvalid = 1;  ///< the first name is not the count's, or the increment is 0
inline constexpr int kCompareCountTooSmall = 2;

/// Checks the test count against the test increment.
int CompareUserDiagParamValue(const char* first, const char* second);
/// The same, without allowing for the way the ping tests count their options.
int CompareUserFCPingParamValue(const char* first, const char* second);

/// The main table's number, or -1.
int GetUserDiagParamValue(const char* name);
/// Its text, by alias only. Returns the length, or -1.
int GetUserDiagParamValueStr(const char* alias, std::string& value);

// ---- From a table to the settings; the device may be null

void CopyUserDiagnosticsDataToDiagTable(const SDMDevice* device, sDiagnosticsParameter& parameters, int mode);
void UpdateElsEchoTestParameters(const SDMDevice* device, sDiagnosticsParameter& parameters);

/// How many rounds of `iSeconds` iterations a counted run takes. The increment must be positive.
int64_t RoundsOf(const sDiagnosticsParameter& parameters);

}  // namespace mgapi
