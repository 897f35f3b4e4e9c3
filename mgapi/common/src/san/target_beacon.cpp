#include "mgapi/common/src/san/target_beacon.hpp"

#include "mgapi/common/src/device/adapter_reports.hpp"
#include "mgapi/common/src/monitor/options.hpp"
#include "mgapi/common/src/san/target_lookup.hpp"
#include "mgapi/common/src/san/target_selection.hpp"
#include "mgapi/common/src/san/target_text.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/terminal.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/constinit.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::EqualsIgnoringCase;

constexpr size_t kLongestSetting = 255;
constexpr int kPresetCycles = 12;
constexpr int kOtherCycles = 6;
constexpr int kBlinkPhases = 12;
constexpr std::chrono::seconds kAfterglow{3};
constexpr char kActive[] = "On - Active  ";

constexpr OptionRange kRanges[] = {
    {0, 256, "Invalid input. Set interations to 0 for infinite run or from 1 to 256 for count-based! "},
    {5, 30, "Error: Valid polling rate interval is from 5 to 30 (seconds)!"},
    {0, UINT32_MAX, ""},
};

const char* BeaconStatusIndicator = "\b ";
int LEDCounter = 0;
bool g_bFlashBeaconDone = false;

bool AsksEndless(std::string_view request) { return request == "0" || EqualsIgnoringCase(request, "on"); }
bool AsksPreset(std::string_view request) { return request == "1" || EqualsIgnoringCase(request, "preset"); }

void ReportNoTargets(const SDMDevice& device) { ReportNoAttachedDevices(device); }

/// Whether the target is among the chosen.
bool ApplyRequest(SDMTarget& target) {
    for (SDMBeaconDevice& entry : g_BeaconTargetList) {
        const std::string text = support::Format("%3d Target WWPN :%s Request: %s", entry.Entry,
                                                 entry.PortWWN.text().c_str(), entry.Request.c_str());
        TcliDebug("UpdateTargetBeaconControlFlag: Entry %s", text.c_str());
        if (entry.PortWWN != target.portWwn()) continue;
        TcliDebug("UpdateTargetBeaconControlFlag:Matched entry %s", text.c_str());
        const bool on = AsksEndless(entry.Request) || AsksPreset(entry.Request);
        target.BeaconControlFlags = on ? kTargetBeaconIsOn : kTargetBeaconIsOff;
        entry.NodeWWN = target.nodeWwn();
        entry.PortId = target.portId();
        AddUserDataForTargetBeacon("FC", entry.Request.c_str());
        AddUserDataForTargetBeacon("SR", "1");
        return true;
    }
    return false;
}

int Inquire(const SDMDevice& device, const DESTINATIONADDRESS& address) {
    std::array<uint8_t, 36> inquiry{};
    std::array<uint8_t, 80> sense{};
    const SD_UINT32 status = SDSendScsiInquiryCmdFC(device.DeviceHandle, &address, inquiry.data(), inquiry.size(),
                                                    sense.data(), sense.size());
    if (status != SD_OK) TcliDebug("SetTargetBeaconOn: Error retrieving SCSI inquiry data\n");
    return static_cast<int>(status);
}

void Blink() {
    ++LEDCounter;
    UpdateBeaconLED();
}

// The pause is that of the statistics monitor, not the SetRate of this table.
Schedule BeaconSchedule() {
    std::string text;
    const int seconds = GetStatisticsUserConfig("SR", &text);
    GetTargetBeaconUserConfig("FlashCount", &text);
    const int counted = AsksPreset(text) ? kPresetCycles : kOtherCycles;
    return {.polls = AsksEndless(text) ? kUntilStopped : counted, .seconds = seconds < 0 ? 1 : seconds};
}

/// Returns the last cycle's status.
int FlashUntilDone(const SDMDevice& device, int& cycles) {
    const Schedule schedule = BeaconSchedule();
    int status = kSuccess;
    do {
        status = FlashTargetLED(device);
        // The blinking indicator is backspaces and stars: inside an XML document it would break the document.
        if (!bXmlOutPut) PrintTargetBeaconActiveResult(status);
        const std::optional<unsigned char> key = PollKey();
        g_bFlashBeaconDone = key == '\n';
        if (!key && (schedule.polls == kUntilStopped || cycles != 0))
            support::Sleep(std::chrono::seconds(schedule.seconds));
        Blink();
    } while (++cycles != schedule.polls && !g_bFlashBeaconDone);
    return status;
}

int RunBeacon(const SDMDevice& device) {
    const support::Stopwatch watch;
    if (bXmlOutPut) {
        XML_EmitMainHeader();
        XML_EmitHBAHeader(&device);
    } else {
        PrintHBAHeader(&device);
        PrintTargetBeaconHeader();
        PrintTargetBeaconResult(&device);
    }
    const auto logOption = LogFileWord(UserTargetBeaconTable);
    const std::string logName = logOption ? CsvFileName(*logOption) : "";
    support::UniqueStream log = logOption ? OpenLogFile(logName, "w+") : nullptr;

    int cycles = 0;
    const int status = FlashUntilDone(device, cycles);
    if (bXmlOutPut) {
        XML_EmitHBAFooter();
        XML_EmitStatusMessage(status != kSuccess, nullptr, 0, false, true);
    }
    TcliDebug("Finished %d iterations in %.0f second(s)...", cycles, watch.seconds());
    return CloseLogFile(std::move(log), logName) == kSuccess ? status : kFileCloseFailed;
}

constexpr OptionTable DefaultOptions() {
    return {kLongestSetting, {{"FC", "FlashCount", "1"}, {"SR", "SetRate", "1"}, {"LF", "LogFile", "N/A"}}};
}

}  // namespace

CVFC_CONSTINIT_TEXT OptionTable UserTargetBeaconTable = DefaultOptions();

int ValidateTargetBeaconParamName(const char* name) { return UserTargetBeaconTable.indexOf(name); }

int ValidateTargetBeaconParamValue(uint32_t row, uint32_t value, std::string& message) {
    return IsInRange(kRanges, row, value, message) ? kSuccess : kBeaconInvalidOption;
}

void AddUserDataForTargetBeacon(const char* key, const char* value) { StoreOption(UserTargetBeaconTable, key, value); }

int GetTargetBeaconUserConfig(const char* key, std::string* value) {
    return OptionNumber(UserTargetBeaconTable, key, value);
}

void PrintUserDataForTargetBeacon() {
    constexpr size_t kRuleWidth = 39;
    PrintRule(kRuleWidth);
    tcfxPrint("HBA Statistics Current Configuration");
    PrintRule(kRuleWidth);
    for (const OptionRow& row : UserTargetBeaconTable) {
        tcfxPrint("%s (%s): %s", row.ParamName.get(), row.ParamAlias.get(), row.ParamValue.c_str());
    }
}

int UpdateTargetBeaconControlFlag(SDMDevice* device) {
    if (!device) return ReportAdapterNotFound();
    if (device->TargetList.empty()) {
        ReportNoTargets(*device);
        return kTargetNotFound;
    }
    bool matched = false;
    for (SDMTarget& target : device->TargetList) matched |= ApplyRequest(target);
    if (!matched) {
        return ReportFailure(kNoDeviceSelected,
                             "Unable to complete command. No device have been selected (HBA Instance %u)!",
                             device->DeviceNumber);
    }
    if (bXmlOutPut) XML_EmitStatusMessage(kSuccess, nullptr, 0, true, true);
    return kSuccess;
}

int StartResetTargetBeacon(SDMDevice* device) {
    TcliDebug("StartResetTargetBeacon: enter");
    SDMTargetList targets = device ? device->TargetList : SDMTargetList();
    for (SDMTarget& target : targets) {
        const std::string wwpn = target.portWwn().text();
        TcliDebug("StartResetTargetBeacon: Target WWPN %s", wwpn.c_str());
        if (target.BeaconControlFlags != kTargetBeaconIsOn || !FindTargetInBeaconList(device, target.portWwn()))
            continue;
        TcliDebug("StartResetTargetBeacon: Turn off beacon on target WWPN %s", wwpn.c_str());
        target.BeaconControlFlags = kTargetBeaconIsOff;
    }
    TcliDebug("StartResetTargetBeacon: exit");
    return kSuccess;
}

int ResetTargetBeaconInfo(SDMDevice*) { return kSuccess; }

int FlashTargetLED(const SDMDevice& device) {
    for (const SDMBeaconDevice& entry : g_BeaconTargetList) {
        SDMTarget named;
        support::CopyBytes(named.DiscTargetProperty.PortWWN, entry.PortWWN.bytes);
        if (const int status = Inquire(device, named.address()); status != kSuccess) return status;
    }
    return kSuccess;
}

int SetTargetBeaconOn(const SDMDevice* device) {
    if (!device) {
        TCLILogMessage(kLogWarning, "GetStatData: Unable to locate specified adapter!\n");
        return kAdapterNotFound;
    }
    int status = kAdapterNotFound;
    for (const SDMTarget& target : device->TargetList) {
        if (target.BeaconControlFlags == kTargetBeaconIsOn) {
            status = Inquire(*device, target.address(target.lunNumberForInquiry));
            if (status != kSuccess) break;
        }
        Blink();
    }
    return status;
}

int StartQueryTargetBeacon(SDMDevice* device) {
    const WorkerScope worker;
    if (get_terminfo() != 0) TCLILogMessage(kLogWarning, "Unable to get terminal attribute!");
    const int result = device ? RunBeacon(*device) : ReportAdapterNotFound();
    tcfxDiagnosticsPrint("\n");
    StartResetTargetBeacon(device);
    FreeBeaconTargetList();

    support::Sleep(kAfterglow);
    TcliDebug("StartQueryHBAStatistics:: Called pthread_cond_broadcast");
    if (restore_terminfo() != 0) TCLILogMessage(kLogWarning, "Unable to restore terminal attribute!");
    g_bFlashBeaconDone = false;
    return result;
}

int CreateThreadForTargetBeacon(SDMDevice* device) {
    int error = 0;
    RunOnWorkerThread(
        {.name = __func__, .namedOnEveryLine = false}, [&] { StartQueryTargetBeacon(device); }, &error);
    return error;
}

TargetBeaconState QueryTargetBeaconStatus(int, const SDMTarget* target) {
    if (!target) return kTargetBeaconIsOff;
    const std::string wwnn = target->nodeWwn().text();
    if (!target->isOnline()) {
        tcfxPrint("Error: Device (%s) status is unknown!", wwnn.c_str());
        return kTargetBeaconUnknown;
    }
    const bool on = target->BeaconControlFlags != 0;
    tcfxPrint("Product Type                   : %s", GetDeviceTypeStr(*target).c_str());
    tcfxPrint("Target (%s): Beacon %s", wwnn.c_str(), on ? kActive : "Off  ");
    return on ? kTargetBeaconIsOn : kTargetBeaconIsOff;
}

int DisplayTargetBeaconingSpecificHBA(SDMDevice* device) {
    if (!device) return ReportAdapterNotFound();
    if (device->TargetList.empty()) {
        ReportNoTargets(*device);
        return kAdapterNotFound;
    }
    int state = kTargetBeaconIsOff;
    for (size_t position = 0; position < device->TargetList.size(); ++position) {
        state = QueryTargetBeaconStatus(device->DeviceHandle, &RefreshedTarget(*device, position));
    }
    if (bXmlOutPut) XML_EmitStatusMessage(state != kTargetBeaconIsOff, nullptr, 0, true, true);
    return state;
}

void PrintTargetBeaconHeader() {
    constexpr size_t kRuleWidth = 50;
    tcfxPrint("Target Beacon ");
    PrintRule(kRuleWidth);
    tcfxPrint("Press <Enter> to abort");
    PrintRule(kRuleWidth);
    tcfxPrint("Device Port Name           Beacon Status");
    tcfxPrint("------------------------   -------------");
}

void PrintTargetBeaconResult(const SDMDevice*) {
    for (const SDMBeaconDevice& entry : g_BeaconTargetList)
        tcfxPrint("%s    %s", entry.PortWWN.text().c_str(), kActive);
}

void PrintTargetInBeaconList(const SDMDevice* device) {
    if (!device) return;
    int lines = 0;
    for (const SDMTarget& target : device->TargetList) {
        if (target.BeaconControlFlags != kTargetBeaconIsOn) continue;
        // The last line stays open for the indicator.
        const auto print = ++lines >= CountTargetInBeaconList() ? tcfxDiagnosticsPrint : tcfxPrint;
        print("%s  %s", target.portWwn().text().c_str(), kActive);
    }
}

void PrintTargetBeaconActiveResult(int status) {
    if (status == kSuccess) tcfxDiagnosticsPrint("%s", BeaconStatusIndicator);
}

void UpdateBeaconLED() {
    if (LEDCounter >= kBlinkPhases) LEDCounter = 0;
    BeaconStatusIndicator = LEDCounter % 2 != 0 ? "\b*" : "\b ";
}

}  // namespace mgapi
