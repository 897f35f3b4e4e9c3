// From the words of the "-ec" option to the keywords of auth-els.conf. A word that is not known stands for itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "mgapi/common/src/edif/requests.hpp"

namespace mgapi {

/// The sub-command that "--list", "/add" and so on name.
std::optional<EdifCommand> FindEdifCommand(std::string_view word);
/// The same, with List for any other word.
EdifCommand GetEDifCmdOption(std::string_view word);

/// The member that a parameter word such as "-rekeytime" or "/rekeytime" names.
std::string GetKeyName(std::string_view word);
/// The same for the members that can be listed; most of them only in the form with a hyphen.
std::string GetGroupMemberName(std::string_view word);
/// The section that a section word names.
std::string GetGroupName(std::string_view word);
/// The group inside that section, or the prefix of its groups.
std::string GetSubGroupName(std::string_view word);
/// The group that holds a member, or the prefix of those that do.
std::string GetGroupNameFromMember(std::string_view member);

/// The value as the configuration file takes it: values, unlike parameter words, are not translated.
std::string GetKeyValue(std::string_view value);

/// Whether the name is the bare prefix of the remote groups.
bool CheckRemoteHostName(std::string_view name);

/// Whether the value that goes with this name or section word may be a shared secret.
bool IsEdifSecretWord(std::string_view word);
/// The value as a log or a message may show it.
std::string ShownEdifValue(std::string_view section, std::string_view name, std::string_view value);
/// Logs the arguments of one of the option's routines. The two-word form has an empty section.
void LogEdifArguments(const char* routine, std::string_view command, std::string_view section, std::string_view name,
                      std::string_view value);

}  // namespace mgapi
