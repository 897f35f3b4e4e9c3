// What the older front end's monitors share: the polling loop, its options, its log files and its XML frame.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "mgapi/common/src/util/option_table.hpp"
#include "mgapi/common/src/util/worker_thread.hpp"
#include "support/clock.hpp"
#include "support/file.hpp"

namespace mgapi {

struct SDMDevice;

// ---- The loop

/// The rows with which a monitor's option table begins.
enum MonitorOption : uint32_t { kAutoPoll = 0, kSetRate = 1, kLogToFile = 2 };
inline constexpr size_t kLongestMonitorOption = 259;

inline constexpr int kUntilStopped = 0;
inline constexpr int kMostPolls = 256;

struct Schedule {
    int polls;  ///< or kUntilStopped
    int seconds;
};

/// AutoPoll and SetRate, with the defaults in place of negative values.
Schedule ScheduleOf(const OptionTable& options, int defaultSeconds = 5);

/// The number of the row that the key names, when that is one of the first `rows`; else -1.
int OptionIndex(const OptionTable& options, const char* key, size_t rows = SIZE_MAX);

/// That row's value as a number, and as text unless `text` is null; -1 without one.
int OptionNumber(const OptionTable& options, const char* key, std::string* text = nullptr, size_t rows = SIZE_MAX);

/// Returns 0, or -1 for an unknown key or a null argument.
int StoreOption(OptionTable& options, const char* key, const char* value);

/// Prints the title between two rules, then the first `rows` rows.
void PrintOptions(const char* title, const OptionTable& options, size_t rows = SIZE_MAX);

/// After which polls a counted run pauses. An endless run pauses after each.
enum class Pause { AfterEachOfSeveral, AfterAllButFirst, BetweenPolls };

struct Key {
    unsigned char code;
    bool aborts;
};

struct Monitor {
    const char* name;
    const char* summaryPrefix = "";  ///< of the last log line
    support::StopSignal& stop;
    Schedule schedule;
    Pause pause;
    bool keySkipsPause = true;
    std::function<void()> poll;
    std::function<void(Key)> onKey = {};  ///< hears of every key; the abort key raises `stop` by itself
    std::function<void()> opening = {};   ///< logs the settings, after the abort key and before the first poll
    bool zeroPollsIsNone = false;         ///< a count of 0 makes no poll, rather than polling until stopped
};

/// Polls until the schedule ends or `stop` is raised, which also cuts a pause short. Logs the abort key first and
/// the number of polls last, also when there were none.
void RunMonitor(const Monitor& monitor);

/// Ends a monitor when its scope is left: withdraws the stop request, restores the terminal and wakes the starter.
class MonitorEnding {
public:
    explicit MonitorEnding(support::StopSignal& stop) : stop_(stop) {}
    MonitorEnding(const MonitorEnding&) = delete;
    MonitorEnding& operator=(const MonitorEnding&) = delete;
    ~MonitorEnding() { stop_.reset(); }

private:
    support::StopSignal& stop_;
    WorkerScope worker_;
};

/// Runs a monitor on the worker thread and returns `result`, which the monitor keeps up to date. A failure that the
/// monitor returns takes its place, as does -1 when no thread starts: `result` may still hold the 0 of an earlier
/// run, and a monitor that never read anything must not come back as a success.
int StartMonitor(const std::function<int()>& monitor, int32_t& result, const WorkerStarter& starter);

/// Drops what has been typed ahead on a terminal.
void DiscardPendingKeys();

// ---- Log files

/// LogToFile, whole or only its first word; nothing when logging is off.
std::optional<std::string> LogFileOption(const OptionTable& options);
std::optional<std::string> LogFileWord(const OptionTable& options);

/// The option as it is when it ends in ".csv", else with "csv" added, after a '.' unless it has one.
std::string CsvFileName(const std::string& option);

/// "<option without extension>_<model>_<serial number>_<subject>_<stamp>.csv".
std::string AdapterLogName(const std::string& option, const SDMDevice& device, const std::string& subject,
                           const std::string& stamp);
/// The subject of a port's own log: "port_2".
std::string PortSubject(const SDMDevice& device);

/// Opens with an fopen mode; null after printing "Unable to open log file".
support::UniqueStream OpenLogFile(const std::string& name, const char* mode);
/// Returns 0, also for null, or kFileCloseFailed after printing why.
int CloseLogFile(support::UniqueStream file, const std::string& name);
/// Does nothing without a name.
void AppendToLogFile(const std::string& name, const std::string& text);
/// Appends the comment lines that name the adapter and its host, then the column heads.
void StartAdapterLog(const std::string& name, const SDMDevice& device, const char* columns);
/// Makes a new file that holds only those comment lines.
support::UniqueStream CreateAdapterLog(const std::string& name, const SDMDevice& device);

// ---- Output

/// The rule above and below the keyboard shortcuts of the statistics, credit and temperature monitors.
inline constexpr size_t kShortcutRuleWidth = 41;

/// Says that there is no adapter to watch, and returns kAdapterNotFound.
int ReportNothingToMonitor();

// In XML mode these frame a monitor's reports; inside the all-information report only the adapter's line is written.
void BeginMonitorDocument(const SDMDevice& device);
void EndMonitorDocument(bool failed);

}  // namespace mgapi
