// The keywords and character classes of auth-els.conf.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/text.hpp"

namespace mgapi {

namespace edif {

inline constexpr const char* kAuthEls = "auth-els";
inline constexpr const char* kLoad = "load";
inline constexpr const char* kSendThreadCount = "send_thread_count";  // a request may name it; the grammar lacks it

inline constexpr const char* kDisabledRemotes = "disabled_remotes";
inline constexpr const char* kRemotePrefix = "remote_";
inline constexpr const char* kWwpn = "wwpn";
inline constexpr const char* kWwpnSeparator = "wwpn_separator";

inline constexpr const char* kRekeyConfig = "rekey_config";
inline constexpr const char* kRekeyPrefix = "rekey_";
inline constexpr const char* kFirstRekey = "rekey_1";
inline constexpr const char* kReauthTime = "reauth_time";
inline constexpr const char* kRekeyTime = "rekey_time";
inline constexpr const char* kDisableEncryption = "disable_encryption";
inline constexpr const char* kJitter = "reauth_rekey_jitter";
inline constexpr const char* kDirectChild = "ike_auth_direct_child";
inline constexpr const char* kOverrideLowerLimits = "override_lower_limits";
// Requests may name these two; the grammar lacks them.
inline constexpr const char* kKeySize = "key_size";
inline constexpr const char* kReauthRetryTime = "reauth_retry_time";

inline constexpr const char* kSharedSecretConfig = "shared_secret_config";
inline constexpr const char* kSharedSecretPrefix = "shared_secret_";
inline constexpr const char* kFirstSharedSecret = "shared_secret_1";
inline constexpr const char* kSharedSecret = "shared_secret";

inline constexpr const char* kAlgorithmConfig = "algorithm_config";
inline constexpr const char* kEspProposal = "esp_proposal";
inline constexpr const char* kIkeProposal = "ike_proposal";

/// In a request: every member or group.
inline constexpr const char* kAll = "all";
/// What logs, messages and displays show in place of a secret.
inline constexpr const char* kSecretMask = "********";
// The keys of the daemon's own sections, which the file keeps as they stand, whose values are secrets: a secret of
// any kind, and the PIN of a token.
inline constexpr const char* kDaemonSecret = "secret";
inline constexpr const char* kDaemonPin = "pin";

inline constexpr std::string_view kBlanks = " \t";

using support::Contains;

}  // namespace edif

bool CoreIsCommentChar(char ch);
bool CoreIsLeftBraceChar(char ch);
bool CoreIsRightBraceChar(char ch);
bool CoreIsAssignmentChar(char ch);
bool CoreIsDelimiterChar(char ch);
bool CoreIsOperatorChar(char ch);

// These three allow white space anywhere, and so accept an empty text.
bool CoreIsEmptyStr(std::string_view text);
bool CoreIsIntegerStr(std::string_view text);
bool CoreIsHexaDecimalStr(std::string_view text);

// Without blanks and tabs at the start, at the end, at both.
std::string_view CoreLTrim(std::string_view text);
std::string_view CoreRTrim(std::string_view text);
std::string_view CoreTrim(std::string_view text);

/// The number that the text spells in digits only, if it fits an integer member.
std::optional<int32_t> ParseEdifInteger(std::string_view text);

/// The number after the first '_' (3 for "remote_3"); -1 when nothing follows one.
int CoreGetRemoteNameID(std::string_view name);

// Whole keywords compare without regard to case; the three prefixes are sought anywhere in the word, as written.
bool CoreIsAuthElsGroupStr(std::string_view word);
bool CoreIsAuthElsMemberGroupStr(std::string_view word);
bool CoreIsDisabledRemotesGroupStr(std::string_view word);
bool CoreIsRemoteMemberGroupStr(std::string_view word);
bool CoreIsDisabledRemoteGroupMemberStr(std::string_view word);
bool CoreIsRekeyConfigGroupStr(std::string_view word);
bool CoreIsRekeyMemberGroupStr(std::string_view word);
bool CoreIsRekeyConfigGroupMemberStr(std::string_view word);
bool CoreIsSharedSecretConfigGroupStr(std::string_view word);
bool CoreIsSharedSecretGroupStr(std::string_view word);
bool CoreIsSharedSecretGroupMemberStr(std::string_view word);
bool CoreIsAlgorithmConfigGroupStr(std::string_view word);
bool CoreIsAlgorithmConfigGroupMemberStr(std::string_view word);
bool CoreIsAlgorithmConfigGroupMemberEspStr(std::string_view word);
bool CoreIsAlgorithmConfigGroupMemberIkeStr(std::string_view word);

/// Where a keyword belongs. A section's numbered groups have the id after the section's own.
enum class EdifGroup {
    None,
    AuthEls,
    DisabledRemotes,
    Remote,
    RekeyConfig,
    Rekey,
    SharedSecretConfig,
    SharedSecret,
    AlgorithmConfig,
    Proposal,
};

/// The group that a header opens, or that a member belongs to; None for any other word.
EdifGroup EdifGroupOfHeader(std::string_view word);
EdifGroup EdifGroupOfMember(std::string_view word);

/// Whether the id is that of one of the five sections, not of a group inside one.
bool IsEdifSection(EdifGroup group);

/// Whether we and the IKE daemon would both read the text back from the file as one whole value, and nothing but that.
bool IsStorableEdifValue(std::string_view text);

/// A line of the file as it may be logged: whatever is assigned to a shared secret, or to a secret or a PIN of the
/// daemon's own sections, is masked.
std::string MaskedEdifLine(std::string_view line);

}  // namespace mgapi
