#include "mgapi/common/src/edif/option_parser.hpp"

#include <algorithm>

#include "mgapi/common/src/edif/option_words.hpp"
#include "mgapi/common/src/edif/proposals.hpp"
#include "mgapi/common/src/selections/operations.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using namespace edif;
using support::Format;

/// Why words were refused. A refusal without a message is not marked as a parse error.
struct Refusal {
    int status = kEdifInvalidInput;
    std::string message;
};
using Verdict = std::optional<Refusal>;

struct Words {
    std::optional<std::string> section;
    std::string name;
    std::string value;

    std::string shownValue() const { return ShownEdifValue(section.value_or(""), name, value); }
};

Refusal Invalid(std::string message) { return {.message = std::move(message)}; }
Refusal InvalidInput(const std::string& word) { return Invalid(Format("Invalid input (%s)!", word.c_str())); }

bool IsOneOf(const std::string& value, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](const char* word) { return support::EqualsIgnoringCase(value, word); });
}

Verdict CheckWwpn(const std::string& value, bool zeroAllowed) {
    int status = WWNatoi(value, targetWWPortName.bytes);
    // A name of zeros is refused like a name that does not parse, not with the success status.
    if (status == kSuccess && !zeroAllowed && targetWWPortName.isZero()) status = kInvalidWwn;
    if (status == kSuccess) return {};
    return Refusal{status, Format("Invalid wwpn (%s)!", value.c_str())};
}

Verdict CheckWwpnMember(const Words& words) {
    if (words.value.empty()) return Invalid("Invalid input, wwpn cannot be empty!");
    return CheckWwpn(words.value, !words.section);
}

Verdict CheckLoad(const Words& words) {
    if (IsOneOf(words.value, {"yes", "no"}) || ParseEdifInteger(words.value)) return {};
    return Invalid(Format("Unsupported config load option (%s)!", words.value.c_str()));
}

// No separator can be set: every remote group keeps the one that it was added with.
Verdict CheckSeparator(const Words& words) {
    if (CoreIsEmptyStr(words.value)) return Refusal{};
    return Invalid(Format("Invalid wwpn separator (%s)!", words.value.c_str()));
}

Verdict CheckKeySize(const Words& words) {
    const auto bits = ParseEdifInteger(words.value);
    if (!bits) return Refusal{kCoreFailure, Format("Unsupported key size (%s)!", words.value.c_str())};
    if (IsOneOf(std::to_string(*bits), {"128", "256"})) return {};
    // The status is the number itself, unless that would read as a success.
    return Refusal{*bits != kSuccess ? *bits : kEdifInvalidInput, "Key size must be 128 or 256!"};
}

Verdict CheckSeconds(const Words& words, const char* refusal) {
    if (ParseEdifInteger(words.value)) return {};
    return Refusal{kCoreFailure, Format("%s (%s)!", refusal, words.value.c_str())};
}

Verdict CheckChoice(const Words& words, std::initializer_list<const char*> choices, const char* refusal) {
    if (IsOneOf(words.value, choices)) return {};
    return Invalid(Format("%s (%s)!", refusal, words.value.c_str()));
}

Verdict CheckProposal(const Words& words, int (*check)(std::string_view), const char* tooMany) {
    const int status = check(words.value);
    if (status == kSuccess) return {};
    const char* refusal = status == kTooManyAlgorithms ? tooMany : "Unsupported esp key";
    return Refusal{status, Format("%s (%s)!", refusal, words.value.c_str())};
}

struct ValueRule {
    const char* key;
    EdifGroup group;  ///< what the section word of the three-word form must name
    Verdict (*check)(const Words&);
};

constexpr ValueRule kValueRules[] = {
    {kLoad, EdifGroup::AuthEls, CheckLoad},
    {kWwpn, EdifGroup::Remote, CheckWwpnMember},
    {kWwpnSeparator, EdifGroup::Remote, CheckSeparator},
    {kKeySize, EdifGroup::Rekey, CheckKeySize},
    {kReauthTime, EdifGroup::Rekey, [](const Words& w) { return CheckSeconds(w, "Invalid reauth time"); }},
    {kRekeyTime, EdifGroup::Rekey, [](const Words& w) { return CheckSeconds(w, "Invalid rekey time"); }},
    {kReauthRetryTime, EdifGroup::Rekey, [](const Words& w) { return CheckSeconds(w, "Invalid reauth retry time"); }},
    {kJitter, EdifGroup::Rekey, [](const Words& w) { return CheckSeconds(w, "Invalid reauth rekey jitter input"); }},
    {kDisableEncryption, EdifGroup::Rekey,
     [](const Words& w) {
         return CheckChoice(w, {"yes", "no"}, "Invalid GMAC mode option");
     }},
    {kDirectChild, EdifGroup::Rekey,
     [](const Words& w) {
         return CheckChoice(w, {"true", "false", "yes", "no"}, "Unsupported ike auth direct child option");
     }},
    {kSharedSecret, EdifGroup::SharedSecret, [](const Words&) { return Verdict(); }},
    {kEspProposal, EdifGroup::AlgorithmConfig,
     [](const Words& w) { return CheckProposal(w, CheckdESPAlgorithmKey, "Invalid Esp proposal"); }},
    {kIkeProposal, EdifGroup::AlgorithmConfig,
     [](const Words& w) { return CheckProposal(w, CheckIKEAlgorithmKey, "Invalid IKE proposal"); }},
};

/// The rule of a parameter word. The keyword itself is no such word.
const ValueRule* FindValueRule(const std::string& name) {
    const std::string key = GetKeyName(name);
    for (const ValueRule& rule : kValueRules) {
        if (key == rule.key && key != name) return &rule;
    }
    return nullptr;
}

EdifGroup GroupOfSectionWord(const std::string& word) {
    const EdifGroup group = EdifGroupOfHeader(GetSubGroupName(word));
    if (group == EdifGroup::RekeyConfig) return EdifGroup::Rekey;
    return group == EdifGroup::SharedSecretConfig ? EdifGroup::SharedSecret : group;
}

Verdict CheckSet(const Words& words) {
    const ValueRule* rule = FindValueRule(words.name);
    if (words.section) {
        const EdifGroup group = GroupOfSectionWord(*words.section);
        if (rule != nullptr && rule->group == group) return rule->check(words);
        if (group == EdifGroup::AuthEls) return Refusal{};
    } else {
        if (rule != nullptr) return rule->check(words);
        if (CoreIsRemoteMemberGroupStr(words.name)) return CheckWwpn(words.value, false);
    }
    return Invalid(Format("Unsupported config option (%s=%s)!", words.name.c_str(), words.shownValue().c_str()));
}

Verdict CheckList(const Words& words, int& operation) {
    if (words.name.empty()) return Invalid("Invalid command line input!");
    const EdifGroup group = EdifGroupOfHeader(GetGroupName(words.name));
    const auto unknown = [](const std::string& word) {
        return Invalid(Format("Unknown parameter name input (%s)!", word.c_str()));
    };
    if (group == EdifGroup::None) return unknown(words.name);

    operation = kOpEdifListGroup;
    if (!IsEdifSection(group)) return {};
    const std::string key = GetKeyName(words.value);
    if (support::EqualsIgnoringCase(key, kAll)) {
        operation = kOpEdifListAll;
        return {};
    }
    if (group == EdifGroup::DisabledRemotes) {
        return Invalid(Format("Invalid command line option (%s)!", words.value.c_str()));
    }
    if (EdifGroupOfMember(key) == EdifGroup::None) return unknown(words.shownValue());
    return {};
}

Verdict CheckRemotePort(const Words& words) {
    const std::string key = GetKeyName(words.name);
    if (words.section && !CoreIsDisabledRemoteGroupMemberStr(key)) return InvalidInput(key);
    return CheckWwpn(words.value, false);
}

Verdict CheckAdd(const Words& words, int& operation) {
    const std::string group = words.section ? GetSubGroupName(*words.section) : GetGroupNameFromMember(words.name);
    if (CoreIsRemoteMemberGroupStr(group)) {
        operation = kOpEdifAddRemote;
        if (CheckRemoteHostName(group)) return CheckRemotePort(words);
        return Invalid(Format("Invald input (%s)!", group.c_str()));
    }
    operation = kOpEdifAddSharedSecret;
    return CoreIsSharedSecretGroupStr(group) ? Verdict() : InvalidInput(words.name);
}

Verdict CheckDelete(const Words& words) {
    const std::string group = words.section ? GetSubGroupName(*words.section) : GetGroupName(words.name);
    return CoreIsRemoteMemberGroupStr(group) ? CheckRemotePort(words) : InvalidInput(group);
}

Verdict Check(EdifCommand command, const Words& words, int& operation) {
    switch (command) {
        case EdifCommand::List: return CheckList(words, operation);
        case EdifCommand::Add: return CheckAdd(words, operation);
        case EdifCommand::Delete: operation = kOpEdifDeleteRemote; return CheckDelete(words);
        case EdifCommand::Set: operation = kOpEdifSet; return CheckSet(words);
    }
    return Refusal{};
}

int Parse(std::string_view commandWord, const Words& words, std::string& message) {
    const auto command = FindEdifCommand(commandWord);
    if (!command) return kEdifInvalidInput;

    int operation = 0;
    const Verdict refusal = Check(*command, words, operation);
    if (!refusal) {
        g_CmdOperation = operation;
        return kSuccess;
    }
    if (!refusal->message.empty()) {
        // The message holds the whole word that was refused, however long.
        message = refusal->message;
        bParseErr = 1;
    }
    return refusal->status;
}

}  // namespace

int ParseEConfigParameters(std::string_view command, std::string_view name, std::string_view value,
                           std::string& message) {
    return Parse(command, {.name = std::string(name), .value = std::string(value)}, message);
}

int ParseEConfigParametersEx(std::string_view command, std::string_view section, std::string_view name,
                             std::string_view value, std::string& message) {
    LogEdifArguments(__func__, command, section, name, value);
    return Parse(command, {std::string(section), std::string(name), std::string(value)}, message);
}

}  // namespace mgapi
