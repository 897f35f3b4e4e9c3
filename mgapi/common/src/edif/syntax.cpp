/*
 * Classifies the characters and words of auth-els.conf, and checks or masks the text that goes
 * into the file or a log. The word tests rest on two comparisons: whole keywords through IsOneOf,
 * and group prefixes through Contains. EdifGroupOfHeader and EdifGroupOfMember chain these tests
 * into a group id, the first match winning. Nothing here keeps state, and the trimming functions
 * return views into the caller's text, which must outlive them.
 */
#include "mgapi/common/src/edif/syntax.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "support/text.hpp"

namespace mgapi {
namespace {

using namespace edif;

bool IsAmong(char ch, std::string_view characters) { return characters.find(ch) != std::string_view::npos; }

bool IsOneOf(std::string_view word, std::initializer_list<const char*> keywords) {
    return std::any_of(keywords.begin(), keywords.end(),
                       [&](const char* keyword) { return support::EqualsIgnoringCase(word, keyword); });
}

// Takes unsigned char because the cctype functions are undefined for negative values, which a
// plain char above 127 can be. "12 34" passes as an integer.
bool IsSpaceOr(std::string_view text, int (*inClass)(int)) {
    return std::all_of(text.begin(), text.end(),
                       [&](unsigned char ch) { return std::isspace(ch) != 0 || inClass(ch) != 0; });
}

}  // namespace

bool CoreIsCommentChar(char ch) { return IsAmong(ch, "#!"); }
bool CoreIsLeftBraceChar(char ch) { return ch == '{'; }
bool CoreIsRightBraceChar(char ch) { return ch == '}'; }
bool CoreIsAssignmentChar(char ch) { return ch == '='; }
// The classes overlap: '=' and the braces are delimiters as well, and '!' is both a comment and an
// operator character.
bool CoreIsDelimiterChar(char ch) { return IsAmong(ch, " '();=[]{}"); }
bool CoreIsOperatorChar(char ch) { return IsAmong(ch, "!%*+-/<>^"); }

bool CoreIsEmptyStr(std::string_view text) { return support::Trimmed(text).empty(); }
bool CoreIsIntegerStr(std::string_view text) { return IsSpaceOr(text, std::isdigit); }
bool CoreIsHexaDecimalStr(std::string_view text) { return IsSpaceOr(text, std::isxdigit); }

std::string_view CoreLTrim(std::string_view text) {
    // For a text of blanks alone the search gives npos, and substr throws for a start past the
    // end; the minimum turns that into an empty result.
    return text.substr(std::min(text.find_first_not_of(kBlanks), text.size()));
}
// When nothing but blanks is found, npos + 1 wraps to 0 and the result is empty.
std::string_view CoreRTrim(std::string_view text) { return text.substr(0, text.find_last_not_of(kBlanks) + 1); }
std::string_view CoreTrim(std::string_view text) { return CoreLTrim(CoreRTrim(text)); }

std::optional<int32_t> ParseEdifInteger(std::string_view text) {
    const auto number = support::ParseUnsigned(text);
    if (!number || *number > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(*number);
}

int CoreGetRemoteNameID(std::string_view name) {
    const size_t underscore = name.find('_');
    if (underscore == std::string_view::npos || underscore + 1 == name.size()) return -1;
    int number = 0;
    // On failure from_chars leaves the number at 0, so "remote_x" gives 0, not -1. Parsing stops
    // at the first other character: "remote_3x" gives 3.
    std::from_chars(name.data() + underscore + 1, name.data() + name.size(), number);
    return number;
}

bool CoreIsAuthElsGroupStr(std::string_view word) { return IsOneOf(word, {kAuthEls}); }
bool CoreIsAuthElsMemberGroupStr(std::string_view word) { return IsOneOf(word, {kLoad}); }
bool CoreIsDisabledRemotesGroupStr(std::string_view word) { return IsOneOf(word, {kDisabledRemotes}); }
bool CoreIsRemoteMemberGroupStr(std::string_view word) { return Contains(word, kRemotePrefix); }
bool CoreIsDisabledRemoteGroupMemberStr(std::string_view word) { return IsOneOf(word, {kWwpn, kWwpnSeparator}); }
bool CoreIsRekeyConfigGroupStr(std::string_view word) { return IsOneOf(word, {kRekeyConfig}); }
// Also true of rekey_config and of the members rekey_time and reauth_rekey_jitter, which all
// contain the prefix.
bool CoreIsRekeyMemberGroupStr(std::string_view word) { return Contains(word, kRekeyPrefix); }
bool CoreIsRekeyConfigGroupMemberStr(std::string_view word) {
    return IsOneOf(word, {kReauthTime, kRekeyTime, kDisableEncryption, kJitter, kDirectChild, kOverrideLowerLimits});
}
bool CoreIsSharedSecretConfigGroupStr(std::string_view word) { return IsOneOf(word, {kSharedSecretConfig}); }
bool CoreIsSharedSecretGroupStr(std::string_view word) { return Contains(word, kSharedSecretPrefix); }
bool CoreIsSharedSecretGroupMemberStr(std::string_view word) { return IsOneOf(word, {kSharedSecret}); }
bool CoreIsAlgorithmConfigGroupStr(std::string_view word) { return IsOneOf(word, {kAlgorithmConfig}); }
bool CoreIsAlgorithmConfigGroupMemberEspStr(std::string_view word) { return IsOneOf(word, {kEspProposal}); }
bool CoreIsAlgorithmConfigGroupMemberIkeStr(std::string_view word) { return IsOneOf(word, {kIkeProposal}); }
bool CoreIsAlgorithmConfigGroupMemberStr(std::string_view word) {
    return CoreIsAlgorithmConfigGroupMemberEspStr(word) || CoreIsAlgorithmConfigGroupMemberIkeStr(word);
}

// The order matters: rekey_config and shared_secret_config contain the prefixes of their numbered
// groups, so each must be tested before its prefix or it would be taken for a numbered group.
EdifGroup EdifGroupOfHeader(std::string_view word) {
    if (CoreIsAuthElsGroupStr(word)) return EdifGroup::AuthEls;
    if (CoreIsDisabledRemotesGroupStr(word)) return EdifGroup::DisabledRemotes;
    if (CoreIsRekeyConfigGroupStr(word)) return EdifGroup::RekeyConfig;
    if (CoreIsRemoteMemberGroupStr(word)) return EdifGroup::Remote;
    if (CoreIsRekeyMemberGroupStr(word)) return EdifGroup::Rekey;
    if (CoreIsSharedSecretConfigGroupStr(word)) return EdifGroup::SharedSecretConfig;
    if (CoreIsSharedSecretGroupStr(word)) return EdifGroup::SharedSecret;
    if (CoreIsAlgorithmConfigGroupStr(word)) return EdifGroup::AlgorithmConfig;
    return EdifGroup::None;
}

// Gives the id of the group that directly holds the member: wwpn yields Remote, not
// DisabledRemotes. The member load sits in the section itself and yields AuthEls.
EdifGroup EdifGroupOfMember(std::string_view word) {
    if (CoreIsAuthElsMemberGroupStr(word)) return EdifGroup::AuthEls;
    if (CoreIsDisabledRemoteGroupMemberStr(word)) return EdifGroup::Remote;
    if (CoreIsRekeyConfigGroupMemberStr(word)) return EdifGroup::Rekey;
    if (CoreIsSharedSecretGroupMemberStr(word)) return EdifGroup::SharedSecret;
    if (CoreIsAlgorithmConfigGroupMemberStr(word)) return EdifGroup::Proposal;
    return EdifGroup::None;
}

// ListRequest subtracts one from the id of a header that is not named here, so a new section has
// to be added to this test.
bool IsEdifSection(EdifGroup group) {
    using enum EdifGroup;
    return group == AuthEls || group == DisabledRemotes || group == RekeyConfig || group == SharedSecretConfig ||
           group == AlgorithmConfig;
}

// Line breaks and braces are refused anywhere, since they are part of the file's structure. A '!'
// is refused only at the start of a word, where it would count as a comment character.
bool IsStorableEdifValue(std::string_view text) {
    const auto words = support::Tokens(text);
    // The daemon ends an unquoted value at a '#' anywhere in it, and takes a double quote for the start of a quoted
    // value, which runs to the next quote in the file.
    return text.find_first_of("\r\n{}#\"") == std::string_view::npos &&
           std::none_of(words.begin(), words.end(), [](std::string_view word) { return CoreIsCommentChar(word[0]); });
}

// For "shared_secret_1 { shared_secret = abc }" the key before the '=' is shared_secret, and the
// result is "shared_secret_1 { shared_secret = ********", without the closing brace.
std::string MaskedEdifLine(std::string_view line) {
    // The key of each assignment is the word before its '='; a line may hold several, as in a group on one line.
    for (size_t assignment = line.find('='); assignment != std::string_view::npos;
         assignment = line.find('=', assignment + 1)) {
        // Without the trim, a blank before the '=' would make the key empty and a secret would go
        // unrecognized.
        const std::string_view before = CoreRTrim(line.substr(0, assignment));
        // The comment characters end the search too, so an assignment that is commented out, such
        // as "#secret=abc", is also masked.
        const size_t start = before.find_last_of(" \t{};#!");
        const std::string_view key = start == std::string_view::npos ? before : before.substr(start + 1);
        // Whatever follows a secret's key is masked to the end of the line, so that no form of its value, quoted or
        // not, nor a later value on the line shows.
        if (IsOneOf(key, {kSharedSecret, kDaemonSecret, kDaemonPin})) {
            return std::string(line.substr(0, assignment + 1)) + " " + kSecretMask;
        }
    }
    return std::string(line);
}

}  // namespace mgapi
