/*
 * Handles the command words that concern an adapter: reports, parameters, NVRAM, driver settings,
 * aliases, personality and port features. Each handler that takes arguments checks the word count,
 * which includes the command itself, reads the adapter from word 1 where there is one, and
 * interprets the rest from word 2. The result is left in shared flags, g_CmdOperation, the file
 * names or the parameter tables for later code to act on. The refusal helpers must not return,
 * since the code after them uses values that would otherwise be unchecked.
 */
#include "mgapi/common/src/cli/identifiers.hpp"
#include "mgapi/common/src/cli/option_parsers.hpp"
#include "mgapi/common/src/cli/options/handlers.hpp"
#include "mgapi/common/src/cli/options/words.hpp"
#include "mgapi/common/src/cli/user_parameters.hpp"
#include "mgapi/common/src/nvram/driver_parameters.hpp"
#include "mgapi/common/src/nvram/oem_templates.hpp"
#include "mgapi/common/src/util/numbers.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/core/log.hpp"

namespace mgapi::options {
namespace {

constexpr int kLongestAlias = 100;
constexpr char kInvalidDriverSettingsText[] = "Invalid driver parameter settings!";

// These words are also taken bare.
std::optional<int> FindAdapterReport(const std::string& word) {
    // The word is tried as it stands and then with dashes in front: "vpd" fails, "--vpd" matches
    // and gives 111.
    constexpr SubOption kReports[] = {{"--vpd", 111}, {"--pci", 112}, {"--flash", 162}, {"--sfp", 180}};
    const auto operation = FindOperation(word, kReports);
    return operation ? operation : FindOperation("--" + word, kReports);
}

void ParseAlias(int32_t& viewFlag) {
    RequireSupported(Count() == 3, kUnknownOption);
    ReadSingleAdapter();
    if (AsksToView(2)) {
        // Exactly 100 characters are still accepted; 101 are refused.
        viewFlag = 1;
    } else if (Word(2).size() > kLongestAlias) {
        End(ParseError(kInvalidArgument, "HBA/Port alias name exceeds max length (%d characters)!", kLongestAlias));
    } else {
        // The alias is carried in the file name, where "delete" is replaced by a single space.
        SetFileName(WordIs(2, "delete") ? " " : Word(2));
    }
}

void ParseParameterTemplate() {
    if (WordIs(2, "default")) {
        if (!TryAdapter()) RefuseAdapter(kSuccess);
        bLoadHBAParamDefault = 1;
    } else {
        // The word is checked before any flag is set, so FindOEMType below is given only names
        // from this list.
        RequireInput(WordIsOneOf(2, {"EMC", "HP", "IBM", "CVGC", "SUN", "HPQ"}));
        bLoadNVRAMTemplate = 1;
        if (!TryAdapter()) RefuseAdapter(kInvalidWwn);
        g_OEMType = static_cast<uint32_t>(FindOEMType(Word(2)));
    }
    // Both forms load a whole template, so the request to update single parameters is withdrawn.
    bUpdateHBAParam = 0;
}

// The value is checked before it is converted. For "EB" the sense is turned round: 1 is queued as
// 0, and 0 as 1.
void StoreParameter(const std::string& name, std::string& value) {
    Check(ParseNVRAMParameter(name, value));
    const int number = LeadingInteger(value);
    // The updater reads this row as DisableBIOS.
    AddUserNVRAMConfig(name, IsOneOf(name, {"EB", "EnableBIOS"}) ? 1 - number : number);
}

void StoreDriverSetting(const std::string& name, std::string& value) {
    // This check must come before LeadingInteger, because it rewrites "Enable" to "1" and
    // "Disable" to "0" in `value`.
    if (ParseFeatureParameter(name, value) != kSuccess) End(ParseError(kFailure, kInvalidDriverSettingsText));
    AddUserFeatureConfig(name, LeadingInteger(value));
    if (IsOneOf(name, {"NewOnly", "NO"})) SetDriverSettingState(1);
}

void ChooseSetting(std::span<const SubOption> table) {
    const auto operation = FindOperation(Word(2), table);
    if (!operation) RefuseOption(kUnknownOption);
    g_CmdOperation = *operation;
}

// "--info" needs exactly three words and "--type" exactly four; "--type 1" selects the same
// operation as "--type cna". The final refusal takes the place of a return value.
int PersonalityOperation() {
    if (WordIs(2, "--info")) {
        RequireSupported(Count() == 3, kInvalidArgument);
        return kOpPersonalityInfo;
    }
    if (!WordIs(2, "--type") || Count() != 4) RefuseWord(2, kInvalidArgument);
    if (WordIsOneOf(3, {"fc", "fco", "0"})) return kOpPersonalityFc;
    if (WordIsOneOf(3, {"cna", "1"})) return kOpPersonalityCna;
    RefuseWord(3, kInvalidArgument);
}

}  // namespace

void HostInfo() { RequireSupported(Count() == 1, kInvalidArgument); }

// Has nothing to read, so extra words pass unchecked here.
void Version() {}

void ExitCodes() { RequireSupported(Count() <= 2, kUnknownOption); }

void AllInformation() {
    bOptionEnable = 1;
    RequestDiscovery();
    // Without an adapter word the command covers all adapters.
    ParseHBAId(Count() == 1 ? "all" : Word(1));
}

void AdapterInfo() {
    g_CmdOperation = kOpAdapterInfo;
    // A report word is looked for before an adapter, since "vpd" in this position would otherwise
    // be read as an adapter id. Such a command applies to all adapters.
    if (const auto report = FindAdapterReport(Word(1))) {
        g_CmdOperation = *report;
        bAllHBA = 1;
        return;
    }
    ReadOptionalAdapter();
    // With no third word the general report chosen at the top stands.
    if (Count() <= 2) return;
    const auto report = FindAdapterReport(Word(2));
    if (!report) RefuseWord(2, kInvalidArgument);
    g_CmdOperation = *report;
}

void ShowParameters() {
    ReadOptionalAdapter();
    RequireSupported(Count() <= 2, kInvalidArgument);
}

void ShowSerdesSettings() {
    g_CmdOperation = kOpSerdesSettings;
    ShowParameters();
}

void SetParameters() {
    InitializeParamTable();
    RequireInput(Count() >= 3);
    // Three words mean a template. Otherwise the command and adapter take two words and the pairs
    // follow, so the total must be even: one pair makes four words.
    if (Count() == 3) return ParseParameterTemplate();
    RequireInput(CountIsEven());
    ReadAdapterOrNameIt();
    ForEachPair(2, StoreParameter);
}

void RawNvram() {
    RequireInput(Count() >= 3);
    ReadAdapterToLoadOrSave();
    if (Count() == 3) {
        SetFileName(Word(2));
        // A forced load changes its route only if the preference is also nonzero; the ordinary
        // update flag is then cleared so that just one of the two is requested.
        if (g_ForceUpdate && TCLIPreferenceGetKeyValue(kProgramNvramKey) != 0) {
            bUpdateRawNVRAM = 0;
            bLoadHBANVRAMForce = 1;
        }
        return;
    }
    RequireSupported(Count() == 4, kInvalidArgument);
    if (!WordIs(2, "save")) RefuseWord(2, kUnknownOption);
    bSaveNVRAMToFile = 1;
    SetDataFileName(Word(3));
}

void GlobalNvram() {
    RequireInput(Count() >= 3);
    RequireSupported(Count() == 3, kInvalidArgument);
    if (!TryAdapter()) RefuseAdapter(kSuccess);
    SetFileName(Word(2));
}

void ProgramNvram() {
    RequireInput(CountIsEven() && Count() > 2);
    ReadSingleAdapter(kInvalidWwn);
    TcliDebug("Initializing NVRAM table...");
    // The table is prepared before the first pair is parsed. A bad pair ends the command at once,
    // and the pairs before it have already been processed.
    InitializeParamTable();
    ForEachPair(2, [](const std::string& name, const std::string& value) {
        TcliDebug("Param Name=%s Value=%s", name.c_str(), value.c_str());
        RequireInput(parseNOVRAMProgramOption(name, value) == kSuccess);
    });
    TcliDebug("End parsing.!");
}

void ShowDriverSettings() {
    RequireSupported(Count() >= 3, kUnknownOption);
    ReadSingleAdapter();
    if (!AsksToView(2)) RefuseWord(2, kUnknownOption);
}

void SetDriverSettings() {
    InitializeFeatureTable();
    RequireInput(CountIsEven());
    ReadSingleAdapter();
    ForEachPair(2, StoreDriverSetting);
    // Runs after the last pair, because a conflict between settings can only be judged once the
    // whole set has been stored.
    if (CheckUserFeatureConfigData() == kDriverSettingsConflict) {
        End(ParseError(kDriverSettingsConflict, kInvalidDriverSettingsText));
    }
}

void AdapterAlias() { ParseAlias(bGetHBAAlias); }

void PortAlias() { ParseAlias(bGetHBAPortAlias); }

void Personality() {
    RequireInput(Count() >= 3);
    ReadAdapter();
    // The operation is worked out first, so a refused personality word leaves bOptionEnable unset.
    g_CmdOperation = PersonalityOperation();
    bOptionEnable = 1;
}

void ForwardErrorCorrection() {
    constexpr SubOption kSettings[] = {
        {"--info", 124}, {"--enable", 125}, {"--disable", 126}, {"--stats", 143}, {"--clear", 148}};
    RequireInput(Count() % 3 == 0);
    ReadAdapter();
    ChooseSetting(kSettings);
}

void SmartSan() {
    constexpr SubOption kSettings[] = {{"--info", 131}, {"--enable", 132}, {"--disable", 133}};
    RequireInput(Count() >= 3);
    ReadAdapter();
    RequireSupported(Count() == 3, kUnknownOption);
    ChooseSetting(kSettings);
}

void DiagnosticPort() {
    constexpr SubOption kSettings[] = {{"--info", 139}, {"--show", 142}, {"--enable", 140}, {"--disable", 141}};
    // Words after the third are not examined here, unlike in SmartSan, which insists on exactly
    // three.
    RequireInput(Count() >= 3);
    ReadSingleAdapter();
    ChooseSetting(kSettings);
}

}  // namespace mgapi::options
