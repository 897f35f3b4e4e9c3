/*
 * Prints the configuration of in-flight encryption, or the part of it that the queued requests
 * select. The displays of a single group load the file afresh through WithConfig and take the key
 * to show from the front of the request queue, so the queue has to outlive them and is deleted by
 * the two functions that walk it. Tables of ShownKey decide which members appear, in what order
 * and how they are marked. A whole list goes out as text or as XML, depending on bXmlOutPut.
 * Values are taken from shownText(), which puts a mask in place of a shared secret.
 */
#include "mgapi/common/src/edif/config_display.hpp"

#include <array>
#include <functional>
#include <span>

#include "mgapi/common/src/edif/config_file.hpp"
#include "mgapi/common/src/edif/requests.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/status.hpp"
#include "support/scope_exit.hpp"
#include "support/text.hpp"
#include "support/xml_text.hpp"

namespace mgapi {
namespace {

using namespace edif;
using support::EqualsIgnoringCase;

constexpr size_t kGroupRule = 28;
constexpr size_t kWholeFileRule = 35;
constexpr size_t kSecretRule = 37;

/// Which kinds of value get " (*)" when they are commented out.
enum class Marked { Never, Integers, Texts, Always };

// One printable member. The order of the tables below is the order on screen, because PrintMembers
// walks the table and not the file.
struct ShownKey {
    const char* key;
    Marked marked;
    // Concerns text values only: with false they print as `name value`, while an integer under the
    // same key still prints as `name: value`.
    bool colonBeforeText = true;
};

constexpr ShownKey kRootKeys[] = {{kLoad, Marked::Never}, {kSendThreadCount, Marked::Never}};
constexpr ShownKey kRemoteKeys[] = {{kWwpn, Marked::Texts}, {kWwpnSeparator, Marked::Texts}};
constexpr ShownKey kRekeyKeys[] = {
    {kReauthTime, Marked::Integers, false},
    {kRekeyTime, Marked::Integers},
    {kJitter, Marked::Integers},
    {kDirectChild, Marked::Texts},
};
constexpr ShownKey kSecretKeys[] = {{kSharedSecret, Marked::Always}};
constexpr ShownKey kProposalKeys[] = {{kEspProposal, Marked::Texts}, {kIkeProposal, Marked::Texts}};

void PrintHeading(const std::string& text, size_t ruleLength = kGroupRule) {
    const std::string rule = Rule(ruleLength);
    for (const std::string* line : {&rule, &text, &rule}) tcfxPrint("%s", line->c_str());
}

// The marker depends on the type the value has now, not on the key alone. A commented-out
// kRekeyTime of 3600 ends in " (*)", but the same key holding the text 1h does not, as its table
// entry asks for integers only.
void PrintMember(const EDIFCONF& node, const ShownKey& how) {
    const bool isText = node.type == EdifType::Text;
    const bool marks = how.marked == Marked::Always || how.marked == (isText ? Marked::Texts : Marked::Integers);
    tcfxPrint("%s%s %s%s", node.name.c_str(), isText && !how.colonBeforeText ? "" : ":", node.shownText().c_str(),
              marks && node.value.disabled ? " (*)" : "");
}

/// Prints those of a group's `keys` that `wanted` names, or all without it. Returns whether the group has any.
bool PrintMembers(const EdifConfig& config, const std::string& groupName, EdifGroup group,
                  std::span<const ShownKey> keys, std::optional<std::string> wanted = std::nullopt) {
    bool shown = false;
    for (const ShownKey& key : keys) {
        if (wanted && !EqualsIgnoringCase(*wanted, key.key)) continue;
        // The proposals have no header of their own.
        const EdifIndex member = group == EdifGroup::Proposal
                                     ? configGetMemberIndex(config, key.key, group)
                                     : configSearchGroupEntry(config, groupName, key.key, group);
        if (member) PrintMember(config[*member], key);
        // A commented-out member counts as shown too, since both searches fall back to one when no
        // line in force matches.
        shown = shown || member.has_value();
    }
    return shown;
}

std::string RequestedKey() { return GetEConfigParameterList().empty() ? "" : GetEConfigParameterList().front().name; }

/// The requested key, or none when it is the word that selects them all.
std::optional<std::string> RequestedKeyUnless(const char* everyKey) {
    // No value means no filter: PrintMembers then goes through the whole table.
    if (EqualsIgnoringCase(RequestedKey(), everyKey)) return std::nullopt;
    return RequestedKey();
}

// The callback runs only on a list that was loaded completely. Whatever the reason for a failed
// load, the caller gets the one status kEdifConfigUnreadable. The list lives no longer than this
// call, so a callback must not keep references into it.
int WithConfig(const std::function<int(const EdifConfig&)>& display) {
    PrintEConfigParametersList();
    EdifConfig config;
    if (LoadEdifConfig(config) == kEdifFileDone) return display(config);
    tcfxPrint("Error reading confile file (%s)!", EdifConfigPath().c_str());
    return kEdifConfigUnreadable;
}

int DisplayGroup(const std::string& groupName, EdifGroup group, std::span<const ShownKey> keys,
                 const std::optional<std::string>& wanted, const std::string& notFound) {
    return WithConfig([&](const EdifConfig& config) {
        // The heading goes out before the search, so it also stands above a "not found" message.
        PrintHeading(groupName);
        if (PrintMembers(config, groupName, group, keys, wanted)) return kSuccess;
        // An empty message makes the miss a silent one, told by the status alone.
        if (!notFound.empty()) tcfxPrint("%s", notFound.c_str());
        return kEdifNothingShown;
    });
}

std::string ParameterNotFound() { return support::Format("Parameter not found (%s)!", RequestedKey().c_str()); }

constexpr bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

/// Where `part` stands in a header's name. A part that ends in a group number names that group alone, so "rekey_1"
/// is not found in "rekey_10".
std::optional<size_t> FindPart(std::string_view name, std::string_view part) {
    const bool numbered = !part.empty() && IsDigit(part.back());
    for (size_t at = name.find(part); at != std::string_view::npos; at = name.find(part, at + 1)) {
        const size_t end = at + part.size();
        // Looking for "rekey_1" in "rekey_10" ends at position 7, where a 0 follows, so this hit
        // is passed over and the search goes on one character further. A part without a final
        // digit takes its first hit, whatever follows, which lets a bare prefix find the numbered
        // groups.
        if (!numbered || end == name.size() || !IsDigit(name[end])) return at;
    }
    return std::nullopt;
}

/// Prints every group whose header contains one of `parts`. Returns whether there was any.
bool PrintGroups(const EdifConfig& config, std::initializer_list<const char*> parts, EdifGroup group,
                 std::span<const ShownKey> keys) {
    bool shown = false;
    for (const EDIFCONF& node : config) {
        for (const char* part : parts) {
            const auto at = node.isHeader() ? FindPart(node.name, part) : std::nullopt;
            if (!at) continue;
            // Remote groups lose whatever stands before the matched part, in the heading only. The
            // search for members below needs the full name.
            PrintHeading(group == EdifGroup::Remote ? node.name.substr(*at) : node.name);
            PrintMembers(config, node.name, group, keys);
            shown = true;
            // One matching part is enough. Without this a header that contains two of the parts
            // would be printed twice.
            break;
        }
    }
    return shown;
}

// Returns whether the request counts as shown. Remote ports and shared secrets answer only to a
// request for the whole section, whereas the other sections ignore the request's type.
bool PrintSection(const EdifConfig& config, const EConfigParam& request) {
    const bool whole = request.type == EdifType::Section;
    switch (request.groupid) {
        case EdifGroup::AuthEls: return DisplayHostEDifConfiguration(config, true, true) == kSuccess;
        case EdifGroup::DisabledRemotes:
            if (whole && !PrintGroups(config, {kRemotePrefix}, EdifGroup::Remote, kRemoteKeys)) {
                // The message stands in for the groups, and the request still counts as shown.
                tcfxPrint("Remote port not found.");
            }
            return whole;
        case EdifGroup::RekeyConfig:
            return PrintGroups(config, {kFirstRekey, "rekey_2", "rekey_3"}, EdifGroup::Rekey, kRekeyKeys);
        case EdifGroup::SharedSecretConfig:
            return whole && PrintGroups(config, {kSharedSecretPrefix}, EdifGroup::SharedSecret, kSecretKeys);
        case EdifGroup::AlgorithmConfig:
            PrintHeading(request.group);
            PrintMembers(config, request.group, EdifGroup::Proposal, kProposalKeys);
            // The heading alone is enough here, even when neither proposal is present.
            return true;
        default: return false;
    }
}

// Only headers and members appear. Braces, comments and other lines are left out, and a
// commented-out member is marked whatever its type.
void PrintWholeFileAsText(const EdifConfig& config) {
    for (const EDIFCONF& node : config) {
        if (node.isHeader()) PrintHeading(node.name, kWholeFileRule);
        if (node.isMember()) PrintMember(node, {.marked = Marked::Always});
    }
}

/// How many tabs stand before the lines of a group.
struct XmlDepth {
    // A row {4, 5, 4} puts the tags of a group's braces behind four tabs, its integers behind five
    // and its texts behind four.
    size_t brace;
    size_t integer;
    size_t text;
};

// By EdifGroup.
constexpr std::array<XmlDepth, 10> kXmlDepths{
    {{0, 0, 0}, {1, 2, 2}, {2, 2, 2}, {3, 4, 4}, {2, 2, 2}, {3, 4, 4}, {2, 3, 3}, {4, 5, 4}, {2, 3, 3}, {4, 5, 4}}};

// A header prints nothing itself: its name is kept until the brace nodes turn it into an opening
// and a closing tag. Two names are kept because groups nest. A remote or rekey group overwrites
// only `subsection`, so the enclosing section still has its name when its own closing brace
// arrives.
void PrintWholeFileAsXml(const EdifConfig& config) {
    std::string section;
    std::string subsection;
    tcfxPrint("\t<auth-els>");
    for (const EDIFCONF& node : config) {
        // The group is the row number, so a new EdifGroup value needs a row here as well; at()
        // throws for one beyond the table.
        const XmlDepth depth = kXmlDepths.at(static_cast<size_t>(node.group));
        const std::string name = support::EscapeXml(node.name);
        if (node.isMember()) {
            const std::string tabs(node.type == EdifType::Integer ? depth.integer : depth.text, '\t');
            const std::string value = support::EscapeXml(node.shownText());
            tcfxPrint("%s<%s>%s</%s>", tabs.c_str(), name.c_str(), value.c_str(), name.c_str());
        } else if (node.type != EdifType::Header || node.group == EdifGroup::AuthEls) {
            // The root's header and braces are skipped because the fixed auth-els tags around the
            // loop take their place.
            continue;
        } else if (node.isHeader()) {
            (IsEdifSection(node.group) ? section : subsection) = name;
        } else {
            const bool ownName = node.group == EdifGroup::Remote || node.group == EdifGroup::Rekey;
            tcfxPrint("%s<%s%s>", std::string(depth.brace, '\t').c_str(), node.closes() ? "/" : "",
                      (ownName ? subsection : section).c_str());
        }
    }
    tcfxPrint("\t</auth-els>");
}

// Translates the section a request names into the kind of group inside it, which is what the
// displays search for. A request for anything else yields no status.
std::optional<int> DisplayRequest(const EConfigParam& request) {
    using enum EdifGroup;
    switch (request.groupid) {
        case AuthEls: return DisplayEDifConfigAuthElsLoadOption(request.group, AuthEls);
        case DisabledRemotes: return DisplayEDifConfigRemotePortOption(request.group, Remote);
        case RekeyConfig: return DisplayEDifConfigRekeyOption(request.group, Rekey);
        case SharedSecretConfig: return DisplayEDifConfigSharedSecretKeyOption(request.group, SharedSecret);
        case AlgorithmConfig: return DisplayEDifConfigAlgorithmGroup(request.group, Proposal);
        default: return std::nullopt;
    }
}

}  // namespace

int DisplayEDifConfigAuthElsLoadOption(const std::string& groupName, EdifGroup groupID) {
    return DisplayGroup(groupName, groupID, kRootKeys, RequestedKeyUnless(kAuthEls), "");
}

int DisplayEDifConfigRemotePortOption(const std::string& groupName, EdifGroup groupID) {
    return DisplayGroup(groupName, groupID, kRemoteKeys, RequestedKeyUnless(kAll),
                        support::Format("Parameters not found (%s %s)!", groupName.c_str(), RequestedKey().c_str()));
}

int DisplayEDifConfigRekeyOption(const std::string& groupName, EdifGroup groupID) {
    return DisplayGroup(groupName, groupID, kRekeyKeys, RequestedKeyUnless(kAll), ParameterNotFound());
}

int DisplayEDifConfigAlgorithmGroup(const std::string& groupName, EdifGroup groupID) {
    // The key is passed on as it is, with no word that selects both proposals. Any name but these
    // two ends in the "not found" message.
    return DisplayGroup(groupName, groupID, kProposalKeys, RequestedKey(), ParameterNotFound());
}

int DisplayEDifConfigSharedSecretKeyOption(const std::string& groupName, EdifGroup groupID) {
    return WithConfig([&](const EdifConfig& config) {
        // The wanted name may be that of a group or of a member. With the word for all, it is the
        // group's own name.
        const std::string wanted = RequestedKeyUnless(kAll).value_or(groupName);
        int status = kEdifInvalidInput;
        for (const EDIFCONF& node : config) {
            if (node.group != groupID || !EqualsIgnoringCase(node.name, wanted)) continue;
            PrintHeading(groupName, kSecretRule);
            if (node.isMember()) PrintMember(node, kSecretKeys[0]);
            // A matching header succeeds only if its group holds a secret; a matching member is
            // already the answer.
            if (node.isMember() || PrintMembers(config, node.name, groupID, kSecretKeys)) status = kSuccess;
        }
        if (status != kSuccess) tcfxPrint("shared_secret: ");
        return status;
    });
}

int CmdLineDisplayEDifRemoteGroup() {
    int status = kEdifInvalidInput;
    // A request that no display handles keeps the status of the one before it.
    for (const EConfigParam& request : GetEConfigParameterList()) status = DisplayRequest(request).value_or(status);
    // Has to follow the loop, which iterates over the queue while the displays read its front.
    DeleteEConfigParametersList();
    return status;
}

int DisplayEConfigAllRemoteGroups() {
    // Covers the failed load too, where the callback below does not run and the queue would
    // otherwise stay.
    const support::ScopeExit deleteRequests(DeleteEConfigParametersList);
    return WithConfig([](const EdifConfig& config) {
        int status = kEdifNothingShown;
        for (const EConfigParam& request : GetEConfigParameterList()) {
            // One section shown makes the whole call a success, and a later miss does not undo it.
            if (PrintSection(config, request)) status = kSuccess;
        }
        return status;
    });
}

int DisplayHostEDifConfiguration(const EdifConfig& config, bool withMainHeader, bool withMainFooter) {
    if (config.empty()) {
        // The frame flags are passed on here as well, so that a caller who prints only part of the
        // frame gets just that part with the error.
        Report({.head = withMainHeader, .foot = withMainFooter}, "Lockwire config file not found!");
        return kEdifConfigUnreadable;
    }
    if (!bXmlOutPut) {
        // The text form has no frame, so both flags are without effect from here.
        PrintWholeFileAsText(config);
        return kSuccess;
    }
    if (withMainHeader) XML_EmitMainHeader();
    PrintWholeFileAsXml(config);
    XML_EmitStatusMessage(kSuccess, nullptr, 0, false, withMainFooter);
    return kSuccess;
}

}  // namespace mgapi
