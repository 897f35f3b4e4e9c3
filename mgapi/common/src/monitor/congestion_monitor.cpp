/*
 * Polls the congestion counters of a port and its targets on a schedule and shows them on the
 * console, as XML or in CSV files. The public monitors pass through RunCongestionMonitor, which
 * makes the shared checks and cleans up, and then through a watch function of their generation,
 * which opens the output and gives Watch a poll callback. A poll reads a fresh list, reports it
 * and frees it before the next one. The counter tables decide what is printed, and Widened brings
 * first-generation counts into the form that they expect. Options, output mode and stop signal are
 * library-wide state.
 */
#include "mgapi/common/src/monitor/congestion_monitor.hpp"

#include <cinttypes>

#include "formats/congestion_text.hpp"
#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/device_info.hpp"
#include "mgapi/common/src/monitor/congestion_counters.hpp"
#include "mgapi/common/src/monitor/link_status.hpp"
#include "mgapi/common/src/monitor/options.hpp"
#include "mgapi/common/src/monitor/record_chain.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/app_paths.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/common/src/xml/statistics_reports.hpp"
#include "mgapi/common/src/xml/writer.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/scope_exit.hpp"

namespace mgapi {
namespace {

using Counters = std::span<const CongestionCounter>;
namespace counter = congestion_counter;

constexpr size_t kRuleWidth = 47;
constexpr int kDefaultSeconds = 20;
/// Keys that mean something to the other monitors.
constexpr std::string_view kIgnoredKeys = "rXcCtT";

// Ends in one of three ways: "Unknown" when the fabric lacks the flag, before the port is read;
// the current state on a second-generation driver; or, on an older driver, the last events and the
// seconds since.
void PrintCongestionState(SDMDevice& device) {
    const uint8_t flags = CoreGetSanCongMgmtFabricConnectionMode(&device);
    if ((flags & formats::kFabricManagesCongestion) == 0) {
        TcliDebug("DisplayAdapterPortScmrStats: Unsupported Switch (Fabric Connection Flags=0x%x)", flags);
        tcfxPrint("Congestion Current State: %s", "Unknown");
        return;
    }
    // A reference, so that the assignment below renews the device's own record and not a copy.
    DEVICEPORTPROPERTY& port = device.DevicePortProperty;
    // Starts from the stored record, since the read does not write the fabric names.
    if (DEVICEPORTPROPERTY fresh = port; SDGetHbaDevicePortProperty(device.DeviceHandle, kOnlyPort, &fresh) == SD_OK) {
        // Replaced only after a successful read. When the read fails, the lines below show the
        // values stored earlier.
        port = fresh;
    }
    if (CoreIsDriverWithSanCongMgmtV2Support(&device)) {
        tcfxPrint("Congestion Current State: %s", formats::CongestionStateText(port.ScmCurrentState));
        return;
    }
    // The field can hold several events at once, and the loop prints a line for each name found;
    // zero gets a line of its own.
    if (port.ScmCurrentEvents == 0) tcfxPrint("Last Event: %s", "None");
    for (const char* event : formats::CurrentEventNames(port.ScmCurrentEvents, formats::CongestionSubject::Port)) {
        tcfxPrint("Last Event: %s", event);
    }
    tcfxPrint("Seconds Since Last Event: %d (sec)", port.ScmSecsSinceLastEvent);
}

// Lets PrintEntries treat both generations alike. It hands back the entry's own record without a
// copy, so the result lives no longer than the list.
const MGAPI_SCMSTATISTICS& Widened(const MGAPI_SCMSTATISTICS& counts) { return counts; }

// Fields not named here, such as ThrottledUp or PUNCount, become zero, which is why the first
// generation's tables leave them out. The designators have to keep the order in which
// MGAPI_SCMSTATISTICS declares its fields, or this does not compile.
MGAPI_SCMSTATISTICS Widened(const STATISTICS& counts) {
    return {.CongestionAlarm = counts.CongestionAlarm,
            .CongestionWarning = counts.CongestionWarning,
            .LinkFailureCount = counts.LinkFailureCount,
            .LinkUnknownEvent = counts.LinkUnknownEvent,
            .LossOfSyncCount = counts.LossOfSyncCount,
            .LossOfSignalCount = counts.LossOfSignalCount,
            .PrimitiveSeqProtocolErrorCount = counts.PrimitiveSeqProtocolErrorCount,
            .InvalidTransmissionWordCount = counts.InvalidTransmissionWordCount,
            .InvalidCRCCount = counts.InvalidCRCCount,
            .LinkDeviceSpecificEvent = counts.LinkDeviceSpecificEvent,
            .DeliveryFailureUnknown = counts.DeliveryFailureUnknown,
            .DeliveryTimeout = counts.DeliveryTimeout,
            .DeliveryUnableToRoute = counts.DeliveryUnableToRoute,
            .DeliveryFailureDeviceSpecific = counts.DeliveryFailureDeviceSpecific,
            .PeerCongestionClear = counts.PeerCongestionClear,
            .PeerCongestionLostCredit = counts.PeerCongestionLostCredit,
            .PeerCongestionCreditStall = counts.PeerCongestionCreditStall,
            .PeerCongestionOversubscription = counts.PeerCongestionOversubscription,
            .PeerCongestionDeviceSpecific = counts.PeerCongestionDeviceSpecific};
}

// Serves both entry types, which share the member names used here; only the tables differ. The
// port's heading comes once, before the entries.
template <typename Entry>
void PrintEntries(SDMDevice* device, const Entry* list, Counters ofPort, Counters ofTarget) {
    if (!list) return;
    DisplayAdapterPortScmrStats(device, true);
    // The head alone is examined, since a fabric without congestion management gives just the
    // port's entry. Its message then takes the place of the counters.
    if (list->Result == kCongestionUnavailable) {
        tcfxPrint("%s", list->Message);
        return;
    }
    for (const Entry* entry = list; entry; entry = entry->next) {
        // The LoopID selects heading and table: 128 is the port itself and gets "Initiator" and
        // `ofPort`, another value such as 5 gets "Device" and `ofTarget`.
        const bool isPort = entry->LoopID == kInitiatorLoopId;
        tcfxPrint("%s: %s", isPort ? "Initiator" : "Device", WwnText(entry->PortWWN).c_str());
        tcfxPrint("Time: %s", entry->TimeStamp);
        PrintRule(kRuleWidth);
        // For the first generation Widened returns a temporary, and binding it to this reference
        // keeps it alive until the end of the loop body. The second generation refers straight
        // into the entry.
        const MGAPI_SCMSTATISTICS& counts = Widened(entry->Statistics);
        for (const CongestionCounter& shown : isPort ? ofPort : ofTarget) {
            tcfxPrint("%s: %d", shown.label.get(), static_cast<int32_t>(counts.*shown.value));
        }
        PrintRule(kRuleWidth);
    }
}

// Has three states: no name and no stream when no log was asked for, a name without a stream when
// opening failed, and both when the log is open. Closing hands both to CloseLogFile, which gives
// the monitor its result.
struct LogFile {
    std::string name;
    support::UniqueStream stream;

    // Moves the stream away, so it is meant to be called once, after the last poll.
    int close() { return CloseLogFile(std::move(stream), name); }
};

// The name is kept even when opening fails, so that `close` can still pass it on. Mode "w+"
// empties a file that already exists.
LogFile CreateCsvFile(const char* prefix, Counters columns) {
    const std::optional<std::string> option = LogFileWord(UserHBAStatTable);
    if (!option) return {};
    LogFile log{.name = prefix + CsvFileName(*option)};
    log.stream = OpenLogFile(log.name, "w+");
    if (!log.stream) return log;
    // The header is written once, here. The rows have to start with the time and the WWPN and then
    // follow the same counter table, as ExportSANCongestionV2StatsToCSVFile does.
    std::fputs(R"("Time","WWPN")", log.stream.get());
    for (const CongestionCounter& column : columns) std::fprintf(log.stream.get(), R"(,"%s")", column.column.get());
    std::fputc('\n', log.stream.get());
    return log;
}

// Returns when the monitor has ended. `poll` and `onKey` hold references to locals of the caller
// and of this function, so neither may be kept beyond this call.
void Watch(const std::function<void()>& poll, bool echoesKeys) {
    const Schedule schedule = ScheduleOf(UserHBAStatTable, kDefaultSeconds);
    const auto onKey = [&](Key key) {
        // The comparison respects case: 'r' is ignored, while 'R' is logged. An aborting key is
        // not logged either.
        if (key.aborts || kIgnoredKeys.find(static_cast<char>(key.code)) != std::string_view::npos) return;
        TcliDebug("ASCII Key No: %d", key.code);
        // The echo appears only when the number of polls is limited; an endless run gets the debug
        // line alone.
        if (echoesKeys && schedule.polls != kUntilStopped) {
            std::printf("+++++++++++++++++++++++++++++++++++ ASCII Key No: %d\n", key.code);
        }
    };
    // The stop signal is the one that the readers raise when another read would be of no use, so a
    // poll can end the run before its schedule does.
    RunMonitor({.name = "SANCongMgmtStatistics",
                .summaryPrefix = "\n\nSANCongMgmtStatistics: ",
                .stop = g_bStopGetSanCongMgmtStat,
                .schedule = schedule,
                .pause = Pause::AfterEachOfSeveral,
                .poll = poll,
                .onKey = onKey});
}

int WatchSecondGeneration(SDMDevice& device) {
    // Comes before any output or file is opened, so a refusal leaves neither an open XML element
    // nor an empty CSV file behind.
    if (const int result = RequireCongestionFabric(device)) return result;
    if (bXmlOutPut != 0) {
        // Within the all-information report the caller has already begun the document, so the main
        // header, like the status message at the end, is written only for a run of its own.
        if (bAllInformation == 0) XML_EmitMainHeader();
        XML_EmitHBAHeaderFooter(&device, false, false);
        XmlLine("\t\t<CongestionStatistics>");
    } else {
        PrintCurSettingsForMotitorCongestion();
    }
    // Two files, because port rows have seven counters and target rows 24, and one header could
    // not fit both.
    LogFile portLog = CreateCsvFile("hba_", counter::kOfPort);
    LogFile targetLog = CreateCsvFile("tgt_", counter::kOfTarget);
    // Overwritten by each poll, so the XML status tells of the last read only: a failure followed
    // by a success gives status 0. It does not enter the return value.
    int lastRead = kSuccess;
    const auto poll = [&] {
        SANCONGMGMTV2* head = nullptr;
        lastRead = GetSCMRStatistics(&device, head);
        // Takes over the chain whatever the read returned, and frees it when the poll ends, so
        // entries do not pile up during a long run.
        const OwnedChain<SANCONGMGMTV2, FreeScmrStatsList> list(head);
        // Runs in XML mode too. Without a log option both streams are null and it returns at once.
        ExportSANCongestionV2StatsToCSVFile(portLog.stream.get(), targetLog.stream.get(), head);
        if (bXmlOutPut != 0) {
            XML_EmitSANCongestionV2StatsResult(&device, head, false, false);
        } else {
            PrintSANCongestionV2Stats(&device, head);
        }
    };
    Watch(poll, true);
    if (bXmlOutPut != 0) {
        // Closed also inside the all-information report, which only leaves the document's own frame to its caller:
        // an element left open would spoil the whole report.
        XmlLine("\t\t</CongestionStatistics>");
        if (bAllInformation == 0) XML_EmitStatusMessage(lastRead != kSuccess ? 1 : 0, nullptr, 0, false, true);
    }
    tcfxPrint("\n");
    // The first result is kept while the second file is closed, so both are closed even if one
    // fails. A failure of the target file gives kFileCloseFailed, otherwise the port file's result
    // stands.
    const int portClosed = portLog.close();
    return targetLog.close() == kSuccess ? portClosed : kFileCloseFailed;
}

// Makes no fabric check of its own: the reader then gives the port's entry alone, and PrintEntries
// shows its message.
int WatchFirstGeneration(SDMDevice& device) {
    BeginMonitorDocument(device);
    if (bXmlOutPut == 0) PrintCurSettingsForMotitorCongestion();
    LogFile log;
    if (const std::optional<std::string> option = LogFileWord(UserHBAStatTable)) {
        log.name = CsvFileName(*option);
        log.stream = CreateAdapterLog(log.name, device);
    }
    int lastRead = kSuccess;
    const auto poll = [&] {
        SANCONGMGMT* head = nullptr;
        lastRead = GetSCMStatistics(&device, head);
        const OwnedChain<SANCONGMGMT, FreeScmStatsList> list(head);
        if (bXmlOutPut == 0) PrintSANCongestionStats(&device, head);
    };
    Watch(poll, false);
    // As in the second generation, only the last read decides the status in the document; the
    // return value comes from closing the log.
    EndMonitorDocument(lastRead != kSuccess);
    tcfxPrint("\n");
    return log.close();
}

int RunCongestionMonitor(SDMDevice* device, bool driverSupportsIt, int (*watch)(SDMDevice&)) {
    // The ending runs on every return, the refusals 7, 120 and 261 included: otherwise a refused run would leave the
    // stop flag set, and every later read would link nothing.
    const MonitorEnding ending(g_bStopGetSanCongMgmtStat);
    // Declared after `ending`, so at return it runs first. A later monitor therefore does not
    // start from this run's link status entries.
    const support::ScopeExit forgetBaselines(DeleteAllDevicesInLinkStatusList);
    if (!device) {
        ReportNothingToMonitor();
        tcfxPrint("\n");
        return kAdapterNotFound;
    }
    // The checks go from feature to driver, and the first refusal is returned. The fabric comes
    // last, within the second generation's watch function.
    if (const int result = RequireCongestionFeature(*device)) return result;
    if (const int result = RequireDriverSupport(driverSupportsIt)) return result;
    TcliDebug("SANCongMgmtStatistics: appData=%s", TCLIGetInstallationDir().c_str());
    return watch(*device);
}

}  // namespace

// Either driver generation will do. With a driver of the first only, PrintCongestionState shows
// events in place of a state.
int SANCongMgmtV2Statistics(SDMDevice* device) {
    const bool supported = CoreIsDriverWithSanCongMgmtSupport(device) || CoreIsDriverWithSanCongMgmtV2Support(device);
    return RunCongestionMonitor(device, supported, WatchSecondGeneration);
}

// A driver that reports only second-generation support is refused here with kDriverUnsupported.
int SANCongMgmtStatistics(SDMDevice* device) {
    return RunCongestionMonitor(device, CoreIsDriverWithSanCongMgmtSupport(device), WatchFirstGeneration);
}

void DisplayAdapterPortScmrStats(SDMDevice* device, bool show) {
    TcliDebug("DisplayAdapterPortScmrStats: Enter...");
    if (!device || !show) return;
    PrintRule(kRuleWidth);
    if (device->isVirtual()) {
        tcfxPrint("HBA Instance: %d (%s vPort %d)", device->DeviceNumber, device->model().c_str(),
                  GetVirtualPortID(*device));
    } else {
        tcfxPrint("HBA Instance: %d (%s Port %d)", device->DeviceNumber, device->model().c_str(), GetPortIndex(device));
    }
    tcfxPrint("Port Name: %s", WwpnText(*device).c_str());
    tcfxPrint("PortID: %s", WwnText(device->portId()).c_str());
    std::string state;
    GetAdapterStatus(device, state);
    tcfxPrint("HBA Status: %s", state.c_str());
    // Without the feature, names and status are still printed and only the congestion state is
    // left out.
    if (CheckFeatureSupport(device, Feature::CongestionManagement)) PrintCongestionState(*device);
    PrintRule(kRuleWidth);
}

void PrintSANCongestionV2Stats(SDMDevice* device, const SANCONGMGMTV2* list) {
    PrintEntries(device, list, counter::kOfPort, counter::kOfTarget);
}

void PrintSANCongestionStats(SDMDevice* device, const SANCONGMGMT* list) {
    PrintEntries(device, list, counter::kOfOlderPort, counter::kOfOlderTarget);
}

void ExportSANCongestionV2StatsToCSVFile(FILE* portStream, FILE* targetStream, const SANCONGMGMTV2* list) {
    // Both streams are required even if the list holds the port alone, so rows never go to just
    // one file of the pair.
    if (!list || !portStream || !targetStream || list->Result == kCongestionUnavailable) return;
    for (const SANCONGMGMTV2* entry = list; entry; entry = entry->next) {
        const bool isPort = entry->LoopID == kInitiatorLoopId;
        // Stream and counter table are chosen by the same test and must stay paired, or values
        // would land under the other file's headings.
        FILE* stream = isPort ? portStream : targetStream;
        std::fprintf(stream, "%s,%s", entry->TimeStamp, WwnText(entry->PortWWN).c_str());
        // The two arrays differ in length and so in type; turning one into a span gives the
        // conditional a common type.
        for (const CongestionCounter& column : isPort ? Counters(counter::kOfPort) : counter::kOfTarget) {
            // Whole, as the 64-bit counts that they are: their low 32 bits as signed numbers would wrap past 2^31
            // and turn a large count negative in the file that is kept for later analysis.
            std::fprintf(stream, ",%" PRIu64, static_cast<uint64_t>(entry->Statistics.*column.value));
        }
        std::fputc('\n', stream);
    }
}

}  // namespace mgapi
