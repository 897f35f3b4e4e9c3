#include "mgapi/common/src/edif/config_commands.hpp"

#include <algorithm>
#include <functional>

#include "mgapi/common/src/edif/config_file.hpp"
#include "mgapi/common/src/edif/requests.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/file_operations.hpp"
#include "mgapi/core/status.hpp"
#include "support/file_lock.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using namespace edif;
using support::EqualsIgnoringCase;
using support::Format;

// The defaults are the lower limits too.
constexpr int32_t kDefaultReauthTime = 86400;
constexpr int32_t kDefaultRekeyTime = 28800;
constexpr int32_t kDefaultJitter = 1800;
constexpr int32_t kDefaultOtherValue = 60;
/// What an absent reauthentication time counts as in the limits of the other two times.
constexpr int32_t kAssumedReauthTime = 88600;
constexpr int32_t kNever = 0;

constexpr const char* kCannotRead = "Unable to read config file. Command aborted!";
constexpr const char* kCannotUpdate = "Unable to update config!";
constexpr const char* kCannotApply = "Unable to apply change to config file!";

/// Ends a command without writing. Without a message nothing is reported.
struct Refusal {
    std::optional<std::string> message;
    int status = kEdifFailed;
};
using Verdict = std::optional<Refusal>;

// Made where they are given, since only the commands that change the file give them.
Refusal SilentStoreFailure() { return {.status = kCoreFailure}; }
Refusal UnstorableValue() { return {kCannotUpdate, kEdifInvalidInput}; }

/// What a command says when the file cannot be read or written.
struct FileFailures {
    Refusal unreadable{kCannotRead, kEdifConfigUnreadable};
    const char* unwritable = kCannotUpdate;
};

FileFailures NamingThePath() {
    return {.unreadable{Format("Error reading confile file (%s)!", EdifConfigPath().c_str()), kEdifConfigUnreadable}};
}

int Refuse(const Refusal& refusal) {
    if (refusal.message) ReportError("%s", refusal.message->c_str());
    return refusal.status;
}

int ReloadDaemon() {
    if (CoreRestartStrongSwanService() == kSuccess) {
        ReportSuccess(false, "Config updated successfully. System reboot not required.");
        return kSuccess;
    }
    ReportSuccess(true,
                  "Config updated successful. Please reboot the system or restart strongswan service for the change "
                  "to take effect.");
    return kRebootRequired;
}

int ChangeConfig(const FileFailures& failures, const std::function<Verdict(EdifConfig&)>& change) {
    {
        // Two commands that change the file at once would otherwise each write back what it read, without the other's
        // change.
        const auto lock = support::FileLock::IfPresent(EdifConfigPath());
        if (!lock) return Refuse(failures.unreadable);
        EdifConfig config;
        if (LoadEdifConfig(config) != kEdifFileDone) return Refuse(failures.unreadable);
        if (const Verdict refusal = change(config)) return Refuse(*refusal);
        CoreEDifConfigDisplay(config);
        if (CoreEDifConfigWriteToFile(config, EdifConfigPath()) != kEdifFileDone) return Refuse({failures.unwritable});
    }
    return ReloadDaemon();
}

EDIFCONF Header(std::string name, EdifGroup group) { return {.name = std::move(name), .group = group}; }
EDIFCONF Comment(const char* text, EdifGroup group) {
    return {.name = text, .group = group, .type = EdifType::Comment};
}
EDIFCONF Member(const std::string& key, const std::string& value = "") {
    return {.name = key, .group = EdifGroupOfMember(key), .type = EdifType::Text, .value = {.sval = value}};
}

/// Adds a member, still without a value, at the start of a group. Empty when there is no such group.
EdifIndex PlaceMember(EdifConfig& config, std::string_view groupName, EdifGroup group, const std::string& key) {
    const EdifIndex brace = FindOpeningBrace(config, groupName, group);
    return brace ? configInsert(config, *brace, {Member(key)}) : EdifIndex();
}

/// The members of one rekey group.
struct RekeyGroup {
    const EdifConfig& config;
    const std::string& name;

    EdifIndex find(const char* key) const { return configSearchGroupEntry(config, name, key, EdifGroup::Rekey); }
    int64_t secondsOr(const char* key, int32_t absent) const {
        const EdifIndex member = find(key);
        return member ? config[*member].number() : absent;
    }
    bool limitsLifted() const {
        const EdifIndex member = find(kOverrideLowerLimits);
        return member && LiftsLowerLimits(config[*member]);
    }
};

struct TimeRule {
    const char* key;
    int32_t lowerLimit;
    bool mayBeNever;
    /// What a member that holds a text counts as, where that is not the number that it starts with.
    std::optional<int32_t> textCountsAs;
    /// Whether the time agrees with the other times of its group.
    bool (*fits)(const RekeyGroup& group, int64_t seconds, bool limitsLifted);
    const char* name;
    const char* belowLimit;
    const char* afterUnchanged;
    const char* cannotPlace;
    const char* cannotStore;
};

bool ReauthTimeFits(const RekeyGroup& group, int64_t seconds, bool /*limitsLifted*/) {
    return seconds == kNever || seconds >= 2 * group.secondsOr(kRekeyTime, kDefaultRekeyTime);
}

bool RekeyTimeFits(const RekeyGroup& group, int64_t seconds, bool limitsLifted) {
    return seconds == kNever || limitsLifted || seconds <= group.secondsOr(kReauthTime, kAssumedReauthTime) / 2;
}

bool JitterFits(const RekeyGroup& group, int64_t seconds, bool limitsLifted) {
    return seconds < group.secondsOr(kReauthTime, limitsLifted ? 0 : kAssumedReauthTime) -
                         group.secondsOr(kRekeyTime, limitsLifted ? 0 : kDefaultRekeyTime);
}

constexpr TimeRule kReauthRule{
    .key = kReauthTime,
    .lowerLimit = kDefaultReauthTime,
    .mayBeNever = true,
    .fits = ReauthTimeFits,
    .name = "reauth",
    .belowLimit = "Reauth time must be greater than or equal 86400!",
    .afterUnchanged = "",
    .cannotPlace = "Unable to add reauth time to config!",
    .cannotStore = "Unable to update config file!",
};

constexpr TimeRule kRekeyRule{
    .key = kRekeyTime,
    .lowerLimit = kDefaultRekeyTime,
    .mayBeNever = true,
    .textCountsAs = kDefaultRekeyTime,
    .fits = RekeyTimeFits,
    .name = "rekey",
    .belowLimit = "Rekey time must be equal 0 or greater or equal 28800 secs!",
    .afterUnchanged = "\n",
    .cannotPlace = kCannotRead,
    .cannotStore = kCannotUpdate,
};

constexpr TimeRule kJitterRule{
    .key = kJitter,
    .lowerLimit = kDefaultJitter,
    .mayBeNever = false,
    .fits = JitterFits,
    .name = "reauth rekey jitter",
    .belowLimit = "Reauth rekey jitter time must be greater or equal 1800 secs!",
    .afterUnchanged = "",
    .cannotPlace = "",
    .cannotStore = "Unable to update config file. Command aborted!",
};

int SetTime(const TimeRule& rule, const EdifMember& member, int32_t seconds) {
    return ChangeConfig({.unwritable = kCannotApply}, [&](EdifConfig& config) -> Verdict {
        const RekeyGroup group{config, member.groupName};
        const bool lifted = group.limitsLifted();
        if (!lifted && seconds < rule.lowerLimit && !(rule.mayBeNever && seconds == kNever)) {
            return Refusal{rule.belowLimit};
        }

        EdifIndex index = group.find(rule.key);
        if (index) {
            const EDIFCONF& old = config[*index];
            if (seconds == (old.type == EdifType::Text ? rule.textCountsAs.value_or(old.number()) : old.number())) {
                return Refusal{Format("Config change not detected (%d secs)%s", seconds, rule.afterUnchanged)};
            }
        } else {
            index = PlaceMember(config, member.groupName, EdifGroup::Rekey, rule.key);
        }
        if (!index) return Refusal{rule.cannotPlace};

        if (!rule.fits(group, seconds, lifted))
            return Refusal{Format("Invalid %s time (%d secs)!", rule.name, seconds)};
        if (!CoreEDifConfigSetInteger(config, member.key, seconds, EdifGroup::Rekey, *index)) {
            return Refusal{rule.cannotStore};
        }
        return {};
    });
}

Verdict StoreText(EdifConfig& config, const std::string& key, const std::string& value, EdifGroup group, size_t index) {
    if (!IsStorableEdifValue(value)) return UnstorableValue();
    return CoreEDifConfigSetString(config, key, value, group, index) ? Verdict() : SilentStoreFailure();
}

Verdict AddSharedSecretSection(EdifConfig& config, const std::string& secret) {
    constexpr EdifGroup kSection = EdifGroup::SharedSecretConfig;
    constexpr EdifGroup kGroup = EdifGroup::SharedSecret;
    if (configSearchGroupEntry(config, kFirstSharedSecret, kSharedSecret, kGroup)) {
        tcfxPrint("Shared secret group already exist. Command aborted!");
        return Refusal{};
    }
    if (configGetGroupIndex(config, kFirstSharedSecret, kGroup)) return Refusal{.status = kEdifInvalidInput};
    if (!IsStorableEdifValue(secret)) return UnstorableValue();

    const EdifIndex root = configGetGroupIndex(config, kAuthEls, EdifGroup::AuthEls);
    const EdifIndex rootEnd = root ? FindClosingBrace(config, *root) : EdifIndex();
    if (!rootEnd) return Refusal{kCannotUpdate};
    configInsert(config, *rootEnd - 1,
                 {Header(kSharedSecretConfig, kSection), Header("{", kSection), Header(kFirstSharedSecret, kGroup),
                  Header("{", kGroup), Comment("# Shared key between initiator and target", kGroup),
                  Member(kSharedSecret, secret), Header("}", kGroup), Header("}", kSection)});
    return {};
}

/// Runs `command`, which gives no status for a request that it passes over, on every request.
int RunRequests(const std::function<std::optional<int>(const EConfigParam&)>& command) {
    std::optional<int> result;
    for (const EConfigParam& request : GetEConfigParameterList()) {
        const std::optional<int> status = command(request);
        // The first failure stands: a later request that succeeds must not report the whole command as done.
        if (status && (!result || result == kSuccess || result == kRebootRequired)) result = status;
    }
    DeleteEConfigParametersList();
    return result.value_or(kEdifInvalidInput);
}

std::optional<int> Modify(const EConfigParam& request) {
    const EdifMember member{request.group, request.groupid, request.name};
    const auto named = [&](const char* key) { return EqualsIgnoringCase(request.name, key); };
    if (request.type != EdifType::Integer) {
        const std::string& text = request.svalue;
        if (CoreIsSharedSecretGroupStr(request.group)) return CmdLineEDifConfigSetSharedSecretKey(member, text);
        if (named(kDirectChild)) return CmdLineEDifConfigSetIKEAuthDirectChildKey(member, text);
        if (CoreIsAlgorithmConfigGroupMemberStr(request.name)) return CmdLineEDifConfigSetGMacEncryption(member, text);
        return ModifyEDifCfgString(member, text);
    }
    if (!CoreIsRekeyMemberGroupStr(request.group)) return std::nullopt;
    if (named(kKeySize)) return CmdLineEDifConfigSetKeySize(member, request.ivalue);
    if (named(kReauthTime)) return CmdLineEDifConfigSetReauthTime(member, request.ivalue);
    if (named(kRekeyTime)) return CmdLineEDifConfigSetRekeyTime(member, request.ivalue);
    if (named(kJitter)) return CmdLineEDifConfigSetReauthRekeyJitterTime(member, request.ivalue);
    return CmdLineEDifConfigSetKeyValue(member, request.ivalue);
}

std::string DuplicatePort(const std::string& wwpn) { return Format("Duplicate remote port (wwpn=%s)!", wwpn.c_str()); }

}  // namespace

int CmdLineModifyEDifCfg() { return RunRequests(Modify); }

int CmdLineAddEDifRemoteGroup() {
    return RunRequests([](const EConfigParam& request) { return AddEDifCfgRemotePort(request.svalue); });
}

int CmdLineDeleteEDifRemoteGroup() {
    return RunRequests(
        [](const EConfigParam& request) { return DeleteEDifCfgRemotePort(request.name, request.svalue); });
}

int CmdLineAddEDifSharedSecretGroup() {
    return RunRequests([](const EConfigParam& request) { return AddEDifCfgSharedSecretGroup(request.svalue); });
}

int ModifyEDifCfgString(const EdifMember& member, const std::string& value) {
    return ChangeConfig(NamingThePath(), [&](EdifConfig& config) -> Verdict {
        const EdifIndex index = configSearchGroupEntry(config, member.groupName, member.key, member.groupID);
        if (!index) return Refusal{kCannotUpdate};
        if (!IsStorableEdifValue(value)) return UnstorableValue();
        const bool wasText = config[*index].type == EdifType::Text;
        if (wasText && configFindDuplicateStringValue(config, value, EdifGroup::Remote)) {
            return Refusal{DuplicatePort(value)};
        }
        if (config[*index].value.disabled) return Refusal{kCannotUpdate};

        // A word stays a word even where a number stood: "yes" read as a number would switch the option off.
        const auto number = wasText ? std::nullopt : ParseEdifInteger(value);
        const bool stored = number ? CoreEDifConfigSetInteger(config, member.key, *number, member.groupID, *index)
                                   : CoreEDifConfigSetString(config, member.key, value, member.groupID, *index);
        return stored ? Verdict() : Refusal{kCannotUpdate};
    });
}

int CmdLineEDifConfigSetKeySize(const EdifMember& member, int32_t bits) {
    return ChangeConfig(NamingThePath(), [&](EdifConfig& config) -> Verdict {
        const EdifIndex index = configSearchGroupEntry(config, member.groupName, member.key, member.groupID);
        if (!index) return Refusal{""};
        EDIFCONF& node = config[*index];
        if (node.type != EdifType::Integer) return {};
        if (node.value.disabled) return Refusal{kCannotUpdate};
        node.value.ival = bits;
        return {};
    });
}

int CmdLineEDifConfigSetReauthTime(const EdifMember& member, int32_t seconds) {
    return SetTime(kReauthRule, member, seconds);
}

int CmdLineEDifConfigSetRekeyTime(const EdifMember& member, int32_t seconds) {
    return SetTime(kRekeyRule, member, seconds);
}

int CmdLineEDifConfigSetReauthRekeyJitterTime(const EdifMember& member, int32_t seconds) {
    return SetTime(kJitterRule, member, seconds);
}

int CmdLineEDifConfigSetKeyValue(const EdifMember& member, int32_t value) {
    return ChangeConfig({}, [&](EdifConfig& config) -> Verdict {
        EdifIndex index = configSearchGroupEntry(config, member.groupName, member.key, member.groupID);
        const int32_t current = index ? config[*index].number() : kDefaultOtherValue;
        if (!index && configGetGroupIndex(config, member.key, EdifGroup::Rekey)) {
            index = PlaceMember(config, member.groupName, member.groupID, member.key);
        }
        if (!index) return Refusal{"Config data not available. Command aborted!"};
        if (value == current) return Refusal{Format("Config change not detected (%s=%d)\n", member.key.c_str(), value)};
        if (value < 0) return Refusal{.status = kSuccess};
        return CoreEDifConfigSetInteger(config, member.key, value, EdifGroup::Rekey, *index) ? Verdict()
                                                                                             : SilentStoreFailure();
    });
}

int CmdLineEDifConfigSetIKEAuthDirectChildKey(const EdifMember& member, const std::string& value) {
    return ChangeConfig({.unwritable = kCannotRead}, [&](EdifConfig& config) -> Verdict {
        EdifIndex index = configSearchGroupEntry(config, kFirstRekey, kDirectChild, EdifGroup::Rekey);
        const std::string current = index ? config[*index].text() : "false";
        if (!index) index = PlaceMember(config, kFirstRekey, EdifGroup::Rekey, kDirectChild);
        if (!index) return Refusal{kCannotRead};
        if (EqualsIgnoringCase(value, current))
            return Refusal{Format("Config change not detected (%s)", value.c_str())};
        return StoreText(config, member.key, value, EdifGroup::Rekey, *index);
    });
}

int CmdLineEDifConfigSetGMacEncryption(const EdifMember& member, const std::string& proposal) {
    return ChangeConfig({}, [&](EdifConfig& config) -> Verdict {
        if (proposal.empty()) return Refusal{"Invalid  GMac encryption. Command aborted!", kEdifInvalidInput};
        EdifIndex index = configSearchSectionEntry(config, member.groupName, member.key, member.groupID);
        if (index && !config[*index].value.disabled && EqualsIgnoringCase(config[*index].text(), proposal)) {
            return Refusal{Format("Config change not detected (%s=%s)", member.key.c_str(), proposal.c_str())};
        }
        if (!index) index = PlaceMember(config, kAlgorithmConfig, EdifGroup::AlgorithmConfig, member.key);
        if (!index) return Refusal{kCannotRead};
        return StoreText(config, member.key, proposal, EdifGroup::Proposal, *index);
    });
}

int CmdLineEDifConfigSetSharedSecretKey(const EdifMember& member, const std::string& secret) {
    FileFailures failures{.unwritable = kCannotRead};
    return ChangeConfig(failures, [&](EdifConfig& config) -> Verdict {
        EdifIndex index = configSearchGroupEntry(config, kFirstSharedSecret, kSharedSecret, EdifGroup::SharedSecret);
        if (!index) index = PlaceMember(config, kFirstSharedSecret, EdifGroup::SharedSecret, kSharedSecret);
        if (index) return StoreText(config, member.key, secret, EdifGroup::SharedSecret, *index);
        failures = {};  // from here on this is the add command
        return AddSharedSecretSection(config, secret);
    });
}

int AddEDifCfgRemotePort(const std::string& wwpn) {
    return ChangeConfig({.unreadable{kCannotUpdate}}, [&](EdifConfig& config) -> Verdict {
        constexpr EdifGroup kGroup = EdifGroup::Remote;
        if (!IsStorableEdifValue(wwpn)) return UnstorableValue();
        if (configFindDuplicateStringValue(config, wwpn, kGroup))
            return Refusal{DuplicatePort(wwpn), kEdifInvalidInput};
        const auto place = configGetDisabledRemotesGroupIndex(config);
        if (!place) return Refusal{kCannotUpdate};
        const std::string name = Format("remote_%d", place->number);
        if (!configValidateGroupName(config, name, kGroup)) {
            return Refusal{Format("Duplicate remote port (%s)!", name.c_str()), kEdifInvalidInput};
        }
        configInsert(
            config, place->previous,
            {Header(name, kGroup), Header("{", kGroup), Comment("# WWPN of remote port", kGroup), Member(kWwpn, wwpn),
             Comment("# WWPN separated by: .:-", kGroup), Member(kWwpnSeparator, ".:-"), Header("}", kGroup)});
        return {};
    });
}

int DeleteEDifCfgRemotePort(const std::string& groupName, const std::string& wwpn) {
    return ChangeConfig({}, [&](EdifConfig& config) -> Verdict {
        const EdifIndex header = configGetGroupIndex(config, groupName, EdifGroup::Remote);
        if (!header) return Refusal{Format("Remote name %s not found. Command aborted!", groupName.c_str())};
        const EdifIndex port = configSearchGroupEntry(config, groupName, kWwpn, EdifGroup::Remote);
        if (!port) return Refusal{Format("Remote wwpn %s not found. Command aborted!", wwpn.c_str())};
        if (!EqualsIgnoringCase(config[*port].text(), wwpn)) {
            return Refusal{Format("Incorrect wwpn %s. Command aborted!", wwpn.c_str())};
        }
        const EdifIndex end = FindClosingBrace(config, *header);
        if (!end) return Refusal{"", kEdifInvalidInput};
        config.erase(config.begin() + *header, config.begin() + *end + 1);
        return {};
    });
}

int AddEDifCfgSharedSecretGroup(const std::string& secret) {
    return ChangeConfig({}, [&](EdifConfig& config) { return AddSharedSecretSection(config, secret); });
}

}  // namespace mgapi
