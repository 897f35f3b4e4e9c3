/*
 * Asks the switch to flash the LED of the port at the other end of the cable, and reports its
 * answer. The options are kept as text in the shared table UserSwPortBeaconParam.
 * SendLinkCableBeaconFromAdapterToSwitch turns them into numbers and hands them to
 * SendLCBCmdFromAdapterToSwitch, which sends the request and leaves the verdict to
 * CheckSwitchPortBeaconRetBuffer. Neither storing nor sending checks a range, so callers should
 * run ValidateSwPortBeaconParamVal on a value before they store it.
 */
#include "mgapi/common/src/diag/cable_beacon.hpp"

#include <array>

#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/util/numbers.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/fabric.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/constinit.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

// These numbers index both kRanges and the option table, so the three must keep the same order. A
// new option needs an entry in each.
enum Row { kCommand, kFlashMode, kCapability, kFrequency, kDuration };

constexpr size_t kMaxValueLength = 19;

constexpr int kBeaconOn = 1;
constexpr int kBeaconOff = 2;

constexpr int kFlashNormal = 1;
constexpr int kFlashWarning = 2;
constexpr int kFlashCritical = 3;

struct Range {
    int lowest;
    int highest;
    const char* refusal;
};

// Both ends of a range are allowed. The array size is deduced from the entries, so the compiler
// does not notice one that was left out.
constexpr auto kRanges = std::to_array<Range>({
    {kBeaconOn, kBeaconOff, "Invalid beacon command input!"},
    {kFlashNormal, kFlashCritical, "Invalid LED flash input. Valid value must be from 1-3 (Normal/Warning/Critical)!"},
    {0, 3, "Invalid capability input. Valid value must be from 0-3!"},
    {0, 60, "Invalid frequency option. Valid value must be from 0-60!"},
    {0, 120, "Invalid duration input. Valid value must be from 0-120!"},
});

// Laid over the first eight bytes of the switch's answer, so the order and width of the fields are
// fixed by the wire format. The bytes 01 00 00 03 02 05 00 1E read as on, capability 3, Warning, 5
// blinks and, high byte first, 30 seconds.
struct BeaconAnswer {
    uint8_t state, reserved[2], capability, flashMode, frequency;
    support::be16 duration;
};
// Padding would shift the fields away from their places in the answer.
static_assert(sizeof(BeaconAnswer) == 8);

// The rows stand in the order of Row. Flash mode and capability have the same defaults in both
// tables; only the other three differ.
constexpr OptionTable TableWith(const char* command, const char* frequency, const char* duration) {
    return {kMaxValueLength,
            {{"-BC", "--BeaconCmd", command},
             {"-FM", "--FlashMode", "1"},
             {"-CP", "--Capability", "3"},
             {"-FQ", "--Frequency", frequency},
             {"-DR", "--Duration", duration}}};
}

// "ON" becomes "1" and "Off" becomes "2"; other text comes back unchanged. The result is a view of
// a literal or of the caller's own text, so it must not outlive `value`.
std::string_view WithSwitchWordAsNumber(std::string_view value) {
    if (support::EqualsIgnoringCase(value, "on")) return "1";
    return support::EqualsIgnoringCase(value, "off") ? "2" : value;
}

// A mode outside 1 to 3 is also called Normal here, which is why PrintFlashMode sorts out unknown
// modes itself.
const char* FlashModeName(int mode) {
    if (mode == kFlashWarning) return "Warning";
    return mode == kFlashCritical ? "Critical" : "Normal";
}

/// The command is named by its text alone: "01" reads as 1, but it is not the word or the number of a command.
void PrintCommand(std::string_view value) {
    const std::string_view command = WithSwitchWordAsNumber(value);
    if (command == "1") {
        tcfxPrint("Active Command : %d (Beacon on)", kBeaconOn);
    } else if (command == "2") {
        tcfxPrint("Active Command : %d (Beacon off)", kBeaconOff);
    } else {
        tcfxPrint("Active Command : %d (Unknown)", LeadingInteger(value));
    }
}

void PrintFlashMode(int mode) {
    switch (mode) {
        case kFlashNormal: tcfxPrint("LED Flash Mode : %d (Normal)", mode); break;
        case kFlashWarning:
        case kFlashCritical: tcfxPrint("LED Flash Mode  : %d (%s)", mode, FlashModeName(mode)); break;
        default: tcfxPrint("LED Flash Mode   : %d (Unknown)", mode);
    }
}

void PrintCapability(int capability) {
    constexpr std::array kNames{"Frequency/Duration options disabled", "Duration option enabled only",
                                "Frequency option enabled only", "Frequency/Duration options enabled"};
    // As an unsigned index a negative number becomes very large, so the single comparison below
    // catches values beyond either end.
    const auto index = static_cast<size_t>(capability);
    tcfxPrint("Capability     : %d (%s)", capability, index < kNames.size() ? kNames[index] : "Unknown");
}

void LogRequest(const char* name, const _LCB_REQUEST& request) {
    TcliDebug("%s: SubCommand=%d", name, request.SubCommand);
    TcliDebug("%s: FlashMode=%d", name, request.Status);
    TcliDebug("%s: Capacity=%d", name, request.Capability);
    TcliDebug("%s: Frequency=%d", name, request.Frequency);
    TcliDebug("%s: Duration=%d", name, request.Duration);
}

// Eight bytes go on a line, so an answer of 12 bytes takes two lines, of eight and four.
void LogAnswer(support::ByteView answer) {
    constexpr size_t kRowSize = 8;
    TcliDebug("SendLCBCmdFromAdapterToSwitch: returned buffer size=%zu", answer.size());
    for (size_t offset = 0; offset < answer.size(); offset += kRowSize) {
        TcliDebug("%s", support::HexText(answer.clamp(offset, kRowSize), " ").c_str());
    }
}

}  // namespace

// Until InitializUserSwPortBeaconTable is called, the options mean beacon off, 5 blinks and 1
// second. After it they mean beacon on, 6 blinks and 20 seconds.
CVFC_CONSTINIT_TEXT OptionTable UserSwPortBeaconParam = TableWith("2", "5", "1");

// Replaces the whole table, so values stored earlier are lost; call it before
// AddUserSwPortBeaconParam.
void InitializUserSwPortBeaconTable() { UserSwPortBeaconParam = TableWith("1", "6", "20"); }

int ValidateSwPortBeaconParamName(const char* name) { return UserSwPortBeaconParam.indexOf(name); }

// A null `message` is refused before the value is looked at, even a valid one. The row is checked
// before it indexes kRanges, so the -1 that stands for an unknown name yields kInvalidSetting. For
// kFrequency, 60 passes and 61 returns kBeaconInvalidOption.
int ValidateSwPortBeaconParamVal(int row, int value, std::string* message) {
    if (!message) return kBeaconInvalidOption;
    if (row < kCommand || row > kDuration) {
        *message = "Invalid diagnostics option (value)!";
        return kInvalidSetting;
    }
    const Range& range = kRanges[row];
    if (value >= range.lowest && value <= range.highest) return kSuccess;
    *message = range.refusal;
    return kBeaconInvalidOption;
}

void AddUserSwPortBeaconParam(const char* name, std::string_view value) {
    const int row = UserSwPortBeaconParam.store(name, WithSwitchWordAsNumber(value));
    // An unknown name is passed over without a message, as the function has no way to return an
    // error.
    if (row == OptionTable::kNotFound) return;
    TcliDebug("AddUserSwPortBeaconParam: Added [%d]: %s %s\n", row, name,
              UserSwPortBeaconParam[row].ParamValue.c_str());
}

int GetUserSwPortBeaconParamValue(const char* name) {
    // A null pointer must not reach %s, so it is logged as empty text.
    TcliDebug("GetUserSwPortBeaconParamValue: Searching for %s", name ? name : "");
    const int row = ValidateSwPortBeaconParamName(name);
    if (row == OptionTable::kNotFound) return row;
    const int value = UserSwPortBeaconParam[row].number();
    TcliDebug("GetUserSwPortBeaconParamValue: Found %s=%d", name, value);
    return value;
}

int GetUserSwPortBeaconParamStr(const char* alias, std::string& value) {
    return UserSwPortBeaconParam.textAt(ValidateSwPortBeaconParamName(alias), alias, value);
}

int DisplaySwPortBeaconConfig() {
    constexpr size_t kRuleWidth = 55;
    const OptionTable& table = UserSwPortBeaconParam;
    PrintRule(kRuleWidth);
    PrintCommand(table[kCommand].ParamValue);
    PrintFlashMode(table[kFlashMode].number());
    PrintCapability(table[kCapability].number());
    tcfxPrint("Frequency      : %d blinks/10 secs", table[kFrequency].number());
    tcfxPrint("Duration       : %d secs", table[kDuration].number());
    return kSuccess;
}

int SendLinkCableBeaconFromAdapterToSwitch(const SDMDevice* device) {
    TcliDebug("SendLinkCableBeaconFromAdapterToSwitch: Enter...");
    if (!device) return ReportNoCompatibleHba();
    if (isMezzHBA(device)) {
        return ReportFailure(kFeatureUnsupported, "This feature is not available with mezzanine HBA %d (%s)",
                             device->DeviceNumber, device->model().c_str());
    }
    // The cast keeps only the low eight bits, so the options must be in range by now: 300 would go
    // out as 44. The aliases used below are all in the table, so none of these lookups gives -1
    // for a missing row.
    const auto byteOf = [](const char* alias) { return static_cast<uint8_t>(GetUserSwPortBeaconParamValue(alias)); };
    // The flash mode travels in the field named Status. This copy serves the log and the call
    // below, and the callee builds its own from the single values.
    const _LCB_REQUEST request{.SubCommand = byteOf("-BC"),
                               .Capability = byteOf("-CP"),
                               .Status = byteOf("-FM"),
                               .Frequency = byteOf("-FQ"),
                               .Duration = static_cast<uint16_t>(GetUserSwPortBeaconParamValue("-DR"))};
    LogRequest(__func__, request);
    const int status = SendLCBCmdFromAdapterToSwitch(device, request.SubCommand, request.Status, request.Capability,
                                                     request.Frequency, request.Duration);
    TcliDebug("SendLinkCableBeaconFromAdapterToSwitch: Return %d", status);
    return status;
}

int SendLCBCmdFromAdapterToSwitch(const SDMDevice* device, uint8_t subCommand, uint8_t flashMode, uint8_t capability,
                                  uint8_t frequency, uint16_t duration) {
    if (!device) return kFailure;
    const _LCB_REQUEST request{.SubCommand = subCommand,
                               .Capability = capability,
                               .Status = flashMode,
                               .Frequency = frequency,
                               .Duration = duration};
    LogRequest(__func__, request);
    support::Bytes answer;
    const SD_UINT32 sent = CoreELSendLCB(device, request, answer);
    TcliDebug("SendLCBCmdFromAdapterToSwitch: CoreELSendLCB() return 0x%x (%s)", sent, SDGetErrorString(sent));
    if (sent == SD_OK) {
        LogAnswer(answer);
    } else {
        answer.clear();  // a reject begins with the same byte as "enabled"
    }
    // Called after a failed send too: the empty answer then leads to the same failure report as an
    // answer that makes no sense.
    const int status = CheckSwitchPortBeaconRetBuffer(device, answer);
    TcliDebug("SendLCBCmdFromAdapterToSwitch: return %d", status);
    return status;
}

int CheckSwitchPortBeaconRetBuffer(const SDMDevice* device, support::ByteView answer) {
    if (!device) {
        // The code returned by this report is dropped, so a null device gives kCableBeaconFailed
        // like other failures here.
        ReportNoCompatibleHba();
        return kCableBeaconFailed;
    }
    // An answer too short for the record is replaced by zeros. State 0 is neither on nor off, so
    // it falls through to the failure below.
    const BeaconAnswer beacon = answer.read<BeaconAnswer>().value_or(BeaconAnswer{});
    switch (beacon.state) {
        case kBeaconOn:
            ReportSuccess(false, "Switch port beacon (%s) is enabled (%d blinks/10 secs for %d secs).",
                          FlashModeName(beacon.flashMode), beacon.frequency, beacon.duration.value());
            return kSuccess;
        case kBeaconOff: ReportSuccess(false, "Switch port beacon is disabled."); return kSuccess;
        default:
            return ReportFailure(kCableBeaconFailed, "Failed to enable/disable switch port beacon from HBA %d (%s)",
                                 device->DeviceNumber, device->model().c_str());
    }
}

}  // namespace mgapi
