/*
 * Reads an adapter's chip temperature through SDGetBoardTemp and delivers it as a one-time report
 * or as a monitor's table and CSV log. The one-time path runs from
 * DisplayAdapterBoardTemperatureInfo to GetAdapterAsicBoardTemperature and gives the degrees
 * without weighing them against limits. The monitor path builds a chain of records, judges each
 * successful reading by the alarm rows of UserHBAStatTable, and shows, logs and frees the chain in
 * every poll. Both translate driver statuses through OutcomeOf, so a new status needs only one new
 * case. The monitors end through g_bStopGetStat, which the statistics monitor shares.
 */
#include "mgapi/common/src/monitor/temperature.hpp"

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/monitor/options.hpp"
#include "mgapi/common/src/monitor/record_chain.hpp"
#include "mgapi/common/src/monitor/statistics.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/files.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/core/time.hpp"
#include "mgapi/core/version_rules.hpp"
#include "support/file.hpp"
#include "support/text.hpp"

namespace mgapi {

// Constant initialization makes the pointer null before any dynamic initializer runs, so no
// start-up order matters to its users.
constinit std::unique_ptr<BoardThermalTemp> gHBAOnChipThermalTemperature;

namespace {

using support::Format;
using support::SetFieldText;
using Readings = OwnedChain<sBoardTemperature, FreeBoardTemperatureList>;

// The two codes that one driver status stands for: the first goes to a record's Status, the second
// to its TempStatus.
struct Outcome {
    int16_t status;
    TemperatureState state;
};

// A status without a case of its own counts as unreadable. The state given for SD_OK is
// provisional: ReadAndJudge puts the verdict of Judge in its place.
Outcome OutcomeOf(SD_UINT32 status) {
    switch (status) {
        case SD_OK: return {kSuccess, kTemperatureGood};
        case SD_ERR_NOT_SUPPORTED: return {kTemperatureUnsupported, kSensorMailboxUnsupported};
        case SD_ERR_MAILBOX_FAILED: return {kTemperatureMailboxFailed, kSensorMailboxFailed};
        case SD_ERR_BUFFER_TOO_SMALL: return {kTemperatureBufferTooSmall, kSensorBufferTooSmall};
        default: return {kTemperatureUnreadable, kSensorUnreadable};
    }
}

// Takes the plain integer that the records store. A value without a case gives "Error (Unknown)",
// never null, so the result can go straight to a %s.
const char* StateText(int16_t state) {
    switch (state) {
        case kTemperatureGood: return "Good";
        case kTemperatureTooLow: return "Error (Below Min Threshold Value)";
        case kTemperatureTooHigh: return "Error (Exceeded Max Threshold Value)";
        case kSensorMailboxUnsupported: return "Error (Fw mailbox unsupported)";
        case kSensorMailboxFailed: return "Error (Fw mailbox failed)";
        case kSensorBufferTooSmall: return "Error (Buffer too small)";
        case kSensorUnreadable: return "Error (Unable to read temperature)";
        default: return "Error (Unknown)";
    }
}

// Looks the option up at each call, so the limits follow the table as it is now. The cast fits
// them to the 16-bit fields of a reading.
int16_t Threshold(uint32_t row) { return static_cast<int16_t>(UserHBAStatTable[row].number()); }

// Both limits are themselves still good. With alarms at 10 and 80, readings of 10 and 80 are good,
// 81 is too high and 9 too low.
TemperatureState Judge(int16_t degrees) {
    if (degrees > Threshold(kHiAlarm)) return kTemperatureTooHigh;
    return degrees < Threshold(kLowAlarm) ? kTemperatureTooLow : kTemperatureGood;
}

// The chips that the one-time path asks. The monitors go by MonitorsAsk, which draws the line
// differently, so a new chip has to be considered in both.
bool HasSensor(const SDMDevice& device) {
    const ChipType chip = CoreGetHCPType(&device);
    return isHeronHBA(&device) || chip == kChipTundraCna || chip == kChipTundraFc || chip == kChipAnvil ||
           chip == kChipVesper;
}

// The first test relies on the order of the ChipType values: a chip placed at or after
// kChipTundraNic is asked without being named here.
bool MonitorsAsk(const SDMDevice& device) {
    const ChipType chip = CoreGetHCPType(&device);
    return chip >= kChipTundraNic || (chip == kChip2532 && isHeronHBA(&device));
}

/// Stores the degrees on success.
template <typename Record>
SD_UINT32 ReadSensor(const SDMDevice& device, Record& record) {
    BOARD_TEMP sensor{};
    const SD_UINT32 status = SDGetBoardTemp(device.DeviceHandle, kOnlyPort, &sensor, sizeof(sensor));
    // On failure the record keeps the degrees it had, so callers must look at the status before
    // they use them.
    if (status == SD_OK) {
        record.IntTemp = static_cast<int16_t>(sensor.IntTemp);
        record.FracTemp = static_cast<int16_t>(sensor.FracTemp);
    }
    return status;
}

// Serves both record types, which share the names of the four fields it sets. Only whole degrees
// are judged: with a high alarm of 80, a reading of 80 plus any fraction is still good.
template <typename Record>
void ReadAndJudge(const SDMDevice& device, Record& record, const char* name) {
    const SD_UINT32 status = ReadSensor(device, record);
    const Outcome outcome = OutcomeOf(status);
    record.Status = outcome.status;
    // Judge may see IntTemp only after a successful read, since otherwise the field holds an older
    // value or zero.
    record.TempStatus = status == SD_OK ? Judge(record.IntTemp) : outcome.state;
    if (status != SD_OK) CoreDebug("%s: SDGetBoardTemp returned 0x%x (%s)...", name, status, SDGetErrorString(status));
}

// Prepares a record that already reads as a failure, so an adapter that is never asked needs no
// further handling. Members not named here become zero, which leaves the texts empty and next
// null. The result is null when no memory was had.
LooseRecord<sBoardTemperature> NewReading() {
    LooseRecord<sBoardTemperature> reading = NewRecord<sBoardTemperature>();
    if (reading) {
        *reading = {.TempStatus = kSensorUnreadable,
                    .MinThreshold = Threshold(kLowAlarm),
                    .MaxThreshold = Threshold(kHiAlarm),
                    .Status = kTemperatureNotRead};
    }
    return reading;
}

// Identity and time are filled in for every adapter, but the sensor is asked only where
// MonitorsAsk agrees. Otherwise the row keeps the "not read" state from NewReading.
void TakeReading(SDMDevice& device, sBoardTemperature& reading, const std::string& timeStamp,
                 const char* name = __builtin_FUNCTION()) {
    SetFieldText(reading.Model, device.model());
    SetFieldText(reading.SerialNumber, GetAdapterSerialNo(&device));
    SetFieldText(reading.TimeStamp, timeStamp);
    device.portWwn().copyTo(reading.WWPN);
    if (MonitorsAsk(device)) ReadAndJudge(device, reading, name);
    // Stamped even when the sensor was not asked or failed. PollTimeNow gives the form in which
    // the readers of the port's counters compare this field.
    device.LastPollTime = PollTimeNow();
}

// The degrees matter only for kSuccess. Failures other than the two mailbox ones leave the reason
// empty, which gives "Unable to read current temperature of HBA instance 0 (...)!".
std::string ResultText(const SDMDevice& device, int result, int degrees) {
    const std::string model = DisplayModel(device);
    if (result == kSuccess) {
        return Format("Current temperature of HBA instance %d (%s) is %d C", device.DeviceNumber, model.c_str(),
                      degrees);
    }
    if (result == kAdapterUnsupported) return OperationUnsupportedText(device);
    const char* reason = "";
    if (result == kTemperatureMailboxFailed) reason = " (Fw mailbox failed)";
    if (result == kTemperatureUnsupported) reason = " (Fw mailbox unsupported)";
    return Format("Unable to read current temperature%s of HBA instance %d (%s)!", reason, device.DeviceNumber,
                  model.c_str());
}

int ReadAndReport(SDMDevice* device, bool withStatusBlock, bool withFoot) {
    const XmlStatus failure{.head = false, .foot = withFoot};
    // Plain text is always reported. In XML the caller must have asked for the status block, or
    // the result is told by the return value alone.
    const bool reports = withStatusBlock || bXmlOutPut == 0;
    if (!device) return reports ? ReportNoCompatibleHba(failure) : kAdapterNotFound;
    const ChipType chip = CoreGetHCPType(device);
    if (chip == kChip2532 && !isHeronHBA(device)) return ReportOperationUnsupported(*device, failure);

    BoardThermalTemp temperature{};
    // Chips before kChip2532 are sorted out here because GetAdapterAsicBoardTemperature would
    // answer kAdapterNotFound for them, which would be reported as a missing adapter.
    const int result = chip < kChip2532 ? kAdapterUnsupported : GetAdapterAsicBoardTemperature(device, &temperature);
    const XmlStatus success{.status = kSuccess, .head = false, .foot = withFoot, .withText = false};
    if (reports)
        Report(result == kSuccess ? success : failure, "%s", ResultText(*device, result, temperature.IntTemp).c_str());
    return result;
}

/// The file's name; empty when logging is off or the file cannot be opened.
std::string StartLog() {
    const std::optional<std::string> option = LogFileOption(UserHBAStatTable);
    if (!option) return {};
    // The extension is replaced and the time added: "temp.txt" becomes "temp_<timestamp>.csv", so
    // separate runs get separate files.
    std::string name = GetFileNameNoExtension(*option) + "_" + CoreGetTimestamp(kTimestampDigits) + ".csv";
    const support::UniqueStream file(support::OpenStream(name, "a+"));
    if (!file) return {};
    // These heads must keep the order of the columns that ExportAllHbaTemperatureToCsvFile writes.
    // The stream closes on return, and the polls then append to the file by its name.
    std::fputs("#Monitoring HBA ASIC Temperature\nTime,HBA Model,Serial Number,Temp(C),Threshold(C),Status\n",
               file.get());
    // From here on, readers of the option table find the stamped name instead of the one the user
    // gave.
    UserHBAStatTable[kLogToFile].ParamValue = name;
    return name;
}

// The log is started once, ahead of the loop, so all polls of a run share one file. The result is
// kSuccess however the readings went, as each failure is told in its own row.
int WatchTemperature(const std::function<sBoardTemperature*()>& read, const char* name = __builtin_FUNCTION()) {
    const std::string logName = StartLog();
    const auto poll = [&] {
        // Takes ownership of the list, so each poll frees its records however it ends. A null
        // list, as when memory runs out, skips this poll and not the monitor.
        const Readings readings(read());
        if (!readings) return;
        ExportAllHbaTemperatureToCsvFile(readings.get(), logName);
        if (bXmlOutPut == 0) DisplayMonitoringHBATemperatureResults(readings.get());
    };
    RunMonitor({.name = name,
                .stop = g_bStopGetStat,
                .schedule = ScheduleOf(UserHBAStatTable),
                .pause = Pause::BetweenPolls,
                .poll = poll});
    tcfxPrint("\n");
    return kSuccess;
}

}  // namespace

int GetAdapterAsicBoardTemperature(SDMDevice* device, BoardThermalTemp* temperature) {
    if (!device || CoreGetHCPType(device) < kChip2532) return kAdapterNotFound;
    // A stand-by record for callers that want only the return code, so the code below writes
    // without testing for null.
    BoardThermalTemp unwanted{};
    BoardThermalTemp& record = temperature ? *temperature : unwanted;
    if (!HasSensor(*device)) {
        record.Status = kTemperatureUnreadable;
        record.TempStatus = kSensorMissing;
        return kAdapterUnsupported;
    }
    const bool firmwareReads = isFirmwareWithTemperatureReadSupport(CleanStr(device->firmwareVersion()));
    // Firmware without the read command is not asked at all. It counts as a mailbox failure, so
    // the caller gets kTemperatureMailboxFailed.
    const SD_UINT32 status = firmwareReads ? ReadSensor(*device, record) : SD_ERR_MAILBOX_FAILED;
    TcliDebug("GetAdapterAsicBoardTemperature: SDGetBoardTemp() return 0x%x (%s)", status, SDGetErrorString(status));
    // Past the sensor check only Status is set. TempStatus keeps the caller's value, because this
    // path does not consult the alarm options.
    record.Status = OutcomeOf(status).status;
    return record.Status;
}

int DisplayAdapterBoardTemperatureInfo(SDMDevice* device, bool withMainHeader, bool withMainFooter) {
    // The headers must come out before the report, whose own blocks are set to leave the head out.
    if (bXmlOutPut != 0 && withMainHeader) {
        XML_EmitMainHeader();
        XML_EmitHBAHeaderFooter(device, true, true);
    }
    const int result = ReadAndReport(device, withMainHeader, withMainFooter);
    TcliDebug("DisplayAdapterBoardTemperatureInfo: returns %d", result);
    return result;
}

BoardThermalTemp* GetAdapterOnChipThermalTemperature(SDMDevice* device, BoardThermalTemp* temperature) {
    // Hands the argument back as it came, so a null record gives null and a null device leaves the
    // record untouched.
    if (!device || !temperature) return temperature;
    if (MonitorsAsk(*device)) {
        device->portWwn().copyTo(temperature->WWPN);
        ReadAndJudge(*device, *temperature, __func__);
        // The outcome goes to the variable of the statistics monitor, not to
        // g_GetTemperatureResult. For a chip that is not asked, both it and the old reading stay,
        // and only the time is renewed.
        g_HBAStatisticsResult = temperature->Status;
    }
    SetFieldText(temperature->TimeStamp, TwelveHourTime());
    return temperature;
}

sBoardTemperature* ReadAdapterTemperature(SDMDevice* device) {
    LooseRecord<sBoardTemperature> reading = device ? NewReading() : nullptr;
    if (!reading) return nullptr;
    TakeReading(*device, *reading, CoreGetTimestamp(kTimestampTime));
    // Success means that a record was made. Whether the sensor answered is told by the record's
    // own Status.
    g_GetTemperatureResult = kSuccess;
    return reading.release();
}

sBoardTemperature* ReadTemperatureAllAdapters() {
    // The first node is made before the adapters are looked up, which is why a host without any
    // still gets one node.
    Readings list(NewReading().release());
    if (!list) return nullptr;
    const std::vector<SDMDevice*> adapters = FirstPortOfEachAdapter(true);
    if (!adapters.empty()) TakeReading(*adapters.front(), *list, TwelveHourTime());
    // Starts at 1 because the first adapter already fills the head node. If memory fails for one
    // adapter, it is left out and the rest are still read.
    for (size_t i = 1; i < adapters.size(); ++i) {
        LooseRecord<sBoardTemperature> reading = NewReading();
        if (!reading) continue;
        // A stop only keeps the reading out of the list: every adapter is still read and its poll time stamped.
        TakeReading(*adapters[i], *reading, TwelveHourTime());
        if (!g_bStopGetStat.stopRequested()) AppendRecord(list->next, std::move(reading));
    }
    g_GetTemperatureResult = kSuccess;
    return list.release();
}

void FreeBoardTemperatureList(sBoardTemperature* list) {
    // The serial numbers are logged in a pass of their own, before FreeChain ends the records that
    // hold them.
    for (const sBoardTemperature* reading = list; reading; reading = reading->next) {
        TcliDebug("FreeBoardTemperatureList: Freeing %s\n", reading->SerialNumber);
    }
    FreeChain(list);
}

void FreeHBABoardTempList() {
    if (gHBAOnChipThermalTemperature) TcliDebug("FreeHBABoardTempList: Deallocating memory...");
    gHBAOnChipThermalTemperature.reset();
}

int StartMonitoringTemperatureForAllHBAs() {
    // Has to be a named local: an unnamed temporary would be destroyed at the end of this
    // statement, before the monitoring has begun.
    const MonitorEnding ending(g_bStopGetStat);
    return WatchTemperature(ReadTemperatureAllAdapters);
}

int StartMonitoringAdapterTemperaturel(SDMDevice* device) {
    const MonitorEnding ending(g_bStopGetStat);
    // Capturing by reference is enough, because the lambda is used only while this call lasts.
    // Each poll yields a list of one node.
    if (device) return WatchTemperature([&] { return ReadAdapterTemperature(device); });
    tcfxPrint("%s", kAdapterNotFoundText);
    return kAdapterNotFound;
}

int CreateThreadForHBAGetBoardTemp() {
    return StartMonitor(StartMonitoringTemperatureForAllHBAs, g_GetTemperatureResult, {__func__});
}

// The dashes mirror the widths 9, 13, 7 and 12 in DisplayMonitoringHBATemperatureResults, so
// change the two together.
std::vector<std::string> TemperatureHeading() {
    return {"HBA Board Thermal Temperature",
            Rule(kShortcutRuleWidth),
            "General keyboard shortcuts:\n      <Enter>    - Cancel the current task",
            Rule(kShortcutRuleWidth),
            "Time        HBA Model Serial Number Temp(C) Threshold(C) Status",
            "----------- --------- ------------- ------- ------------ -------------------"};
}

void DisplayMonitoringHBATemperatureResults(const sBoardTemperature* list) {
    for (const std::string& line : TemperatureHeading()) tcfxPrint("%s", line.c_str());
    for (const sBoardTemperature* reading = list; reading; reading = reading->next) {
        // The threshold column shows the high limit in every row, also beside a reading that was
        // judged too low.
        tcfxPrint("%s %9s %13s %7d %12d %s", reading->TimeStamp, reading->Model, reading->SerialNumber,
                  reading->IntTemp, reading->MaxThreshold, StateText(reading->TempStatus));
    }
}

void ExportAllHbaTemperatureToCsvFile(const sBoardTemperature* list, const std::string& fileName) {
    // The rows are gathered first, so one poll reaches the log in a single append.
    std::string rows;
    for (const sBoardTemperature* reading = list; reading; reading = reading->next) {
        rows += Format("%s,%s,%s,%d,%d,%s\n", reading->TimeStamp, reading->Model, reading->SerialNumber,
                       reading->IntTemp, reading->MaxThreshold, StateText(reading->TempStatus));
    }
    AppendToLogFile(fileName, rows);
}

void SaveAdapterOnChipThermalTemperatureToFile(const BoardThermalTemp* temperature, FILE* stream) {
    // The stream is not closed here and stays the caller's.
    FILE* out = stream ? stream : stdout;
    std::fputs("WWPN,Temperature,Time\n", out);
    if (!temperature) return;
    std::fprintf(out, "%s,%d.%d,%s\n", WwnText(temperature->WWPN).c_str(), temperature->IntTemp, temperature->FracTemp,
                 support::FieldText(temperature->TimeStamp).c_str());
}

}  // namespace mgapi
