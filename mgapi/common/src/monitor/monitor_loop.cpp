/*
 * Supplies the polling loop that monitors share, together with its options, log files and XML
 * frame. StartMonitor runs a monitor on a worker thread; the monitor fills a Monitor record with
 * its callbacks and a Schedule taken from the option table, and RunMonitor then alternates polls,
 * key checks and stoppable pauses. The loop ends on the poll count or on the stop signal, which
 * the abort key raises. The log helpers derive file names from the LogToFile row, and
 * BeginMonitorDocument and EndMonitorDocument go in a pair around the loop.
 */
#include "mgapi/common/src/monitor/monitor_loop.hpp"

#include <termios.h>
#include <unistd.h>

#include <algorithm>

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/adapter_reports.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/files.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/terminal.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/file.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr int kDefaultPolls = 10;
constexpr size_t kOptionsRuleWidth = 39;

// Polls are counted from 1. In a run of 3, BetweenPolls pauses after polls 1 and 2,
// AfterAllButFirst after 2 and 3, and AfterEachOfSeveral after all three; a run of 1 has no pause
// in any mode.
bool PausesAfter(const Monitor& monitor, int64_t poll) {
    const int polls = monitor.schedule.polls;
    if (polls == kUntilStopped) return true;
    if (monitor.pause == Pause::BetweenPolls) return poll < polls;
    return (monitor.pause == Pause::AfterAllButFirst ? poll : polls) > 1;
}

/// "N/A" in any case, or nothing at all: a user who clears the option or types "n/a" means no log file, not one
/// named "n/a".
std::optional<std::string> UnlessOff(std::string_view value) {
    if (value.empty() || support::EqualsIgnoringCase(value, "N/A")) return std::nullopt;
    return std::string(value);
}

}  // namespace

// A count above kMostPolls is cut, so 300 gives 256, while 0 passes through as kUntilStopped. The
// seconds have no upper limit here.
Schedule ScheduleOf(const OptionTable& options, int defaultSeconds) {
    const int polls = options[kAutoPoll].number();
    const int seconds = options[kSetRate].number();
    return {polls < 0 ? kDefaultPolls : std::min(polls, kMostPolls), seconds < 0 ? defaultSeconds : seconds};
}

// Limiting `rows` hides the later options: with 3 rows, a key found in row 3 counts as unknown.
// The sign is tested before the cast, because a negative row would become a huge size_t.
int OptionIndex(const OptionTable& options, const char* key, size_t rows) {
    const int row = options.indexOf(key);
    return row >= 0 && static_cast<size_t>(row) < rows ? row : OptionTable::kNotFound;
}

int OptionNumber(const OptionTable& options, const char* key, std::string* text, size_t rows) {
    const int row = OptionIndex(options, key, rows);
    if (row == OptionTable::kNotFound) return row;
    if (text) *text = options[row].ParamValue;
    return options[row].number();
}

int StoreOption(OptionTable& options, const char* key, const char* value) {
    return value && options.store(key, value) != OptionTable::kNotFound ? kSuccess : kFailure;
}

void PrintOptions(const char* title, const OptionTable& options, size_t rows) {
    PrintRule(kOptionsRuleWidth);
    tcfxPrint("%s", title);
    PrintRule(kOptionsRuleWidth);
    for (size_t i = 0; i < std::min(rows, options.size()); ++i) {
        const OptionRow& row = options[i];
        tcfxPrint("%s (%s): %s", row.ParamName.get(), row.ParamAlias.get(), row.ParamValue.c_str());
    }
}

void RunMonitor(const Monitor& monitor) {
    const support::Clock::time_point start = support::Clock::now();
    const int abortKey = GetAsciiAbortConfigKey();
    TcliDebug("%s: Ascii Abort Key=%d", monitor.name, abortKey);
    if (monitor.opening) monitor.opening();

    int64_t polls = 0;
    const bool none = monitor.zeroPollsIsNone && monitor.schedule.polls == 0;
    while (!none) {
        // The first poll runs even if a stop was requested beforehand, since the request is tested
        // only at the end of a round.
        monitor.poll();
        ++polls;
        const std::optional<unsigned char> key = WaitingKey();
        // A stop also cuts the pause short: an abort must not wait out an interval that may last a day.
        if (key && *key == abortKey) monitor.stop.requestStop();
        if (key && monitor.onKey) monitor.onKey({*key, *key == abortKey});
        // A waiting key makes the next poll start at once, unless keySkipsPause is off.
        if (!(key && monitor.keySkipsPause) && PausesAfter(monitor, polls)) {
            monitor.stop.waitFor(std::chrono::seconds(monitor.schedule.seconds));
        }
        // Under kUntilStopped the scheduled count is 0, which `polls` has already passed after its
        // first increment, so only a stop ends such a run.
        if (monitor.stop.stopRequested() || polls == monitor.schedule.polls) break;
    }

    const std::chrono::duration<double> elapsed = support::Clock::now() - start;
    TcliDebug("%sFinished %d iterations in %.0f second(s)...", monitor.summaryPrefix, static_cast<int>(polls),
              elapsed.count());
}

int StartMonitor(const std::function<int()>& monitor, int32_t& result, const WorkerStarter& starter) {
    int returned = kFailure;
    RunOnWorkerThread(starter, [&] { returned = monitor(); });
    // A refusal (no adapter, an unsupported chip) leaves the result of an earlier run in place, often 0.
    if (returned != kSuccess) result = returned;
    // After a success `result` is returned as the monitor left it, so a failed last reading still
    // reaches the caller.
    return result;
}

void DiscardPendingKeys() { tcflush(STDIN_FILENO, TCIFLUSH); }

std::optional<std::string> LogFileOption(const OptionTable& options) {
    return UnlessOff(options[kLogToFile].ParamValue);
}

std::optional<std::string> LogFileWord(const OptionTable& options) {
    const std::vector<std::string_view> words = support::Tokens(options[kLogToFile].ParamValue);
    return words.empty() ? std::nullopt : UnlessOff(words.front());
}

std::string CsvFileName(const std::string& option) {
    const std::optional<std::string> extension = GetFileExtension(option);
    if (!extension) return option + ".csv";
    return support::EqualsIgnoringCase(*extension, "csv") ? option : option + "csv";
}

std::string AdapterLogName(const std::string& option, const SDMDevice& device, const std::string& subject,
                           const std::string& stamp) {
    std::string serialNumber = GetAdapterSerialNo(&device);
    if (serialNumber.empty()) serialNumber = GetAdapterSerialNoFromAPIs(&device);
    // What an adapter says about itself must not choose the folder.
    std::string adapter = device.model() + "_" + serialNumber;
    // For example, model A/B with serial number 12 gives A_B_12. Only this part is changed, not
    // the option's own text.
    std::ranges::replace(adapter, '/', '_');
    const std::string name = GetFileNameNoExtension(option) + "_" + adapter + "_" + subject + "_" + stamp + ".csv";
    // The name is kept in the LogToFile row, which holds at most 259 characters, so the name that is opened is the
    // one that is stored and reported.
    return name.substr(0, kLongestMonitorOption);
}

std::string PortSubject(const SDMDevice& device) { return support::Format("port_%d", GetPortIndex(&device)); }

support::UniqueStream OpenLogFile(const std::string& name, const char* mode) {
    support::UniqueStream file(support::OpenStream(name, mode));
    if (!file) tcfxPrint("Unable to open log file (%s)!", name.c_str());
    return file;
}

int CloseLogFile(support::UniqueStream file, const std::string& name) {
    if (!file) return kSuccess;
    // The error flag has to be read before fclose, which ends the stream's life. fclose can also
    // fail by itself when it writes out what is still buffered, and release() keeps UniqueStream
    // from closing the stream a second time.
    const bool lostData = std::ferror(file.get()) != 0;
    if (std::fclose(file.release()) == 0 && !lostData) return kSuccess;
    tcfxPrint("The log file (%s) was not successfully closed!", name.c_str());
    return kFileCloseFailed;
}

void AppendToLogFile(const std::string& name, const std::string& text) {
    if (name.empty()) return;
    // The file is opened and closed on each call, so a row does not sit in a buffer until the next
    // poll, and a file that cannot be opened is reported each time.
    if (const support::UniqueStream file = OpenLogFile(name, "a+")) std::fputs(text.c_str(), file.get());
}

void StartAdapterLog(const std::string& name, const SDMDevice& device, const char* columns) {
    const support::UniqueStream file(support::OpenStream(name, "a+"));
    if (!file) return;  // every export reports it
    DisplayAdapterHostInfo(&device, file.get());
    std::fprintf(file.get(), "%s\n", columns);
}

support::UniqueStream CreateAdapterLog(const std::string& name, const SDMDevice& device) {
    support::UniqueStream file = OpenLogFile(name, "w+");
    if (file) DisplayAdapterHostInfo(&device, file.get());
    return file;
}

int ReportNothingToMonitor() {
    const bool wholeDocument = bAllInformation == 0;
    return ReportAdapterNotFound({.head = wholeDocument, .foot = wholeDocument});
}

void BeginMonitorDocument(const SDMDevice& device) {
    if (bXmlOutPut == 0) return;
    if (bAllInformation == 0) XML_EmitMainHeader();
    XML_EmitHBAHeaderFooter(&device, bAllInformation == 0, false);
}

void EndMonitorDocument(bool failed) {
    if (bXmlOutPut == 0 || bAllInformation != 0) return;
    // The adapter's group is closed before the status, which carries 1 for a failed run and 0
    // otherwise.
    XML_EmitHBAHeaderFooter(nullptr, false, true);
    XML_EmitStatusMessage(failed ? 1 : 0, nullptr, 0, false, true);
}

}  // namespace mgapi
