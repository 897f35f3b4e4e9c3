/*
 * Holds the one settings table that several monitors share, and checks values meant for it. A key
 * is turned into an index by a ParamName function, the index and the value go to the matching
 * ParamValue function, and storing is a separate call that checks no range. The table rows, the
 * row constants and the range arrays are joined by position alone, so they must change together.
 */
#include "mgapi/common/src/monitor/options.hpp"

#include "mgapi/core/status.hpp"
#include "support/constinit.hpp"

namespace mgapi {
namespace {

constexpr OptionRange kPolls{0, kMostPolls,
                             "Maximum number of iterations must be from 0-256. (0 to run until interrupted)!"};
// Accepts every uint32_t. It holds the place of LogToFile, a text option, so that the ranges after
// it keep their index.
constexpr OptionRange kAnything{0, UINT32_MAX, ""};

// DeviceFilter is row 5 of the table but entry 3 of kStatisticsRanges, so its index is translated.
// LowAlarm, which is row 3, cannot be mistaken for it, as the statistics lookup stops after row 2.
constexpr int kDeviceFilterCheck = 3;
constexpr OptionRange kStatisticsRanges[] = {
    kPolls,
    {5, 30, "Polling Rate interval must be 5-30 (Seconds)!"},
    kAnything,
    {0, 1, "Device filter option must be 0 or 1!"},
};
constexpr OptionRange kTemperatureRanges[] = {
    kPolls,
    {5, 300, "Polling Rate must be in the range 5-300 (Seconds)!"},
    kAnything,
    {0, 5, "Minimum Threshold must be in the range 0-5!"},
    {1, 100, "Maximum Threshold must be in the range 1-100!"},
};

constexpr OptionTable DefaultsWithAlarms(const char* low, const char* high) {
    return {kLongestMonitorOption,
            {
                {"AP", "AutoPoll", "10"},
                {"SR", "SetRate", "10"},
                {"LF", "LogToFile", "N/A"},
                {"LO", "LowAlarm", low},
                {"HI", "HiAlarm", high},
                {"DF", "DeviceFilter", "0"},
            }};
}

}  // namespace

CVFC_CONSTINIT_TEXT OptionTable UserHBAStatTable = DefaultsWithAlarms("5", "100");

void ResetDefaultUserStatSettings() { UserHBAStatTable = DefaultsWithAlarms("10", "120"); }

void AddUserDataForHBAStatistics(const char* key, const char* value, int32_t size) {
    // A negative size would turn into a huge size_t and admit every row, so the sign is tested
    // first.
    if (size > 0 && OptionIndex(UserHBAStatTable, key, size) >= 0) StoreOption(UserHBAStatTable, key, value);
}

int GetStatisticsUserConfig(const char* key, std::string* value) {
    return value ? OptionNumber(UserHBAStatTable, key, value, kHiAlarm + 1) : OptionTable::kNotFound;
}

int ValidateHBAStatisticsParamName(const char* key) {
    if (UserHBAStatTable.indexOf(key) == int{kDeviceFilter}) return kDeviceFilterCheck;
    return OptionIndex(UserHBAStatTable, key, kLogToFile + 1);
}

int ValidateHBAStatisticsParamValue(uint32_t index, uint32_t value, std::string& message) {
    // An index of -1 from the name lookup arrives as 4294967295 and is refused, with `message`
    // left unchanged.
    return IsInRange(kStatisticsRanges, index, value, message) ? kSuccess : kMonitorInvalidOption;
}

int ValidateGetTemperatureParamName(const char* key) { return OptionIndex(UserHBAStatTable, key, kHiAlarm + 1); }

int ValidateGetTemperatureParamValue(uint32_t index, uint32_t value, std::string& message) {
    return IsInRange(kTemperatureRanges, index, value, message) ? kSuccess : kTemperatureInvalidOption;
}

void PrintUserDataForHBAStatistics() { PrintOptions("Statistics Settings", UserHBAStatTable, kLogToFile + 1); }
void PrintUserDataForThermalTempSettings() { PrintOptions("Monitor HBA Temperature", UserHBAStatTable, kHiAlarm + 1); }
void PrintUserDataForBBCredit() { PrintOptions("HBA BBCR Stats", UserHBAStatTable, kSetRate + 1); }
void PrintCurSettingsForMotitorCongestion() {
    PrintOptions("Congestion Monitor Settings", UserHBAStatTable, kLogToFile + 1);
}

bool IsInRange(std::span<const OptionRange> ranges, uint32_t index, uint32_t value, std::string& message,
               const char* unknownIndex) {
    if (index >= ranges.size()) {
        if (unknownIndex) message = unknownIndex;
        return false;
    }
    // Both bounds belong to the range: for statistics a SetRate of 5 passes, while 4 gets the
    // complaint.
    if (value >= ranges[index].lowest && value <= ranges[index].highest) return true;
    message = ranges[index].complaint;
    return false;
}

}  // namespace mgapi
