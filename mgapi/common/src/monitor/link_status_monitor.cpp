/*
 * Polls the link error counters of a port and its targets, shows each poll as a console table or
 * as XML, and appends it to CSV logs when a log file is set. StartGetLinkStatus resets the shared
 * poll number and hands over to WatchLink, which picks the functions for the port's medium and
 * gives RunMonitor one callback for polls and one for keys. Options must be stored before the run,
 * because the schedule and log names are taken from the table once. Keys work through the global
 * flags and baselines of link_status.hpp, which the next read picks up.
 */
#include "mgapi/common/src/monitor/link_status_monitor.hpp"

#include <span>
#include <utility>

#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/adapter_reports.hpp"
#include "mgapi/common/src/diag/exclusions.hpp"
#include "mgapi/common/src/monitor/monitor_loop.hpp"
#include "mgapi/common/src/monitor/record_chain.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/common/src/xml/statistics_reports.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/core/time.hpp"
#include "mgapi/core/version_rules.hpp"
#include "support/constinit.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

// Alias, name and default value: unless set otherwise, AutoPoll is 10 and SetRate is 5.
constexpr OptionTable DefaultOptions() {
    return {kLongestMonitorOption, {{"AP", "AutoPoll", "10"}, {"SR", "SetRate", "5"}, {"LF", "LogToFile", "N/A"}}};
}

CVFC_CONSTINIT_TEXT OptionTable UserLinkStatTable = DefaultOptions();

constexpr size_t kRuleWidth = 43;
constexpr const char* kFcColumns =
    "Time,WWPN,Link Failure,Loss of Sync,Loss of Signal,Invalid CRC,Primity Sequence Protocol Error,Invalid Trans Word";
constexpr const char* kFcoeColumns = "Time,WWPN,Link Failure,VirtLink Failure,Frame Check,Symbol Error";
constexpr const char* kFcUnderline =
    "----------------------- -------- -------- -------- -------- ---------   -----------";

using Column = MG_UINT32 sLinkStat::*;
// Follows the heads after Time and WWPN in kFcColumns; moving a count here alone would put numbers
// under the wrong head.
constexpr Column kFcCounts[] = {&sLinkStat::lLinkFailureCount,
                                &sLinkStat::lLossOfSyncCount,
                                &sLinkStat::lLossOfSignalCount,
                                &sLinkStat::lInvalidCRCCount,
                                &sLinkStat::lPrimitiveSeqProtocolErrorCount,
                                &sLinkStat::lInvalidTranmissionWordCount};
// An FCoE port reuses the same fields for other errors: lLossOfSyncCount is shown as virtual link
// failures, lPrimitiveSeqProtocolErrorCount as frame check and lInvalidCRCCount as symbol errors.
// The order is that of kFcoeColumns; the console table has the last two the other way round.
constexpr Column kFcoeCounts[] = {&sLinkStat::lLinkFailureCount, &sLinkStat::lLossOfSyncCount,
                                  &sLinkStat::lPrimitiveSeqProtocolErrorCount, &sLinkStat::lInvalidCRCCount};

// The sign only affects the text: a count of 4294967295 is written as -1 in a signed row and in
// full in an unsigned one.
struct RowForm {
    std::span<const Column> counts;
    bool isSigned;
};
constexpr RowForm kFcRow{kFcCounts, true};
constexpr RowForm kFcoeAdapterRow{kFcoeCounts, false};
// Targets behind an FCoE port keep the six Fibre Channel counts, which is why their file is headed
// with kFcColumns.
constexpr RowForm kFcoeTargetRow{kFcCounts, false};

std::string CsvRow(const sLinkStat& record, const RowForm& form) {
    std::string row = support::FieldText(record.acTimeStamp) + "," + WwnText(record.acPortWWN);
    for (const Column count : form.counts) {
        row += form.isSigned ? support::Format(",%d", record.*count) : support::Format(",%u", record.*count);
    }
    return row + "\n";
}

enum class Rows { OfAdapter, OfTargets };

// Collects the matching rows in one pass and appends them in one piece. For OfTargets the
// right-hand comparison is false, so the records kept are those that IsAdapterRecord denies.
void ExportRows(const sLinkStat* list, const std::string& fileName, Rows wanted, const RowForm& form) {
    std::string rows;
    for (const sLinkStat* record = list; record; record = record->next) {
        if (IsAdapterRecord(*record) == (wanted == Rows::OfAdapter)) rows += CsvRow(*record, form);
    }
    AppendToLogFile(fileName, rows);
}

void PrintKeyHelp() {
    tcfxPrint("Link Status");
    PrintRule(kRuleWidth);
    tcfxPrint(
        "General keyboard shortcuts:\n      R     - Reset current\n      C     - Refresh current\n      T     - "
        "Refresh total\n      ENTER - Cancel the current task");
    PrintRule(kRuleWidth);
}

void PrintFcColumns() {
    tcfxPrint("Port Name               Link     Sync     Signal   Invalid  Seq Proto   Invalid     ");
    tcfxPrint("                        Failure  Loss     Loss     CRC      Error       Trans Word      ");
    tcfxPrint("%s", kFcUnderline);
}

// What differs between a Fibre Channel port and an FCoE one.
struct Medium {
    // The pointers are called without a null check, so both tables must set them all. Initialisers
    // go by position, and the two export functions have the same type, so swapping them would
    // still compile.
    LinkStatList (*read)(SDMDevice*);
    const char* adapterColumns;
    void (*exportAdapter)(const sLinkStat*, const std::string&);
    void (*exportTargets)(const sLinkStat*, const std::string&);
    void (*print)(const SDMDevice*, const sLinkStat*);
    decltype(&XML_EmitLinkStatusResult) emit;
};
constexpr Medium kFc{GetLinkStatus,
                     kFcColumns,
                     ExportFcHBALinkStatusResultToCsvFile,
                     ExportFcTargetLinkStatusResultToCsvFile,
                     PrintLinkStatusResult,
                     XML_EmitLinkStatusResult};
constexpr Medium kFcoe{GetFCoELinkStatus,
                       kFcoeColumns,
                       ExportFcoeHBALinkStatusResultToCsvFile,
                       ExportFcoeTargetLinkStatusResultToCsvFile,
                       PrintFCoELinkStatusResult,
                       XML_EmitFCoELinkStatusResult};

// For these two chips the adapter type alone does not settle the medium; MediumOf then looks at
// the firmware version.
bool FirmwareDecidesMedium(const SDMDevice& device) {
    const ChipType chip = CoreGetHCPType(&device);
    return isFCoECNA(&device) && (chip == kChip8432 || chip == kChip8001);
}

// Adapters that isFCoECNA denies get kFc and the others kFcoe, except that the two chips above
// fall back to kFc when their firmware lacks the FCoE counters. The result refers to a constant,
// so it can be held for the whole run.
const Medium& MediumOf(const SDMDevice& device) {
    if (FirmwareDecidesMedium(device)) return isFCoELinkStatsSupport(CleanStr(device.firmwareVersion())) ? kFcoe : kFc;
    return isFCoECNA(&device) ? kFcoe : kFc;
}

/// A name is empty when there is no such file.
struct LogNames {
    std::string adapter;
    std::string targets;
};

// Both files share one time stamp, so the logs of a run can be matched by name. If the port has no
// targets at this moment, the second name stays empty and targets that turn up later in the run
// are not logged.
LogNames StartLogs(const SDMDevice& device, const Medium& medium) {
    const std::optional<std::string> option = LogFileWord(UserLinkStatTable);
    if (!option) return {};
    const std::string stamp = CoreGetTimestamp(kTimestampDigits);
    LogNames names{.adapter = AdapterLogName(*option, device, PortSubject(device), stamp)};
    // From here on GetLinkStatusUserConfig reports the full file name. `option` is a string of its
    // own, so the targets' name below is still built from the word the user gave.
    UserLinkStatTable[kLogToFile].ParamValue = names.adapter;
    StartAdapterLog(names.adapter, device, medium.adapterColumns);
    if (!device.TargetList.empty()) {
        names.targets = AdapterLogName(*option, device, "targets", stamp);
        StartAdapterLog(names.targets, device, kFcColumns);
    }
    return names;
}

// R, C and T each overwrite both refresh flags, so a refresh still waiting for its read is
// replaced by the later key. All three also clear the driver's statistics.
void ChangeMode(SDMDevice& device, unsigned char key, bool endless) {
    const bool reset = key == 'R' || key == 'r';
    const bool current = key == 'C' || key == 'c';
    const bool total = key == 'T' || key == 't';
    if (!reset && !current && !total) {
        TcliDebug("ASCII Key No: %d\n", key);
        return;
    }
    // C and T end the reset display only in an endless run. After R, pressing C there makes the
    // flag false, while in a run of 10 polls it stays true.
    if (reset || endless) g_bResetStat = reset;
    g_bRefreshCurrent = current;
    g_bRefreshTotal = total;
    ResetLinkStatus(&device);
    // A lookup returns the first match, so an old baseline left in place could hide the one stored
    // next.
    if (total) DeleteAllDevicesInLinkStatusList();
}

// The callbacks refer to locals of this function, so they may be used only until RunMonitor
// returns. Medium and log names are fixed before the first poll, which keeps the rows of a file in
// line with its heads.
void WatchLink(SDMDevice& device) {
    if (bXmlOutPut == 0) PrintUserDataForLinkStatus();
    BeginMonitorDocument(device);
    const Medium& medium = MediumOf(device);
    const Schedule schedule = ScheduleOf(UserLinkStatTable);
    const LogNames logs = StartLogs(device, medium);
    const auto poll = [&] {
        // Owns the records for this poll only; the exports and the display borrow them and must
        // not keep pointers to them.
        const OwnedChain<sLinkStat> list(medium.read(&device));
        medium.exportAdapter(list.get(), logs.adapter);
        medium.exportTargets(list.get(), logs.targets);
        if (bXmlOutPut != 0) {
            medium.emit(&device, list.get(), false, false);
        } else {
            medium.print(&device, list.get());
        }
        // Must come after the read, which takes poll number 1 as the sign to store the baselines.
        ++g_iRunCount;
    };
    const auto onKey = [&](Key key) {
        TcliDebug("ASCII Key No: %d\n", key.code);
        // A key that aborts leaves the flags and the driver's statistics as they are.
        if (!key.aborts) ChangeMode(device, key.code, schedule.polls == kUntilStopped);
        DiscardPendingKeys();
    };
    RunMonitor({.name = "StartGetLinkStatus",
                .summaryPrefix = "\n\nStartGetLinkStatus: ",
                .stop = g_bStopLinkStatus,
                .schedule = schedule,
                .pause = Pause::AfterEachOfSeveral,
                .poll = poll,
                .onKey = onKey});
    EndMonitorDocument(logs.adapter.empty() && FirmwareDecidesMedium(device) &&
                       CleanStr(device.firmwareVersion()).empty());
}

}  // namespace

void AddUserDataForLinkStatus(const char* key, const char* value) { StoreOption(UserLinkStatTable, key, value); }

int GetLinkStatusUserConfig(const char* key, std::string* value) { return OptionNumber(UserLinkStatTable, key, value); }

void PrintUserDataForLinkStatus() { PrintOptions("Link Status Settings", UserLinkStatTable); }

// The mode flags and baselines are globals, so they are cleared at the end to keep them out of the
// next run. A null device goes through the same clean-up.
int StartGetLinkStatus(SDMDevice* device) {
    // Declared first and so destroyed last, after the baselines and flags have been cleared.
    const MonitorEnding ending(g_bStopLinkStatus);
    g_iRunCount = 1;
    if (device) {
        WatchLink(*device);
    } else {
        ReportNothingToMonitor();
    }
    tcfxPrint("\n");
    PrintDisableDiagDeviceList();
    DeleteAllDevicesInLinkStatusList();
    g_bResetStat = g_bRefreshCurrent = g_bRefreshTotal = false;
    return device ? kSuccess : kAdapterNotFound;
}

// The lambda holds a reference to the parameter `device`, so it must not be called after this
// function has returned.
int CreateThreadForLinkStatus(SDMDevice* device) {
    int32_t result = kSuccess;
    return StartMonitor([&] { return StartGetLinkStatus(device); }, result,
                        {.name = __func__, .namedOnEveryLine = false});
}

void PrintLinkStatHeader() {
    PrintKeyHelp();
    PrintFcColumns();
}

// Covers the port's row only; the heads for targets are printed once the first target is reached.
void PrintFCoELinkStatHeader() {
    PrintKeyHelp();
    tcfxPrint("Port Name               Link     VirtLink  Symbol   Frame");
    tcfxPrint("                        Failure  Failure   Error    Check");
    tcfxPrint("----------------------- -------- --------- -------- --------");
}

// Port and targets share one table here, since both have the same six counts. A null list still
// prints the heads.
void PrintLinkStatusResult(const SDMDevice* device, const sLinkStat* list) {
    PrintHBAHeader(device);
    PrintLinkStatHeader();
    for (const sLinkStat* record = list; record; record = record->next) {
        tcfxDiagnosticsPrint("%s %8u %8u %8u %8u %9u %10u\n", WwnText(record->acPortWWN).c_str(),
                             record->lLinkFailureCount, record->lLossOfSyncCount, record->lLossOfSignalCount,
                             record->lInvalidCRCCount, record->lPrimitiveSeqProtocolErrorCount,
                             record->lInvalidTranmissionWordCount);
    }
}

// Counts on the port's record coming first, as the reads deliver it: its four counts stand under
// the FCoE heads, then the targets follow under a second set.
void PrintFCoELinkStatusResult(const SDMDevice* device, const sLinkStat* list) {
    PrintHBAHeader(device);
    PrintFCoELinkStatHeader();
    bool amongTargets = false;
    for (const sLinkStat* record = list; record; record = record->next) {
        const std::string name = WwnText(record->acPortWWN);
        if (IsAdapterRecord(*record)) {
            tcfxDiagnosticsPrint("%s %8u %8u %9u %9u\n", name.c_str(), record->lLinkFailureCount,
                                 record->lLossOfSyncCount, record->lInvalidCRCCount,
                                 record->lPrimitiveSeqProtocolErrorCount);
            continue;
        }
        // The exchange yields the old value, false for the first target and true afterwards, so
        // these heads appear once.
        if (!std::exchange(amongTargets, true)) {
            tcfxPrint("%s", kFcUnderline);
            PrintFcColumns();
        }
        tcfxDiagnosticsPrint("%s %8u %8u %9u %8u %10u %10u\n", name.c_str(), record->lLinkFailureCount,
                             record->lLossOfSyncCount, record->lLossOfSignalCount, record->lInvalidCRCCount,
                             record->lPrimitiveSeqProtocolErrorCount, record->lInvalidTranmissionWordCount);
    }
}

// This and the next three exports differ only in filter and row form. Their signatures must stay
// alike, because Medium stores them as plain function pointers.
void ExportFcHBALinkStatusResultToCsvFile(const sLinkStat* list, const std::string& fileName) {
    ExportRows(list, fileName, Rows::OfAdapter, kFcRow);
}

void ExportFcTargetLinkStatusResultToCsvFile(const sLinkStat* list, const std::string& fileName) {
    ExportRows(list, fileName, Rows::OfTargets, kFcRow);
}

void ExportFcoeHBALinkStatusResultToCsvFile(const sLinkStat* list, const std::string& fileName) {
    ExportRows(list, fileName, Rows::OfAdapter, kFcoeAdapterRow);
}

void ExportFcoeTargetLinkStatusResultToCsvFile(const sLinkStat* list, const std::string& fileName) {
    ExportRows(list, fileName, Rows::OfTargets, kFcoeTargetRow);
}

// Writes port and targets together in the signed Fibre Channel form, whatever the medium. The
// stream is left open for the caller, and a null list gives the heads alone.
void SaveLinkStatusToLogFile(const sLinkStat* list, FILE* stream) {
    if (!stream) return;
    std::fputs(
        "Time,fc-WWPN,fc-Link Failure Counts,fc-Loss of Sync,fc-Loss of Signal,fc-Invalid CRC,fc-PrimSeqProtocol "
        "Error,fc-Invalid Trans Word,\n",
        stream);
    for (const sLinkStat* record = list; record; record = record->next)
        std::fputs(CsvRow(*record, kFcRow).c_str(), stream);
}

}  // namespace mgapi
