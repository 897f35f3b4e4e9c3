#include "mgapi/common/src/edif/option_words.hpp"

#include <span>

#include "mgapi/core/log.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using namespace edif;
using support::EqualsIgnoringCase;

enum class Listed { No, WithHyphen, InBothForms };

struct Parameter {
    const char* word;  ///< without its '-' or '/'
    const char* keyword;
    Listed listed;
};

constexpr const char* kMutexChecker = "activate_mutex_checker";

constexpr Parameter kParameters[] = {
    {"load", kLoad, Listed::InBothForms},
    {"lchkr", kMutexChecker, Listed::No},
    {"separator", kWwpnSeparator, Listed::InBothForms},
    {"wwpn", kWwpn, Listed::InBothForms},
    {"keysize", kKeySize, Listed::No},
    {"reauthtime", kReauthTime, Listed::WithHyphen},
    {"rekeytime", kRekeyTime, Listed::WithHyphen},
    {"secretkey", kSharedSecret, Listed::WithHyphen},
    {"reauth_retry_time", kReauthRetryTime, Listed::No},
    {"jittertime", kJitter, Listed::WithHyphen},
    {"ikeauth", kDirectChild, Listed::WithHyphen},
    {"esp", kEspProposal, Listed::WithHyphen},
    {"ike", kIkeProposal, Listed::WithHyphen},
    {"gmac", kDisableEncryption, Listed::No},
};

struct Translation {
    const char* from;
    const char* to;
};

constexpr Translation kSections[] = {
    {"auth", kAuthEls},
    {"remotes", kDisabledRemotes},
    {"rekey", kRekeyConfig},
    {"shared_secret", kSharedSecretConfig},
    {"encryption", kAlgorithmConfig},
};

constexpr Translation kSubGroups[] = {
    {"auth", kAuthEls},
    {"remotes", kRemotePrefix},
    {"rekey", kFirstRekey},
    {"sharedsecret", kSharedSecretPrefix},
    {"encryption", kAlgorithmConfig},
};

constexpr Translation kMemberGroups[] = {
    {kLoad, kAuthEls},
    {kMutexChecker, kAuthEls},
    {kSendThreadCount, kAuthEls},
    {"-wwpn", kRemotePrefix},
    {kWwpnSeparator, kRemotePrefix},
    {kKeySize, kFirstRekey},
    {kJitter, kFirstRekey},
    {kReauthTime, kFirstRekey},
    {kRekeyTime, kFirstRekey},
    {"second_keytime", kFirstRekey},
    {kDirectChild, kFirstRekey},
    {kDisableEncryption, kFirstRekey},
    {kSharedSecret, kFirstSharedSecret},
    {kEspProposal, kAlgorithmConfig},
    {kIkeProposal, kAlgorithmConfig},
};

std::string Translate(std::span<const Translation> table, std::string_view word) {
    for (const Translation& row : table) {
        if (EqualsIgnoringCase(word, row.from)) return row.to;
    }
    return std::string(word);
}

bool IsSwitch(std::string_view word, std::string_view hyphens, const char* name) {
    return EqualsIgnoringCase(word, std::string(hyphens) + name) || EqualsIgnoringCase(word, std::string("/") + name);
}

const Parameter* FindParameter(std::string_view word) {
    for (const Parameter& parameter : kParameters) {
        if (IsSwitch(word, "-", parameter.word)) return &parameter;
    }
    return nullptr;
}

}  // namespace

std::optional<EdifCommand> FindEdifCommand(std::string_view word) {
    if (IsSwitch(word, "--", "list")) return EdifCommand::List;
    if (IsSwitch(word, "--", "add")) return EdifCommand::Add;
    if (IsSwitch(word, "--", "del")) return EdifCommand::Delete;
    if (IsSwitch(word, "--", "set")) return EdifCommand::Set;
    return std::nullopt;
}

EdifCommand GetEDifCmdOption(std::string_view word) { return FindEdifCommand(word).value_or(EdifCommand::List); }

std::string GetKeyName(std::string_view word) {
    const Parameter* parameter = FindParameter(word);
    return std::string(parameter != nullptr ? parameter->keyword : word);
}

std::string GetGroupMemberName(std::string_view word) {
    const Parameter* parameter = FindParameter(word);
    const Listed needed = word.starts_with('/') ? Listed::InBothForms : Listed::WithHyphen;
    return std::string(parameter != nullptr && parameter->listed >= needed ? parameter->keyword : word);
}

std::string GetGroupName(std::string_view word) { return Translate(kSections, word); }
std::string GetSubGroupName(std::string_view word) { return Translate(kSubGroups, word); }
std::string GetGroupNameFromMember(std::string_view member) { return Translate(kMemberGroups, member); }

std::string GetKeyValue(std::string_view value) { return std::string(value); }

bool CheckRemoteHostName(std::string_view name) { return EqualsIgnoringCase(name, kRemotePrefix); }

bool IsEdifSecretWord(std::string_view word) {
    return IsSwitch(word, "-", "secretkey") || EqualsIgnoringCase(word, "sharedsecret") ||
           Contains(support::ToLower(word), kSharedSecret);
}

std::string ShownEdifValue(std::string_view section, std::string_view name, std::string_view value) {
    return std::string(IsEdifSecretWord(section) || IsEdifSecretWord(name) ? kSecretMask : value);
}

void LogEdifArguments(const char* routine, std::string_view command, std::string_view section, std::string_view name,
                      std::string_view value) {
    TcliDebug("%s: pCmd=%s", routine, std::string(command).c_str());
    if (!section.empty()) TcliDebug("%s: pSectionName=%s", routine, std::string(section).c_str());
    TcliDebug("%s: pName=%s", routine, std::string(name).c_str());
    TcliDebug("%s: pValue=%s", routine, ShownEdifValue(section, name, value).c_str());
}

}  // namespace mgapi
