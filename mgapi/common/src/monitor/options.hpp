// The options of the statistics, temperature, credit and congestion monitors. Keys are names or aliases in any case.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "mgapi/common/src/monitor/monitor_loop.hpp"

namespace mgapi {

// The rows after those of MonitorOption.
inline constexpr uint32_t kLowAlarm = 3;
inline constexpr uint32_t kHiAlarm = 4;
inline constexpr uint32_t kDeviceFilter = 5;

extern OptionTable UserHBAStatTable;

/// Stores the value when the key names one of the first `size` rows.
void AddUserDataForHBAStatistics(const char* key, const char* value, int32_t size);
/// The value as a number, and as text in `value`; -1 for an unknown key, DeviceFilter or a null `value`.
int GetStatisticsUserConfig(const char* key, std::string* value);
void ResetDefaultUserStatSettings();

/// The index by which the value is checked: AutoPoll, SetRate, LogToFile, DeviceFilter; else -1.
int ValidateHBAStatisticsParamName(const char* key);
/// Returns 0, or kMonitorInvalidOption with the reason in `message` (none for an unknown index).
int ValidateHBAStatisticsParamValue(uint32_t index, uint32_t value, std::string& message);

/// The same for AutoPoll, SetRate, LogToFile, LowAlarm and HiAlarm, with kTemperatureInvalidOption.
int ValidateGetTemperatureParamName(const char* key);
int ValidateGetTemperatureParamValue(uint32_t index, uint32_t value, std::string& message);

// Each prints the rows that its monitor reads.
void PrintUserDataForHBAStatistics();
void PrintUserDataForThermalTempSettings();
void PrintUserDataForBBCredit();
void PrintCurSettingsForMotitorCongestion();

/// The values that an option accepts, and what the user is told about any other.
struct OptionRange {
    uint32_t lowest;
    uint32_t highest;
    const char* complaint;
};

/// Whether the range of that index holds the value. A refusal sets `message`, for an unknown index only when
/// `unknownIndex` is given.
bool IsInRange(std::span<const OptionRange> ranges, uint32_t index, uint32_t value, std::string& message,
               const char* unknownIndex = nullptr);

}  // namespace mgapi
