/*
 * Keeps the command line's settings in four global tables and checks names and values against
 * constant rule tables. A setting passes through three steps: a name check turns the typed word
 * into a row index, a value check applies that row's rule to the number, and an add function
 * stores the number under the row's name or alias. Readers later fetch it by name and get
 * kNotGiven for a row that was not filled. The value tables are built from the rule tables, so
 * both have the same row order. Storing checks no range, so the value check has to come first.
 */
#include "mgapi/common/src/selections/user_parameters.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::EqualsIgnoringCase;
using Values = std::span<UserNVRamConfig>;

// One rule row. The name check uses the names and gateKey, the value check uses accepts and
// refusal, and the value tables copy only the alias and name.
struct Parameter {
    const char* alias;
    const char* name;
    bool (*accepts)(int32_t) = nullptr;  ///< null when the value is not a plain number
    // The text for a value that accepts turns down. In an HBA row without accepts it is instead
    // the parameter's readable name, which ValidateParamName puts into its own message.
    const char* refusal = nullptr;
    bool takesWords = false;           ///< "Enable" and "Disable"
    const char* gateKey = nullptr;     ///< must be set in the configuration file
    // When set, it replaces the alias in the name check only. RowOf still compares with the alias,
    // so a value typed under this word must be stored under the row's name or alias.
    const char* typedAlias = nullptr;  ///< what the name check takes in place of `alias`
};
using Parameters = std::span<const Parameter>;

// The lower bound also keeps out -1, which is kNotGiven: a value that passed can't be mistaken for
// an empty row.
template <int32_t Largest>
bool UpTo(int32_t value) {
    return value >= 0 && value <= Largest;
}

// For settings whose valid values have gaps. OneOf<0, 5, 6> takes 5 but refuses 1 to 4.
template <int32_t... Allowed>
bool OneOf(int32_t value) {
    return ((value == Allowed) || ...);
}

// A 0 or 1 setting that also takes the words. A row written out with UpTo<1>, such as DP, has the
// same range but takes numbers only.
constexpr Parameter Switch(const char* alias, const char* name, const char* refusal) {
    return {alias, name, UpTo<1>, refusal, true};
}

// Row order matters, since the index from ValidateParamName is used again by ValidateParamValue
// and ParamTakesSwitchWords. DR is row 0 and LD is row 14. LD and FE have no accepts function, so
// their names are recognized but refused as unsupported.
constexpr Parameter kNvramParameters[] = {
    {"DR", "DataRate", UpTo<7>, "Data Rate value must be from 0-5!"},
    {"CO", "ConnectionOption", UpTo<3>, "Connection option value must be 0-3 for 1Gb HBA or 0-2 for other HBAs!"},
    Switch("EF", "EnableFCTape", "Enable FC Tape Support value must be 0 or 1!"),
    {"ML", "MaximumLunsPerTarget", OneOf<0, 8, 16, 32, 64, 128, 256>,
     "Maximum LUNs Per Target value must be 0,8,16,32,64,128 or 256!"},
    Switch("HL", "EnableHardLoopID", "Enable HardLoop ID value must be 0 or 1!"),
    {"HD", "HardLoopID", UpTo<125>, "HardLoop ID value must be 0-125!"},
    {"FR", "FrameSize", OneOf<512, 1024, 2048, 2112>, "Frame Size value must be 512, 1024 or 2048!"},
    Switch("FL", "EnableLipFullLogin", "Enable Lip Full Login value must be 0 or 1!"),
    Switch("LP", "EnableLipReset", "Enable Lip Reset value must be 0 or 1!"),
    Switch("TR", "EnableTargetReset", "Enable Target Reset value must be 0 or 1!"),
    Switch("EL", "EnableExtendedLogging", "Enable Extended Error Logging value must be 0 or 1!"),
    {"RD", "ResetDelay", UpTo<255>, "Loop Reset Delay value must be 0-255!"},
    {"LR", "LoginRetryCount", UpTo<255>, "Login Retry Count value must be 0-255!"},
    {"LT", "LinkDownTimeout", UpTo<240>, "Link Down Time Out value must be 0-240!"},
    {"LD", "LinkDownError", nullptr, "Link Down Error"},
    {"PD", "PortDownRetryCount", UpTo<255>, "Port Down Retry value must be 0-255!"},
    {"ET", "ExecutionThrottle", UpTo<65535>, "Execution Throttle value must be 1-65535!"},
    {"FE", "FastErrorReporting", nullptr, "Fast Error Reporting"},
    {"OM", "OperationMode", OneOf<0, 5, 6>, "Operation Mode value must be 0,5 or 6!"},
    {"ID", "InterruptDelayTimer", UpTo<255>, "Interrupt Delay Timer value must be 0-255!"},
    Switch("EB", "EnableBIOS", "Enable BIOS value must be 0 or 1!"),
    Switch("EO", "EnableReceiveOutOfOrderFrame", "Enable Receive Out Of Order Frame value must be 0 or 1!"),
    Switch("DS", "DescendingLoopIDSearch", "Descending LoopID Search value must be 0 or 1!"),
    Switch("EE", "EnableLR", "Enable LR value must be 0 or 1!"),
    Switch("ES", "EnableSelectableBoot", "EnableSelectableBoot value must be 0 or 1!"),
    Switch("FN", "EnableFabricAssignWWN", "EnableFabricAssignWWN value must be 0 or 1!"),
    Switch("FB", "EnableFabricAssignBootLun", "EnableFabricAssignBootLun value must be 0 or 1!"),
    {"DP", "EnableDPort", UpTo<1>, "EnableDPort value must be 0 or 1!"},
    {"ED", "EnableDistanceSupport", UpTo<1>, "EnableDistanceSupport value must be greater than or equal to 1!"},
    {"MS", "EnableMinSpeed", UpTo<1>, "EnableMinSpeed value must be 0 or 1!"},
    {"PF", "PreferFCP", UpTo<1>, "Prefer FCP value must be 0 or 1!"},
    {"EC", "EnableFCGD", UpTo<1>, "Enable SCM FCP value must be 0 or 1!"},
};

// This and the FCMap row have no accepts function. Their names pass the name check, but
// ValidateCobaltParamValue refuses any number for them with the general text.
constexpr const char* kPauseMask = "PriorityPauseMask";
constexpr const char* kFcMap = "FCMap";
constexpr const char* kTimeoutGate = "node.cobalt.params.timeout.enable";
constexpr const char* kBadFcoeConfig = "FCoE Config value must be 0 or 1!";
constexpr const char* kBadPortSelection = "Port Selection must be 0 or 1!";
constexpr const char* kBadCos = "FCoE COS value must be 0-7!";

// Aliases are unique only within a table: FC, FE and PT also stand for other parameters in other
// tables. A name must therefore be checked and stored through the functions of the same table.
constexpr Parameter kCobaltParameters[] = {
    {"PS", "PortSelection", UpTo<1>, kBadPortSelection},
    {"AT", "PortType", UpTo<1>, "Port type value must be 0 (Access) or 1 (Trunk)!"},
    {"PT", "PauseType", OneOf<1, 2>, "Pause Type value must be 1 (Standard Pause) or 2 (Priority Flow Control)!"},
    {"CS", "COS", UpTo<7>, kBadCos},
    {"RC", "RetryCount", UpTo<255>, "Retry Count value must be 0-255!", false, "node.cobalt.params.retrycount.enable"},
    {"UT", "FwUpdateTimeOut", UpTo<65535>, "Firmware Update Timeout value must be 0-65535!", false,
     "node.cobalt.params.updatefwtimeout.enable"},
    {"MT", "CobaltTimeOut", UpTo<65535>, "FCoE Timeout value must be 0-65535!", false, kTimeoutGate},
    {"PM", kPauseMask},
    // The command line passes only 1 here, and only under the time-out key, though the refusal says 0 or 1. The record
    // update that follows (cobalt_parameter_save.cpp) takes 0 or 1 without a key, for callers that fill it directly.
    {"FC", "FCoEConfig", OneOf<1>, kBadFcoeConfig, false, kTimeoutGate},
    // The name check knows these two rows as FN and FX; a value given so is stored in them, rather than checked and
    // then dropped.
    {"FI", "FCoEConfigMin", UpTo<1>, kBadFcoeConfig, false, nullptr, "FN"},
    {"FA", "FCoEConfigMax", UpTo<1>, kBadFcoeConfig, false, nullptr, "FX"},
    {"FE", "FCoEConfigEnable", UpTo<1>, "FCoE Config Enable value must be 0 or 1!"},
    {"FM", kFcMap},
};

// The Willing row must stay last. The name check sees the table without its final row, and the
// indexes 0 to 8 of the others remain valid for the whole table.
constexpr Parameter kMpiParameters[] = {
    {"PN", "PortAccessNo", UpTo<1>, kBadPortSelection},
    {"DE", "DCBXEnable", UpTo<1>, "DCBX Enable value must be 0-1!"},
    {"SC", "SANPriorityCoS", UpTo<7>, kBadCos},
    {"FC", "FCPriorityCoS", UpTo<7>, "FC Priority CoS value must be 0-7!"},
    {"PT", "PortPauseType", UpTo<2>,
     "Pause Type value must be 0 (Disable Pause), 1 (Standard Pause) or 2 (Per Priority Pause)!"},
    {"PM", "PriorityTxtMode", UpTo<1>, "Priority Txt Mode value must be 0-1!"},
    {"SP", "SANBandwidthPerc", UpTo<100>, "SAN Bandwidth Percentage value must be 0-100!"},
    {"SU", "SANUnusedBwToLAN", UpTo<1>, "SAN Unused Bw To LAN value must be 0 or 1!"},
    {"LU", "LANUnusedBwToSAN", UpTo<1>, "LAN Unused Bw To SAN value must be 0-1!"},
    {"WI", "Willing"},
};
/// The last row is not for the user to set.
constexpr Parameters kTypedMpiParameters{kMpiParameters, std::size(kMpiParameters) - 1};

constexpr Parameter kFcfParameters[] = {
    {"SE", "SelectionEnable", UpTo<1>, "Discovery enable value must be 0-1!"},
    // The NVRAM keeps 16 bits of the id; a larger one would reach the adapter as another VLAN.
    {"VI", "VlanId", UpTo<65535>, "Invalid VLAN id value!"},
};

/// A table of the parameters with no value given, one row for each.
template <size_t Rows>
constexpr std::array<UserNVRamConfig, Rows> NothingGiven(const Parameter (&parameters)[Rows]) {
    std::array<UserNVRamConfig, Rows> values{};
    // Value is left out of the initializer, so its default, kNotGiven, applies. A zero would read
    // as a setting that the user gave.
    for (size_t row = 0; row < Rows; ++row) values[row] = {parameters[row].alias, parameters[row].name};
    return values;
}

// Replaces any earlier reason and returns the failure code, but does not set bParseErr; that is
// left to the caller.
int Refuse(std::string_view message) {
    SetReason(g_statusMsg, message);
    return kFailure;
}

int RefuseName(std::string_view name) {
    return Refuse(support::Format("Invalid option '%s'!", std::string(name).c_str()));
}

// Returns the row's index, or kFailure when no row matches. Index 0 is a valid result, so callers
// must test for a negative value rather than for zero.
int CheckName(Parameters parameters, std::string_view name) {
    const auto row = std::ranges::find_if(parameters, [&](const Parameter& parameter) {
        return EqualsIgnoringCase(name, parameter.name) ||
               EqualsIgnoringCase(name, parameter.typedAlias != nullptr ? parameter.typedAlias : parameter.alias);
    });
    // A parameter whose configuration key reads as 0 is refused with the same text as an unknown
    // name. With its key unset, typing RC gives "Invalid option 'RC'!".
    if (row == parameters.end() || (row->gateKey != nullptr && TCLIPreferenceGetKeyValue(row->gateKey) == 0)) {
        return RefuseName(name);
    }
    return row - parameters.begin();
}

// The index may come straight from a failed name check: a negative one is refused before the table
// is touched, though noRule then replaces the name check's reason. A row without accepts is
// refused in the same way.
int CheckValue(Parameters parameters, int index, int32_t value, const char* noRule = "Incorrect settings !") {
    if (index < 0 || index >= std::ssize(parameters) || parameters[index].accepts == nullptr) return Refuse(noRule);
    return parameters[index].accepts(value) ? kSuccess : Refuse(parameters[index].refusal);
}

// Returns a pointer into the global table, so Store can write through it, or null for an unknown
// name. Configuration keys play no part here.
UserNVRamConfig* RowOf(Values values, std::string_view name) {
    const auto row = std::ranges::find_if(values, [&](const UserNVRamConfig& candidate) {
        return EqualsIgnoringCase(name, candidate.NVRAM_Name) || EqualsIgnoringCase(name, candidate.NVRAM_Alias);
    });
    return row == values.end() ? nullptr : &*row;
}

void Store(const char* routine, Values values, std::string_view name, int32_t value, bool logHex = false) {
    UserNVRamConfig* row = RowOf(values, name);
    // An unknown name is dropped without a status or a log line, so the caller can't learn of it
    // from here.
    if (row == nullptr) return;
    // A setting given twice keeps the later value.
    row->Value = value;
    TcliDebug("%s: Added %s=%d%s", routine, row->NVRAM_Name, value,
              logHex ? support::Format(" (%x)", value).c_str() : "");
}

// An unknown name and a row without a value both give kNotGiven.
int32_t ValueOf(Values values, std::string_view name) {
    const UserNVRamConfig* row = RowOf(values, name);
    return row != nullptr ? row->Value : kNotGiven;
}

}  // namespace

// The tables are filled at compile time and can be read before any initialization function has
// run. Their declared sizes must equal the rule tables' row counts, or these lines do not compile:
// a new parameter needs its row constant raised too.
constinit std::array<UserNVRamConfig, kNvramParameterRows> User_NVRam_Entry = NothingGiven(kNvramParameters);
constinit std::array<UserNVRamConfig, kCobaltParameterRows> User_CobaltParam_Entry = NothingGiven(kCobaltParameters);
constinit std::array<UserNVRamConfig, kMpiParameterRows> User_MpiParam_Entry = NothingGiven(kMpiParameters);
constinit std::array<UserFCFVLANOption, kFcfParameterRows> UserFCFParamEntry = NothingGiven(kFcfParameters);

// Rebuilds the whole table, which forgets every value given so far.
void InitializeParamTable() { User_NVRam_Entry = NothingGiven(kNvramParameters); }

int ValidateParamName(std::string_view name) {
    const int index = CheckName(kNvramParameters, name);
    // A negative index goes back with the reason that CheckName has set. For LD the index is 14
    // and accepts is null, so the refusal below names "Link Down Error".
    if (index < 0 || kNvramParameters[index].accepts != nullptr) return index;
    return Refuse(
        support::Format("Parameter '%s' is not supported (Driver/OS limitation)!", kNvramParameters[index].refusal));
}

int ValidateParamValue(int index, int32_t value) {
    return CheckValue(kNvramParameters, index, value, "Invalid HBA parameter name/value!");
}

// Any index is allowed, including the negative one of a refused name, which gives false.
bool ParamTakesSwitchWords(int index) {
    return index >= 0 && index < std::ssize(kNvramParameters) && kNvramParameters[index].takesWords;
}

void AddUserNVRAMConfig(std::string_view name, int32_t value) { Store(__func__, User_NVRam_Entry, name, value); }

int32_t RetrieveValueFromUserNVRAMConfig(std::string_view name) { return ValueOf(User_NVRam_Entry, name); }

void InitializeCobaltParamTable() { User_CobaltParam_Entry = NothingGiven(kCobaltParameters); }

int ValidateCobaltParamName(std::string_view name) {
    const int index = CheckName(kCobaltParameters, name);
    // The index is tested before it is used, because a refused name has no row to log.
    TcliDebug("ValidateCobaltParamName: inParamName=%s CobaltparamName=%s", std::string(name).c_str(),
              index < 0 ? "" : kCobaltParameters[index].name);
    return index;
}

int ValidateCobaltParamValue(int index, int32_t value) { return CheckValue(kCobaltParameters, index, value); }

void AddUserCobaltParamConfig(std::string_view name, int32_t value) {
    Store(__func__, User_CobaltParam_Entry, name, value, true);
}

int32_t GetUserInputForCobaltParams(std::string_view name) {
    const UserNVRamConfig* row = RowOf(User_CobaltParam_Entry, name);
    if (row == nullptr) return kNotGiven;
    TcliDebug("GetUserInputForCobaltParams: matched and found val=%d", row->Value);
    return row->Value;
}

void InitializeNicMpiParamTable() { User_MpiParam_Entry = NothingGiven(kMpiParameters); }

// Willing is refused here as an invalid option, yet AddUserNicMpiParamConfig and
// GetUserNicMpiParamValue still find its row, so code can set and read it.
int ValidateNicMpiParamName(std::string_view name) { return CheckName(kTypedMpiParameters, name); }

int ValidateNicMpiParamValue(int index, int32_t value) { return CheckValue(kMpiParameters, index, value); }

void AddUserNicMpiParamConfig(std::string_view name, int32_t value) {
    Store(__func__, User_MpiParam_Entry, name, value, true);
}

std::optional<uint32_t> GetUserNicMpiParamValue(std::string_view name) {
    const int32_t value = ValueOf(User_MpiParam_Entry, name);
    // The test comes before the conversion to unsigned, where -1 would turn into 4294967295 and
    // look like a setting.
    return value == kNotGiven ? std::nullopt : std::optional<uint32_t>(value);
}

void InitUserFcFParamConfig() { UserFCFParamEntry = NothingGiven(kFcfParameters); }

int ValidateFCFVLANParamName(std::string_view name) { return CheckName(kFcfParameters, name); }

int ValidateFCFVLANParamValue(int index, int32_t value) { return CheckValue(kFcfParameters, index, value); }

void AddUserFcFParamConfig(std::string_view name, int32_t value) { Store(__func__, UserFCFParamEntry, name, value); }

int32_t RetrieveValueFromUserFcFParamConfig(std::string_view name) { return ValueOf(UserFCFParamEntry, name); }

}  // namespace mgapi
