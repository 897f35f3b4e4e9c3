/*
 * Stores the congestion profile options of the command line and applies them to ports, or shows a
 * port's present profile. ParseScmrProfileParams only checks an option, AddScmrProfileParamValue
 * stores it in the shared ScmrProfileParams, and InitializeScmrProfile empties that table again.
 * To configure a port, UpdateSCMRProfileUserSettings lays the stored options over the values in
 * NVRAM, and ConfigurePort then passes the result to the core and reads it back. ForPorts repeats
 * an operation over the ports of an adapter and reduces the outcomes to one status.
 */
#include "mgapi/common/src/monitor/congestion_profile.hpp"

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/device_info.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/monitor/congestion.hpp"
#include "mgapi/common/src/monitor/options.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/numbers.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/region_update.hpp"
#include "mgapi/core/status.hpp"
#include "support/constinit.hpp"

namespace mgapi {
namespace {

// The number behind the "-1" texts in NoOptions. It lies outside both ranges, which start at 0, so
// it cannot be mistaken for a setting.
constexpr int32_t kNotGiven = -1;
// The two row numbers index both ScmrProfileParams and kRanges, so the order has to agree in both
// tables.
constexpr size_t kControlRow = 0;
constexpr size_t kRuleRow = 1;

// Used for the initial value and for the reset, so that both give the same empty table.
constexpr OptionTable NoOptions() { return {OptionTable::kNumbers, {{"-C", "--Ctrl", "-1"}, {"-R", "--Rule", "-1"}}}; }

// Shared by the functions below. Stored values stay until InitializeScmrProfile is called, so they
// apply to each port configured in between.
CVFC_CONSTINIT_TEXT OptionTable ScmrProfileParams = NoOptions();

// Indexed by the Profile value, 2 being "Moderate". The number of names also sets the upper limit
// of the rule option in kRanges, so adding one widens what is accepted.
constexpr const char* kRuleNames[] = {"Monitor Only", "Conservative", "Moderate", "Agressive", "Defensive"};
constexpr const char* kInvalidOption = "Invalid/unsupported congestion management profile setting!";
constexpr OptionRange kRanges[] = {
    {0, 1, "Unsupported congestion management profile setting! Valid input is 0 (driver default) or 1 (NVRAM)!"},
    {0, std::size(kRuleNames) - 1,
     "Unsupported congestion management profile setting! Valid input is 0 (Monitor only), 1 (Conservative), 2 "
     "(Moderate) or 3 (Aggressive)!"},
};

// A bit of ControlFlag, tested by mask so that other bits do not disturb the answer.
constexpr uint8_t kProfileFromNvram = 0x1;
constexpr int kScmDisabled = 1;
constexpr size_t kRuleWidth = 60;

// Reads the image held in DeviceCurrentNVRAM, not the adapter, so ReadNvramImage has to succeed
// first. The value is cut to eight bits.
uint8_t StoredValue(const SDMDevice& device, EnumNVRAMVar variable) {
    return static_cast<uint8_t>(SDGetVariableValue(device.DeviceHandle, device.DeviceCurrentNVRAM.data(), variable));
}

/// Whether the option was given and changed the field.
bool ApplyOption(size_t row, uint8_t& field) {
    const int32_t wanted = ScmrProfileParams[row].number();
    // With 1 stored, option 2 writes 2 and returns true; option 1 or none leaves the field and
    // returns false. The range is not checked here; values within kRanges fit the byte.
    if (wanted == kNotGiven || wanted == field) return false;
    field = static_cast<uint8_t>(wanted);
    return true;
}

struct PortOutcome {
    int result;
    // Follows from the result unless set explicitly. ForPorts uses it to tell a real failure from
    // a port that had nothing to change.
    bool failed = result != kSuccess;
};

PortOutcome ConfigurePort(SDMDevice& device) {
    if (const int result = RequireCongestionFeature(device)) return {result};
    if (const int result = RequireDriverSupport(CoreIsDriverWithSanCongMgmtProfileSupport(&device))) return {result};
    SCMRProfile profile{};
    // The checks above leave two causes for kFailure: a chip below kChipAnvil, or options that
    // change nothing. Neither counts as failed, though the port still returns
    // kCongestionProfileNotSet; an unreadable NVRAM does count.
    if (const int result = UpdateSCMRProfileUserSettings(&device, &profile)) {
        ReportError("Command aborted. No change in congestion management profile!");
        return {.result = kCongestionProfileNotSet, .failed = result != kFailure};
    }
    if (const int result = CoreSetSCMRProfile(&device, &profile)) {
        TcliDebug("ConfigureHBAPortSCMRProfile: returned %d...", result);
        return {result};
    }
    // Success is reported only once the profile could be read again after the write.
    if (CoreGetSCMRProfile(&device, &profile) != kSuccess) {
        return {ReportFailure(kCongestionProfileNotSet,
                              "Unable to apply new congestion management profile settings to HBA instance %d (%s!",
                              device.DeviceNumber, device.model().c_str())};
    }
    ReportSuccess(false,
                  "Congestion management profile updated successfully. The new settings have been applied to HBA "
                  "instance %d (%s).",
                  device.DeviceNumber, device.model().c_str());
    return {kSuccess};
}

void PrintIdentity(const SDMDevice& device) {
    PrintRule(kRuleWidth);
    tcfxPrint("HBA Model                      : %s", device.model().c_str());
    tcfxPrint("HBA Instance                   : %d", device.DeviceNumber);
    if (device.isVirtual()) {
        tcfxPrint("Virtual Port                   : %d", GetVirtualPortID(device));
    } else {
        tcfxPrint("HBA Port                       : %d", GetPortIndex(&device));
    }
    tcfxPrint("Node Name                      : %s", WwnnText(device).c_str());
    tcfxPrint("Port Name                      : %s", WwpnText(device).c_str());
    tcfxPrint("Port ID                        : %s", WwnText(device.portId()).c_str());
    std::string state;
    GetAdapterStatus(&device, state);
    tcfxPrint("HBA Status                     : %s", state.c_str());
}

void PrintProfile(const SCMRProfile& profile) {
    // The field is a disable switch, so zero means enabled.
    tcfxPrint("Congestion Management Status   : %s", profile.DisableScm == 0 ? "Enable" : "Disable");
    tcfxPrint("Congestion Profile Control     : %s",
              (profile.ControlFlag & kProfileFromNvram) != 0 ? "NVRAM" : "Driver");
    // The value comes from the device, so it is compared with the table size first: 5 or more
    // prints "Unknown" and does not read past the names.
    tcfxPrint("Congestion Profile Mode        : %s",
              profile.Profile < std::size(kRuleNames) ? kRuleNames[profile.Profile] : "Unknown");
}

void ReportUnreadableProfile(const SDMDevice& device, int result) {
    if (result == kCoreNvramUnreadable) {
        // Called for its message alone. The status is dropped, since DisplayPort returns
        // kCongestionProfileUnreadable for whatever cause is reported here.
        RequireDriverSupport(false);
    } else if (result == kCoreNoCongestionProfile) {
        ReportFeatureUnsupported(device);
    } else {
        ReportError("Unable to retrieve congestion management profile settings of HBA instance %d (%s)!",
                    device.DeviceNumber, device.model().c_str());
    }
}

// The XML writer and the console share one sink, so plain lines would break a document.
PortOutcome DisplayPort(SDMDevice& device) {
    // Printed before the read, so that on the console an error message follows the identity of its
    // port.
    if (bXmlOutPut == 0) PrintIdentity(device);
    SCMRProfile profile{};
    if (const int result = CoreGetSCMRProfile(&device, &profile)) {
        ReportUnreadableProfile(device, result);
        return {kCongestionProfileUnreadable};
    }
    if (bXmlOutPut == 0) PrintProfile(profile);
    return {kSuccess};
}

int RequireCapableAdapter(const SDMDevice* device) {
    if (!device) return ReportNoCompatibleHba();
    // Relies on the numeric order of the chip types: kChipAnvil and those above it are accepted.
    if (CoreGetHCPType(device) >= kChipAnvil) return kSuccess;
    return ReportFailure(kAdapterUnsupported, "Congestion management is not supported with HBA %d (%s)",
                         device->DeviceNumber, device->model().c_str());
}

// Runs the operation on every port, even after a failure, and returns the first failed result.
// Until one fails, the latest outcome counts: an unchanged port followed by a success gives
// kSuccess, the reverse order kCongestionProfileNotSet.
int ForPorts(SDMDevice& device, bool allPorts, PortOutcome (*operation)(SDMDevice&), int withoutPorts) {
    // What is returned when the adapter lists no ports: kAdapterNotFound for configuring, kSuccess
    // for displaying.
    PortOutcome outcome{.result = withoutPorts, .failed = false};
    for (SDMDevice* port : allPorts ? PortsOfAdapter(device) : std::vector{&device}) {
        const PortOutcome latest = operation(*port);
        if (!outcome.failed) outcome = latest;
    }
    return outcome.result;
}

}  // namespace

void InitializeScmrProfile() { ScmrProfileParams = NoOptions(); }

int ValidateScmrProfileParamName(const char* key) { return OptionIndex(ScmrProfileParams, key); }

// A null message gives kFailure, which sets a wrong call apart from a value out of range,
// kInvalidSetting.
int ValidateScmrProfileParamValue(uint32_t row, uint32_t value, std::string* message) {
    if (!message) return kFailure;
    return IsInRange(kRanges, row, value, *message, kInvalidOption) ? kSuccess : kInvalidSetting;
}

int ParseScmrProfileParams(const char* key, const char* value, std::string* message) {
    if (!key || !value || !message) return kFailure;
    const int row = ValidateScmrProfileParamName(key);
    const int32_t number = CheckNumber(value);
    // The sign is tested before the number is passed on as unsigned, where -1 would become a huge
    // value. It also keeps a user from entering the "not given" marker.
    if (row != OptionTable::kNotFound && number >= 0) return ValidateScmrProfileParamValue(row, number, message);
    *message = kInvalidOption;
    return kInvalidSetting;
}

int AddScmrProfileParamValue(const char* key, const char* value) { return StoreOption(ScmrProfileParams, key, value); }

int GetScmrProfileParamValue(const char* key) { return OptionNumber(ScmrProfileParams, key); }

// kFailure stands for a null argument, an unsuitable chip or no change; kCongestionProfileNotSet
// for a driver without support or an unreadable NVRAM. ConfigurePort depends on this difference.
int UpdateSCMRProfileUserSettings(SDMDevice* device, SCMRProfile* profile) {
    if (!device || CoreGetHCPType(device) < kChipAnvil) return kFailure;
    if (!CoreIsDriverWithSanCongMgmtProfileSupport(device)) {
        TcliDebug("UpdateSCMRProfileUserSettings: Unsupported driver");
        return kCongestionProfileNotSet;
    }
    if (ReadNvramImage(*device, CURRENT_MODE) != SD_OK) return kCongestionProfileNotSet;
    if (!profile) return kFailure;
    // The core stores both fields, so the one that the user leaves alone must hold its present value.
    profile->ControlFlag = StoredValue(*device, NVRAMVarScmrDriverDefault);
    profile->Profile = StoredValue(*device, NVRAMVarScmrProfile);
    // Two separate statements, so that both options are applied; calls joined by || would skip the
    // rule once the control had changed. With 0 and 1 stored and only rule 2 given, the profile
    // becomes 0 and 2 and the result is kSuccess.
    const bool controlChanges = ApplyOption(kControlRow, profile->ControlFlag);
    const bool ruleChanges = ApplyOption(kRuleRow, profile->Profile);
    return controlChanges || ruleChanges ? kSuccess : kFailure;
}

int ConfigureHBAPortSCMRProfile(SDMDevice* device) {
    return device ? ConfigurePort(*device).result : ReportAdapterNotFound();
}

int DisplayHBAPortSCMRProfile(SDMDevice* device) {
    return device ? DisplayPort(*device).result : ReportAdapterNotFound();
}

int ConfigureAdapterSCMRProfile(SDMDevice* device, bool allPorts) {
    if (const int result = RequireCapableAdapter(device)) return result;
    // Checked once for the adapter before any port is touched; ConfigurePort repeats it for the
    // port at hand.
    if (const int result = RequireDriverSupport(CoreIsDriverWithSanCongMgmtProfileSupport(device))) return result;
    return ForPorts(*device, allPorts, ConfigurePort, kAdapterNotFound);
}

// Makes no driver check up front: a driver that cannot give the profile shows in the result of the
// read, which ReportUnreadableProfile turns into a message.
int DisplayAdapterSANCongMgmtOption(SDMDevice* device, bool allPorts) {
    if (const int result = RequireCapableAdapter(device)) return result;
    return ForPorts(*device, allPorts, DisplayPort, kSuccess);
}

int GetAdapterNvramScmDisableOpt(SDMDevice* device) {
    // The order matters: the image is read before it is validated, and the null test comes before
    // both. Any failure counts as disabled, so a caller cannot take an unreadable setting for an
    // enabled one.
    if (!device || CoreGetHCPType(device) < kChipAnvil || ReadNvramImage(*device, CURRENT_MODE) != SD_OK ||
        !CoreIsValidNvram(device, device->DeviceCurrentNVRAM)) {
        return kScmDisabled;
    }
    return StoredValue(*device, NVRAMVarDisableScm);
}

}  // namespace mgapi
