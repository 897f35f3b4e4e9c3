/*
 * Reads, clears, shows and logs the traffic counters of an adapter port. In a monitor run a poll
 * normally goes through GetHBAStatistics, which reads the driver's counts, lets TakeTraffic turn
 * their growth into rates and publishes a sample, which is then exported and displayed. The device
 * record keeps the last counts and the baselines for the rates, while a single process-wide sample
 * carries the result, so a new reading overwrites the former one.
 */
#include "mgapi/common/src/monitor/statistics.hpp"

#include <ctime>
#include <optional>
#include <utility>

#include "mgapi/common/src/device/adapter_reports.hpp"
#include "mgapi/common/src/monitor/options.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/xml/statistics_reports.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/core/time.hpp"
#include "support/text.hpp"

namespace mgapi {

support::StopSignal g_bStopGetStat;

namespace {

constexpr int64_t kMegabyte = 1 << 20;

constinit std::optional<STATEntry> gGetStatDataStatNewEntry;

// Creates the sample on first use. The pointers handed out refer to this one object and dangle
// once FreeHBAStatisticList has reset it.
STATEntry& SharedSample() {
    if (!gGetStatDataStatNewEntry) gGetStatDataStatNewEntry.emplace();
    return *gGetStatDataStatNewEntry;
}

STATEntry* Publish(const STATISTICS& counts, const Traffic& traffic, int status, std::string timeStamp) {
    return &(SharedSample() = {.lControllerError = counts.ControllerErrorCount,
                               .lDeviceError = counts.DeviceErrorCount,
                               .lReset = counts.LipResetCount,
                               .lInterrupt = counts.InterruptCount,
                               .lIOCount = counts.IOCount,
                               .lIOPerSec = traffic.requestsPerSecond,
                               .lBytesPerSec = traffic.bytesPerSecond,
                               .status = {.iStatus = status},
                               .acTimeStamp = std::move(timeStamp)});
}

// Only the status changes; the counts stay those of the last sample, or the initial ones if there
// was none.
STATEntry* PublishNoAdapter() {
    SharedSample().status.iStatus = kAdapterNotFound;
    return &SharedSample();
}

// A LastPollTime of 0 does not equal the current second, so AwaitNextPoll lets the next read go
// ahead without a wait.
void ForgetCounts(SDMDevice& device) {
    device.DeviceStatistics = {};
    device.LastIOCount = device.LastMegabyteCount = device.LastPollTime = 0;
}

// The seven fields must keep the order of the column heads that StartLog writes.
std::string CsvRow(const STATEntry& sample) {
    return support::Format("%s,%ld,%ld,%ld,%ld,%ld,%ld\n", sample.acTimeStamp.c_str(), sample.lControllerError,
                           sample.lDeviceError, sample.lReset, sample.lIOCount, sample.lIOPerSec, sample.lBytesPerSec);
}

/// The file's name; empty when logging is off.
std::string StartLog(const SDMDevice& device) {
    const std::optional<std::string> option = LogFileOption(UserHBAStatTable);
    if (!option) return {};
    std::string name = AdapterLogName(*option, device, PortSubject(device), CoreGetTimestamp(kTimestampDigits));
    UserHBAStatTable[kLogToFile].ParamValue = name;
    StartAdapterLog(name, device, "Time,HBA Port Errors,Device Errors,Reset,I/O Count,IOPS,BPS");
    return name;
}

void WatchStatistics(SDMDevice& device) {
    const std::string logName = StartLog(device);
    // Set by the reset key and used up by the next poll, which shows zeros instead of reading. If
    // R is found waiting after poll 2, the pause is skipped, poll 3 shows the zeroed sample at
    // once and poll 4 reads again; poll 3 still counts towards the schedule.
    const STATEntry* zeroed = nullptr;
    const auto poll = [&] {
        const STATEntry* sample = zeroed ? std::exchange(zeroed, nullptr) : GetHBAStatistics(&device);
        ExportHBAStatisticsToCsvFile(sample, logName);
        if (bXmlOutPut != 0) {
            XML_EmitHBAStatisticsResult(&device, sample, false, false);
        } else {
            PrintHBAStatisticsResult(&device, sample);
        }
    };
    const auto onKey = [&](Key key) {
        TcliDebug("StartQueryHBAStatistics: Key press=0x%x (%d)", key.code, key.code);
        // The heading offers "R".
        if (key.aborts || (key.code != 'r' && key.code != 'R' && key.code != 'X')) return;
        // This call asks the driver to clear its counters; the next one publishes a zero sample in
        // place of the last reading.
        ResetHBAStatistics(&device);
        zeroed = ResetHBAStatisticsCounter(&device);
    };
    // AfterAllButFirst leaves no pause after poll 1, so poll 2 may fall in the same second;
    // AwaitNextPoll then does the waiting inside the reading.
    RunMonitor({.name = "StartQueryHBAStatistics",
                .summaryPrefix = "StartQueryHBAStatistics: ",
                .stop = g_bStopGetStat,
                .schedule = ScheduleOf(UserHBAStatTable),
                .pause = Pause::AfterAllButFirst,
                .poll = poll,
                .onKey = onKey});
}

}  // namespace

uint32_t PollTimeNow() { return static_cast<uint32_t>(std::time(nullptr)); }

// Without this wait, a second reading in the same second would have an elapsed time of 0 and yield
// no rates.
void AwaitNextPoll(const SDMDevice& device) {
    if (device.LastPollTime != PollTimeNow()) return;
    // A stoppable wait, so that the abort key or a stop does not wait out a whole SetRate for one more reading.
    g_bStopGetStat.waitFor(std::chrono::seconds(ScheduleOf(UserHBAStatTable).seconds));
}

bool ReadPortStatistics(SDMDevice& device, const char* name) {
    // The driver fills a copy, so a refused request leaves the stored counts intact even if it
    // wrote some of them.
    STATISTICS counts = device.DeviceStatistics;
    const SD_UINT32 status = SDGetStatistics(device.DeviceHandle, kOnlyPort, &counts);
    TcliDebug("%s: SDGetStatistics() return 0x%x(%s)", name, status, SDGetErrorString(status));
    if (status == SD_OK) device.DeviceStatistics = counts;
    return status == SD_OK;
}

bool ClearPortStatistics(SDMDevice& device, const char* name) {
    // The stored counts go first, and are gone even when the driver refuses the reset.
    ForgetCounts(device);
    const SD_UINT32 status = SDResetStatistics(device.DeviceHandle, kOnlyPort);
    TcliDebug("%s: SDResetStatistics() return 0x%x(%s)", name, status, SDGetErrorString(status));
    return status == SD_OK;
}

Traffic TakeTraffic(SDMDevice& device) {
    const uint32_t now = PollTimeNow();
    const int64_t elapsed = int64_t{now} - device.LastPollTime;
    // Within the same second, or after the clock was set back, there is no time span to divide by.
    // The baselines stay, so this traffic is counted by a later call.
    if (elapsed <= 0) return {};
    // The counts wrap, and so do their differences.
    const STATISTICS& counts = device.DeviceStatistics;
    // With a last count of 4294967290 and a new one of 10, the unsigned difference is 16, which
    // over 4 seconds gives 4 requests per second.
    const uint32_t requests = counts.IOCount - std::exchange(device.LastIOCount, counts.IOCount);
    const uint32_t megabytes = counts.MegabyteCount - std::exchange(device.LastMegabyteCount, counts.MegabyteCount);
    device.LastPollTime = now;
    // kMegabyte is 64 bits wide, so the product cannot overflow: 10 megabytes in 4 seconds give
    // 2621440 bytes per second.
    return {requests, requests / elapsed, megabytes * kMegabyte / elapsed};
}

STATEntry* GetHBAStatistics(SDMDevice* device) {
    if (!device) {
        TcliDebug("GetStatData: Unable to locate specified adapter");
        g_HBAStatisticsResult = kAdapterNotFound;
        return PublishNoAdapter();
    }
    // Taken before the wait, so the sample shows when the reading was asked for.
    std::string timeStamp = CoreGetTimestamp(kTimestampTime);
    AwaitNextPoll(*device);
    // A failed read is no sample: its old counts would pass for fresh ones and make a rate of 0. It is reported with
    // 54, the one code that statistics have for a driver that refused their request, since 0 would call it a reading.
    const bool read = ReadPortStatistics(*device);
    g_HBAStatisticsResult = read ? kSuccess : kStatisticsResetFailed;
    // After a failed read TakeTraffic is not called and the baselines stay, so the next good
    // reading averages over the whole gap.
    return Publish(device->DeviceStatistics, read ? TakeTraffic(*device) : Traffic(), g_HBAStatisticsResult,
                   std::move(timeStamp));
}

STATEntry* ResetHBAStatisticsCounter(SDMDevice* device) {
    if (!device) return PublishNoAdapter();
    ForgetCounts(*device);
    return Publish({}, {}, kSuccess, TwelveHourTime());
}

void FreeHBAStatisticList() {
    if (gGetStatDataStatNewEntry) TcliDebug("FreeHBAStatisticList: Deallocating HBA Statistics list.");
    gGetStatDataStatNewEntry.reset();
}

int ResetHBAStatistics(SDMDevice* device) {
    g_HBAStatisticsResult = kAdapterNotFound;
    if (device) g_HBAStatisticsResult = ClearPortStatistics(*device) ? kSuccess : kStatisticsResetFailed;
    TcliDebug("ResetHBAStatistics: Return %d", g_HBAStatisticsResult);
    return g_HBAStatisticsResult;
}

int StartResetHBAStatistics(SDMDevice* device) {
    if (!device) return ReportAdapterNotFound();
    if (const int result = ResetHBAStatistics(device)) {
        return ReportFailure(result, "Unable to reset statistics of HBA %d (%s)", device->DeviceNumber,
                             device->model().c_str());
    }
    ReportSuccess(false, "Reset statistics complete on HBA %d (%s)", device->DeviceNumber, device->model().c_str());
    return kSuccess;
}

int StartQueryHBAStatistics(SDMDevice* device) {
    const MonitorEnding ending(g_bStopGetStat);
    if (device) {
        BeginMonitorDocument(*device);
        WatchStatistics(*device);
        EndMonitorDocument(false);
        tcfxPrint("\n");
    }
    FreeHBAStatisticList();
    // Success here only means that the monitor ran. The outcome of the last reading is in
    // g_HBAStatisticsResult, which StartMonitor then returns unchanged.
    return device ? kSuccess : ReportNothingToMonitor();
}

int CreateThreadForHBAStatistics(SDMDevice* device) {
    return StartMonitor([&] { return StartQueryHBAStatistics(device); }, g_HBAStatisticsResult,
                        {.name = __func__, .namedOnReadWarning = false});
}

void PrintHBAStatisticsHeader() {
    tcfxPrint("Monitoring");
    PrintRule(kShortcutRuleWidth);
    tcfxPrint(
        "General keyboard shortcuts:\n      R     - Clear all counters next iteration in this session \n      ENTER - "
        "Stop");
    PrintRule(kShortcutRuleWidth);
    // The column widths are repeated in the row format of PrintHBAStatisticsResult.
    tcfxPrint("HBA Port Errors Device Errors Reset I/O Count  IOPS  BPS        Time");
    tcfxPrint("--- ----------- ------------- ----- ---------- ----- ---------- -----------");
}

void PrintHBAStatisticsResult(const SDMDevice* device, const STATEntry* sample) {
    if (!device) return;
    PrintHBAHeader(device);
    PrintHBAStatisticsHeader();
    if (!sample) return;
    tcfxDiagnosticsPrint("%3d %11ld %13ld %5ld %10ld %5ld %10ld %11s\n", device->DeviceNumber, sample->lControllerError,
                         sample->lDeviceError, sample->lReset, sample->lIOCount, sample->lIOPerSec,
                         sample->lBytesPerSec, sample->acTimeStamp.c_str());
}

// Writes to a stream that the caller keeps open, whereas ExportHBAStatisticsToCsvFile opens the
// file by name for each row.
void SaveHBAStatisticsToLogFile(const STATEntry* sample, FILE* stream) {
    if (sample && stream) std::fputs(CsvRow(*sample).c_str(), stream);
}

void ExportHBAStatisticsToCsvFile(const STATEntry* sample, const std::string& fileName) {
    if (sample) AppendToLogFile(fileName, CsvRow(*sample));
}

}  // namespace mgapi
