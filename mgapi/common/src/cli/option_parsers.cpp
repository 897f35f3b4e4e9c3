/*
 * Checks name and value pairs for the diagnostics, echo, statistics, temperature and beacon
 * options, and turns a refusal into a status and a reason. Two shared routines carry most of the
 * work: one for tests, driven by a small record of what differs between commands, and one for
 * monitors, which takes its name and value checks as functions. In both, the name gives a row
 * number and the value is then judged for that row. Targets, data patterns and credit units go
 * straight into the shared option state, so a later pair can overwrite an earlier one.
 */
#include "mgapi/common/src/cli/option_parsers.hpp"

#include <algorithm>

#include "mgapi/common/src/cli/parse_error.hpp"
#include "mgapi/common/src/cna/dce_statistics.hpp"
#include "mgapi/common/src/diag/cable_beacon.hpp"
#include "mgapi/common/src/diag/els_echo.hpp"
#include "mgapi/common/src/diag/parameters.hpp"
#include "mgapi/common/src/monitor/options.hpp"
#include "mgapi/common/src/util/numbers.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

// Ceiling applied before the range check: 3000000 is tested as 2097512, and the row's own limits
// then accept or refuse it.
constexpr int32_t kLargestDiagnosticValue = 2097512;
constexpr int32_t kLargestCreditUnits = 15;
// Lengths of a full eight-byte pattern: 16 digits bare, or 23 with a separator between bytes (16 +
// 7). They only choose which refusal is reported.
constexpr size_t kBarePatternLength = 16;
constexpr size_t kSeparatedPatternLength = 23;
constexpr int kBeaconCommandRow = 0;
constexpr int kBeaconOn = 1;
constexpr int kBeaconOff = 2;

constexpr char kUnsupportedNameText[] = "Invalid/unsupported option!";

int Refuse(int status, std::string& message, std::string_view reason) {
    SetReason(message, reason);
    return ParseError(status);
}

// Takes the first flag that is set, in this order, so the flags must be in place before the pairs
// are parsed. With none set, the pair is checked as a loopback one.
int RequestedTest() {
    if (bLoopBackTest) return kDiagLoopback;
    if (bReadWriteBufferTest) return kDiagReadWriteBuffer;
    if (bFCPingTest) return kDiagFcPing;
    if (bCTPingTest) return kDiagCtPing;
    if (bCTFTRTest) return kDiagTraceRoute;
    return bEchoPingTest ? kDiagElsEcho : kDiagLoopback;
}

struct TestGrammar {
    int test;
    bool namesPattern;  ///< whether this pair gives the data pattern
    // Gives the row of a name, negative if unknown; the row is later handed to the value check.
    int (*checkName)(const char*);
    const char* badName;
    const char* badValue;
};

// Both roles write targetWWPortName, so the caller must use the address before it parses another
// target pair; the returned role is what tells an exclusion from a destination. An empty word and
// a malformed one get different statuses.
int ReadTestTarget(const std::string& wwpn, int role, std::string& message) {
    if (WWNatoi(wwpn, targetWWPortName.bytes) == kSuccess) return role;
    return Refuse(wwpn.empty() ? kInvalidTargetWwn : kInvalidWwn, message, kInvalidPortNameText);
}

bool IsTestValue(const TestGrammar& grammar, int index, const std::string& value) {
    std::string detail;
    // The pattern's own reason ends in `detail` and is dropped: the caller sees kDiagInvalidOption
    // with the grammar's badValue, not status 3 or 4.
    if (grammar.namesPattern) return ParseDataPattern(value, detail) == kSuccess;
    const int32_t number = std::min(CheckNumber(value), kLargestDiagnosticValue);
    return number >= 0 && ValidateDiagnosticsParamValue(index, number, &detail, grammar.test) == kSuccess;
}

int ParseTestPair(const TestGrammar& grammar, const std::string& name, const std::string& value, std::string& message) {
    // Target words are tried before the name table and return a nonzero role on success, which
    // keeps the caller from storing them as test parameters.
    if (IsOneOf(name, {"-exclude", "-ex"})) return ReadTestTarget(value, kPairExcludesTarget, message);
    if (IsOneOf(name, {"-wwn", "--PortName"})) return ReadTestTarget(value, kPairNamesDestination, message);
    if (IsOneOf(name, {"-fcid", "--FCId"})) {
        if (PortIDatoi(value, targetPortID) == kSuccess) return kPairNamesDestination;
        return Refuse(kInvalidPortId, message, kInvalidPortIdText);
    }
    const int index = grammar.checkName(name.c_str());
    // A pattern pair may have no row, because its value goes to ParseDataPattern, which does not
    // use the index.
    if (index < 0 && !grammar.namesPattern) return Refuse(kDiagInvalidOption, message, grammar.badName);
    return IsTestValue(grammar, index, value) ? kSuccess : Refuse(kDiagInvalidOption, message, grammar.badValue);
}

// Looks up the row by name, then lets checkValue judge the number for that row. An empty name or
// value is refused with the status alone and leaves `message` untouched.
template <typename CheckName, typename CheckValue>
int ParseMonitorPair(CheckName checkName, CheckValue checkValue, const std::string& name, const std::string& value,
                     std::string& message) {
    if (name.empty() || value.empty()) return ParseError(kMonitorInvalidOption);
    const int index = checkName(name.c_str());
    if (index < 0) return Refuse(kMonitorInvalidOption, message, kUnsupportedNameText);
    // Accepted with any value that is not empty, before CheckNumber could refuse a file name; the
    // name itself has already passed checkName.
    if (IsOneOf(name, {"LogToFile", "LF"})) return kSuccess;
    const int32_t number = CheckNumber(value);
    const int status = number < 0 ? kMonitorInvalidOption : checkValue(index, number, message);
    return status == kSuccess ? kSuccess : Refuse(status, message, kUnsupportedInputText);
}

// -1 for a command word that is not known.
int BeaconValue(int row, std::string_view value) {
    // Only the command row understands words: "on" gives 1 and "off" gives 2. The other rows take
    // the leading integer.
    if (row != kBeaconCommandRow) return LeadingInteger(value);
    if (IsOneOf(value, {"on", "1"})) return kBeaconOn;
    return IsOneOf(value, {"off", "2"}) ? kBeaconOff : kFailure;
}

}  // namespace

int ParseDataPattern(std::string_view pattern, std::string& message) {
    TcliDebug("ParseDataPattern: Pattern len = %d", static_cast<int>(pattern.size()));
    // Names go first because some, such as "55", are also hexadecimal digits. A match clears
    // bCustomPattern and leaves the bytes in CustomizedDataPattern as they were.
    if (IsOneOf(pattern, {"random", "RPAT", "CRPAT", "CJTPAT", "CSPAT", "00", "55", "5A", "A5", "AA", "FF"})) {
        bCustomPattern = 0;
        return kSuccess;
    }
    if (FillDataPattern(pattern, CustomizedDataPattern) == kSuccess) {
        bCustomPattern = 1;
        return kSuccess;
    }
    // A failing word of full length is called unrecognized; one of another length, say three
    // characters, is reported as bad hexadecimal.
    if (pattern.size() == kBarePatternLength || pattern.size() == kSeparatedPatternLength) {
        return Refuse(kPatternUnrecognized, message, "Unrecognized data pattern!");
    }
    return Refuse(kPatternNotHexadecimal, message,
                  support::Format("Invalid hexadecimal number (%s)!", std::string(pattern).c_str()));
}

int ParseDiagnosticsParameters(const std::string& name, const std::string& value, std::string& message) {
    return ParseTestPair({.test = RequestedTest(),
                          .namesPattern = IsOneOf(name, {"DP", "-P", "DataPattern", "--PayloadPattern"}),
                          .checkName = ValidateDiagnosticsParamName,
                          .badName = "Invalid diagnostics option (flag)!",
                          .badValue = "Invalid diagnostics option (value)!"},
                         name, value, message);
}

// The test is fixed here, so the flags that RequestedTest reads have no effect on this command.
int ParseDiagnosticsElsEchoPingParameters(const std::string& name, const std::string& value, std::string& message) {
    return ParseTestPair({.test = kDiagElsEcho,
                          .namesPattern = IsOneOf(name, {"-P", "--PayloadPattern"}),
                          .checkName = ValidateDiagnosticsElsEchoPingParamName,
                          .badName = kUnsupportedNameText,
                          .badValue = kUnsupportedInputText},
                         name, value, message);
}

// Parses into the shared node name and port id, and queues the destination only when both are
// valid. A bad port id still leaves the new node name behind.
int AddDiagnosticsElsEchoPingDestination(std::string_view wwn, std::string_view portId, uint32_t size,
                                         uint32_t interval, uint32_t count) {
    if (wwn.empty() || portId.empty()) return ParseError(kInvalidWwn, kInvalidPortNameText);
    if (WWNatoi(wwn, targetWWNodeName.bytes) != kSuccess) return ParseError(kInvalidWwn, kInvalidNodeNameText);
    if (PortIDatoi(portId, targetPortID) != kSuccess) return ParseError(kInvalidPortId, kInvalidPortIdText);
    return AddDiagnosticsElsEchoPingDestList(targetWWNodeName, targetPortID, static_cast<uint8_t>(interval), size,
                                             count);
}

int ParseHBAStatisticsParameters(const std::string& name, const std::string& value, std::string& message) {
    return ParseMonitorPair(ValidateHBAStatisticsParamName, ValidateHBAStatisticsParamValue, name, value, message);
}

int ParseCNAStatisticsParameters(const std::string& name, const std::string& value, std::string& message) {
    return ParseMonitorPair(ValidateCNAStatisticsParamName, ValidateCNAStatisticsParamValue, name, value, message);
}

int ParseHBAGetBoardTempParameters(const std::string& name, const std::string& value, std::string& message) {
    return ParseMonitorPair(ValidateGetTemperatureParamName, ValidateGetTemperatureParamValue, name, value, message);
}

int ParseSwPortBeaconParameters(const std::string& name, const std::string& value, std::string& message) {
    const int row = ValidateSwPortBeaconParamName(name.c_str());
    if (row < 0) return Refuse(kBeaconInvalidOption, message, kUnsupportedNameText);
    const int number = BeaconValue(row, value);
    // An unknown command word arrives as a negative number and must stop here, before the row's
    // own check sees it.
    if (number >= 0 && ValidateSwPortBeaconParamVal(row, number, &message) == kSuccess) return kSuccess;
    return Refuse(kBeaconInvalidOption, message, kUnsupportedInputText);
}

// `enable` need only be present; its text is not examined. Units of "15" are stored, while "0" and
// "16" are refused and leave g_BBCRSCN unchanged.
int CheckBBCRCmdInputs(std::string_view enable, std::string_view units) {
    const int32_t number = CheckNumber(units);
    if (enable.empty() || number < 1 || number > kLargestCreditUnits) return kFailure;
    g_BBCRSCN = static_cast<uint8_t>(number);
    return kSuccess;
}

uint8_t GetBBCRSCNSetting() { return g_BBCRSCN; }

// Resetting an empty optional does nothing, so this may be called with no record present, or
// twice.
void FreeBBCRUserSettingsData() { g_BBCRUserParams.reset(); }

void FreeLCBUserSettingsData() { g_LCBUserOptions.reset(); }

}  // namespace mgapi
