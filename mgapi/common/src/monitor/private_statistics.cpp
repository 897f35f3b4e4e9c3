/*
 * Reads a block of firmware counters from an adapter port and runs the monitor that shows the lost
 * credits among them. The monitor, run through StartMonitor, checks the device and its chip, opens
 * the document and the log, and lets WatchCredits poll through GetAdapterFwPrivateStatsData until
 * the shared loop ends. Its settings, its stop signal and the device's LastPollTime are also used
 * by the statistics monitor, so a change to them touches both.
 */
#include "mgapi/common/src/monitor/private_statistics.hpp"

#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/device/adapter_reports.hpp"
#include "mgapi/common/src/monitor/options.hpp"
#include "mgapi/common/src/monitor/statistics.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/core/time.hpp"
#include "support/scope_exit.hpp"

namespace mgapi {
namespace {

int ReadBlock(SDMDevice& device, SFWPRIVATESTATS* statistics) {
    const ChipType chip = CoreGetHCPType(&device);
    if (chip != kChipAnvil && chip != kChipVesper) return kFeatureUnsupported;
    // Taken before any wait, so LastPollTime, and with it the time in the printed row, is the
    // second in which the reading was asked for. It moves only after a successful read.
    const uint32_t asked = PollTimeNow();
    AwaitNextPoll(device);
    SFWPRIVATESTATS block{};
    if (CoreGetAdapterFwPrivateStatsData(&device, &block) != kSuccess) return kPrivateStatisticsUnreadable;
    device.LastPollTime = asked;
    TcliDebug(" GetAdapterFwPrivateStatsData:  FpmRcvdBufCrLost=0x%x", block.FpmRcvCrLost);
    TcliDebug(" GetAdapterFwPrivateStatsData:  FpmXmtBufCrLost=0x%x", block.FpmXmtCrLost);
    TcliDebug(" GetAdapterFwPrivateStatsData:  RcvdCorrectFECErrors=0x%x", block.FECCorrErr);
    TcliDebug(" GetAdapterFwPrivateStatsData:  RcvdUncorrectFECErrors=0x%x", block.FECUncorrErr);
    if (statistics) *statistics = block;
    return kSuccess;
}

// Narrower than the test in ReadBlock, which takes any Vesper chip: here a Vesper also needs a
// nonzero ChipType.
bool CountsLostCredits(const SDMDevice& device) {
    const ChipType chip = CoreGetHCPType(&device);
    return chip == kChipAnvil || (chip == kChipVesper && device.DeviceChipProperty.ChipType != 0);
}

/// Returns the last read's result.
int WatchCredits(SDMDevice& device) {
    int result = kSuccess;
    const auto poll = [&] {
        SFWPRIVATESTATS block{};
        // Each poll overwrites `result`, so a failure followed by a good reading returns 0, and a
        // good reading followed by a failure returns the failure. A failed reading prints no row
        // and does not end the run.
        result = GetAdapterFwPrivateStatsData(&device, &block);
        if (result != kSuccess) return;
        g_HBAFwPrivateStatsResult = kSuccess;
        if (bXmlOutPut == 0) PrintHBABBCreditStats(device, GetPortIndex(&device), block);
    };
    RunMonitor(
        {.name = "StartAdapterGetBBCRStats",
         .summaryPrefix = "StartAdapterGetBBCRStats: ",
         .stop = g_bStopGetStat,
         .schedule = ScheduleOf(UserHBAStatTable),
         .pause = Pause::AfterAllButFirst,
         .poll = poll,
         .onKey = [](Key key) { TcliDebug("StartAdapterGetBBCRStats: Key press=0x%x (%d)", key.code, key.code); }});
    return result;
}

}  // namespace

int GetAdapterFwPrivateStatsData(SDMDevice* device, SFWPRIVATESTATS* statistics) {
    const int result = device ? ReadBlock(*device, statistics) : kAdapterNotFound;
    TcliDebug(" GetAdapterFwPrivateStatsData:  returns %d", result);
    return result;
}

int StartAdapterGetBBCRStats(SDMDevice* device) {
    // Locals are destroyed in reverse order, so the sample is freed before the ending withdraws
    // the stop request and wakes the starter. With these two lines swapped, the starter could go
    // on while the sample still exists.
    const MonitorEnding ending(g_bStopGetStat);
    const support::ScopeExit forgetSample(FreeHBAStatisticList);
    if (!device) {
        ReportNothingToMonitor();
        tcfxPrint("\n");
        return kAdapterNotFound;
    }
    if (!CountsLostCredits(*device)) return ReportFailure(kOptionDisabled, "Option is unsupported with selected HBA!");
    // The ending closes the group and the document, so they are opened here as by the other monitors.
    BeginMonitorDocument(*device);

    std::string logName;
    support::UniqueStream log;
    if (const std::optional<std::string> option = LogFileOption(UserHBAStatTable)) {
        logName = CsvFileName(*option);
        log = CreateAdapterLog(logName, *device);
        if (!log) g_HBAFwPrivateStatsResult = kFileOpenFailed;
    }
    const int result = WatchCredits(*device);
    EndMonitorDocument(result != kSuccess);
    tcfxPrint("\n");
    // CloseLogFile returns 0 for a null log, so without a log the readings decide; a failed close
    // outranks them.
    return CloseLogFile(std::move(log), logName) == kSuccess ? result : kFileCloseFailed;
}

int CreateGetBBCreditStatsThread(SDMDevice* device) {
    return StartMonitor([&] { return StartAdapterGetBBCRStats(device); }, g_HBAFwPrivateStatsResult,
                        {.name = __func__, .namedOnEveryLine = false});
}

void PrintHBABBCRHeader() {
    tcfxPrint("HBA BBCR Stats");
    PrintRule(kShortcutRuleWidth);
    tcfxPrint("General keyboard shortcuts:\n        ENTER - Cancel the current task");
    PrintRule(kShortcutRuleWidth);
    // The column widths 3, 4, 12, 12 and 11 are repeated in the row format of
    // PrintHBABBCreditStats and have to change together with it.
    tcfxPrint("HBA Port Transmitted  Received     Time");
    tcfxPrint("No  No   Credit Lost  Credit Lost");
    tcfxPrint("--- ---- ------------ ------------ -----------");
}

void PrintHBABBCreditStats(const SDMDevice& device, int32_t portNumber, const SFWPRIVATESTATS& statistics) {
    PrintHBAHeader(&device);
    PrintHBABBCRHeader();
    tcfxDiagnosticsPrint("%3d %4d %12ld %12ld %11s\n", device.DeviceNumber, portNumber,
                         int64_t{statistics.FpmXmtCrLost}, int64_t{statistics.FpmRcvCrLost},
                         TwelveHourTime(device.LastPollTime).c_str());
}

}  // namespace mgapi
