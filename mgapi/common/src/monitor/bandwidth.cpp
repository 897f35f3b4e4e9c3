#include "mgapi/common/src/monitor/bandwidth.hpp"

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/monitor/options.hpp"
#include "mgapi/common/src/monitor/record_chain.hpp"
#include "mgapi/common/src/monitor/statistics.hpp"
#include "mgapi/common/src/monitor/temperature.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/numbers.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/core/time.hpp"
#include "support/constinit.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using Reading = sBandwidthResponseTimeEntry;
using support::SetFieldText;

constexpr size_t kLongestValue = 15;
constexpr int kDefaultPeriod = 3600;
constexpr int kDefaultInterval = 120;
constexpr double kBytesPerMegabyte = 1e6;
constexpr float kMillisecondsPerSecond = 1000;

constexpr OptionRange kRanges[] = {
    {1, UINT32_MAX, "Monitoring period must be 3600 (60 minutes),86400(24 hours) or 864000 (10 days)!"},
    {1, 86400, "Monitoring interval must be 60 (1 minutes), 3600(1 hour) or 86400 (1 days)!"},
    {0, 1, "Monitoring file setting must be 0 (Disable) or 1 (Enable)!"},
};

constexpr OptionTable DefaultOptions(const char* fileName = "--File", const char* fileValue = "1") {
    return {kLongestValue, {{"-P", "--Period", "3600"}, {"-I", "--Interval", "60"}, {"-F", fileName, fileValue}}};
}

CVFC_CONSTINIT_TEXT OptionTable UserMonitoringSettings = DefaultOptions("--ExportFile", "0");

void SetRates(Reading& reading, const Traffic& traffic) {
    reading.IOPerSec = static_cast<float>(traffic.requestsPerSecond);
    reading.MegaBytesPerSec = static_cast<float>(static_cast<double>(traffic.bytesPerSecond) / kBytesPerMegabyte);
    const auto interval = static_cast<float>(GetUserMonitoringParamValue("-I"));
    reading.AverageIOResponseTime =
        traffic.requestsPerSecond > 0 ? kMillisecondsPerSecond / static_cast<float>(traffic.requests) * interval : 0;
}

void TakeReading(SDMDevice& device, Reading& reading) {
    TCLILogMessage(kLogError, "GetHBABandwidth: querying statistics of HBA %d (%s)", device.DeviceNumber,
                   device.model().c_str());
    device.nodeWwn().copyTo(reading.NodeWWN);
    device.portWwn().copyTo(reading.PortWWN);
    SetFieldText(reading.SerialNumber, GetAdapterSerialNo(&device));
    SetFieldText(reading.Model, device.model());
    reading.next = nullptr;

    const bool read = ReadPortStatistics(device, "GetHBABandwidth");
    SetRates(reading, read ? TakeTraffic(device) : Traffic());
    if (read) device.LastPollTime = PollTimeNow();
    reading.status.iStatus = read ? kSuccess : kFailure;
    reading.IOCount = device.DeviceStatistics.IOCount;
    SetFieldText(reading.TimeStamp, CoreGetTimestamp(kTimestampDate));
}

int OptionOr(const char* key, int otherwise) {
    const int value = GetUserMonitoringParamValue(key);
    return value < 0 ? otherwise : value;
}

void PollBandwidth() {
    const OwnedChain<Reading, FreeMonitoringBandwidthList> list(MonitoringBandwidthAllAdapters());
    if (bXmlOutPut == 0) PrintBandwidthHistoryData(nullptr, list.get());
}

}  // namespace

void InitializeUserMonitoringParams() { UserMonitoringSettings = DefaultOptions(); }

// The names checked are always those of the initialised table, so "--File" is known even while the live table still
// holds "--ExportFile" in its place.
int ValidateUserMonitoringParamName(const char* key) { return OptionIndex(DefaultOptions(), key); }

int ValidateUserMonitoringParamValue(uint32_t row, uint32_t value, std::string* message) {
    if (!message) return kFailure;
    return IsInRange(kRanges, row, value, *message, "Invalid diagnostics option (value)!") ? kSuccess : kInvalidSetting;
}

int ParseUserMonitoringParams(const char* key, const char* value, std::string* message) {
    if (!key || !value || !message) return kFailure;
    const int row = ValidateUserMonitoringParamName(key);
    const int32_t number = CheckNumber(value);
    if (number >= 0 && ValidateUserMonitoringParamValue(row, number, message) == kSuccess) return kSuccess;
    *message = row == OptionTable::kNotFound ? "Invalid/unsupported option!" : "Invalid/unsupported input!";
    return kInvalidSetting;
}

int AddUserMonitoringParamValue(const char* key, const char* value) {
    return StoreOption(UserMonitoringSettings, key, value);
}

int GetUserMonitoringParamValue(const char* key) { return OptionNumber(UserMonitoringSettings, key); }

void PrintUserMonitoringSettings() { PrintOptions("Congestion Monitor Settings", UserMonitoringSettings); }

Reading* GetHBABandwidth(SDMDevice* device, Reading* reading) {
    TCLILogMessage(kLogError, "GetHBABandwidth: Enter...");
    LooseRecord<Reading> fresh = reading ? nullptr : NewRecord<Reading>();
    Reading* target = reading ? reading : fresh.get();
    if (!target) {
        TCLILogMessage(kLogError, "GetHBABandwidth: Unable to allocate memory for return result!");
    } else if (!device) {
        TcliDebug("GetHBABandwidth: Unable to locate specified adapter");
        target->status.iStatus = kAdapterNotFound;
    } else {
        TakeReading(*device, *target);
    }
    return reading ? reading : fresh.release();
}

Reading* MonitoringBandwidthAllAdapters() { return nullptr; }

void FreeMonitoringBandwidthList(Reading* list) {
    for (const Reading* reading = list; reading; reading = reading->next) {
        TcliDebug("FreeMonitoringBandwidthList: Freeing %s %s", reading->SerialNumber,
                  WwnText(reading->PortWWN).c_str());
    }
    FreeChain(list);
}

void PrintBandwidthHistoryData(FILE* stream, const Reading* list) {
    for (const Reading* reading = list; reading; reading = reading->next) {
        const auto& name = reading->PortWWN;
        std::fprintf(stream ? stream : stdout, "%s %02x-%02X-%02x-%02X-%02x-%02X-%02x-%02X %s %s %.3f %.3f %.3f\n",
                     reading->TimeStamp, name[0], name[1], name[2], name[3], name[4], name[5], name[6], name[7],
                     reading->Model, reading->SerialNumber, double{reading->IOPerSec}, double{reading->MegaBytesPerSec},
                     double{reading->AverageIOResponseTime});
    }
}

void PrintCongestionMonitoringSectionFieldNames() {
    std::puts(Rule(kShortcutRuleWidth).c_str());
    for (const std::string& line : TemperatureHeading()) std::puts(line.c_str());
}

int StartMonitoringBandwidthAllHBAs() {
    const MonitorEnding ending(g_bStopGetStat);
    const Schedule schedule{OptionOr("--Period", kDefaultPeriod), OptionOr("--Interval", kDefaultInterval)};
    RunMonitor({.name = __func__,
                .stop = g_bStopGetStat,
                .schedule = schedule,
                .pause = Pause::BetweenPolls,
                .keySkipsPause = false,
                .poll = PollBandwidth,
                .onKey = [](Key) { DiscardPendingKeys(); },
                .opening =
                    [&] {
                        TcliDebug("StartMonitoringBandwidthAllHBAs: iPeriod=%d", schedule.polls);
                        TcliDebug("StartMonitoringBandwidthAllHBAs: iInterval=%d", schedule.seconds);
                        TcliDebug("StartMonitoringBandwidthAllHBAs: bExportToFile=%d",
                                  GetUserMonitoringParamValue("--File"));
                    },
                .zeroPollsIsNone = true});
    tcfxPrint("\n");
    return kSuccess;
}

int CreateThreadForMonitoringBandwidth() {
    int32_t result = kSuccess;
    return StartMonitor(StartMonitoringBandwidthAllHBAs, result, {__func__});
}

}  // namespace mgapi
