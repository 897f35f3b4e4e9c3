/*
 * Searches and edits the flat list of nodes that stands for the configuration. Nesting exists only
 * as brace nodes: a group reaches from its header to the brace that balances its first one, so a
 * search for a member finds the header by name and group, then scans that range. Where a member
 * occurs more than once, a line in force wins over one that is commented out. Results are
 * positions in the list, and an insertion shifts those behind it, so they have to be looked up
 * again afterwards.
 */
#include "mgapi/common/src/edif/config_list.hpp"

#include <algorithm>
#include <charconv>

#include "mgapi/core/log.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::EqualsIgnoringCase;

bool Is(const EDIFCONF& node, std::string_view name, EdifGroup group) {
    return node.group == group && EqualsIgnoringCase(node.name, name);
}

/// Whether the list is empty, which every search logs.
bool IsEmptyList(const char* caller, const EdifConfig& config) {
    if (config.empty()) CoreDebug("%s: List is empty!", caller);
    return config.empty();
}

template <typename Predicate>
EdifIndex Find(const char* caller, const EdifConfig& config, Predicate matches) {
    // Called for its log line alone; on an empty list the search below finds nothing anyway.
    IsEmptyList(caller, config);
    const auto found = std::find_if(config.begin(), config.end(), matches);
    return found == config.end() ? EdifIndex() : found - config.begin();
}

/// The first node in [begin, end) that matches and is not commented out, else the first that matches.
template <typename Predicate>
EdifIndex InForceFirst(const EdifConfig& config, size_t begin, size_t end, Predicate matches) {
    EdifIndex commentedOut;
    for (size_t i = begin; i < end; ++i) {
        if (!matches(config[i])) continue;
        if (!config[i].value.disabled) return i;
        // Only the first commented-out match is kept. With matches at 4 (commented out) and 9 (in
        // force) the result is 9; if both are commented out, it is 4.
        if (!commentedOut) commentedOut = i;
    }
    return commentedOut;
}

/// Whether a group entry search may find `member`: a member keyword, or one of the headers that stand among a section's
/// members (a shared secret group, or the proposals' own section).
bool IsGroupEntryName(std::string_view member) {
    return EdifGroupOfMember(member) != EdifGroup::None || CoreIsAlgorithmConfigGroupStr(member) ||
           CoreIsSharedSecretGroupStr(member);
}

/// The first entry named `member` from the header (itself included) to its closing brace; comments, braces and the
/// daemon's lines are no entries.
EdifIndex FindMember(const EdifConfig& config, EdifIndex header, std::string_view member) {
    if (!header || !IsGroupEntryName(member)) return {};
    // Without a balanced closing brace the search runs to the end of the list. The range includes
    // nested groups, so a search from a section's header also finds their members.
    const size_t end = FindClosingBrace(config, *header).value_or(config.size());
    return InForceFirst(config, *header, end, [&](const EDIFCONF& node) {
        return (node.isMember() || node.isHeader()) && EqualsIgnoringCase(node.name, member);
    });
}

bool SetValue(EdifConfig& config, std::string_view name, EdifGroup group, size_t idx, EdifType type, EDIFVAL value) {
    // Checking name and group as well as the range refuses a position that has gone stale through
    // an insertion.
    if (idx >= config.size() || !Is(config[idx], name, group)) return false;
    // Type and value have to change together, because text() and number() use the type to choose
    // between ival and sval. Options and trailing comment stay.
    config[idx].type = type;
    config[idx].value = std::move(value);
    CoreDebug("Setting %s to %s at %zu", config[idx].name.c_str(), config[idx].shownText().c_str(), idx);
    return true;
}

}  // namespace

std::string EDIFCONF::text() const { return type == EdifType::Integer ? std::to_string(value.ival) : value.sval; }

// The member's name alone decides on the mask, whatever its group or type.
std::string EDIFCONF::shownText() const { return CoreIsSharedSecretGroupMemberStr(name) ? edif::kSecretMask : text(); }

// A text counts by its leading digits: "3600s" gives 3600. from_chars leaves the 0 in place when
// the text starts with a letter or a blank, or when the number does not fit into 32 bits.
int32_t EDIFCONF::number() const {
    int32_t leading = 0;
    std::from_chars(value.sval.data(), value.sval.data() + value.sval.size(), leading);
    return type == EdifType::Integer ? value.ival : leading;
}

// `previous` must be the position of an existing node. With 4 and two new nodes, these land at 5
// and 6, and the result is 5, the first of them.
size_t configInsert(EdifConfig& config, size_t previous, const EdifConfig& nodes) {
    config.insert(config.begin() + previous + 1, nodes.begin(), nodes.end());
    return previous + 1;
}

// With several bits in `option`, all of them must be set.
bool configGetOption(const EDIFCONF& node, uint16_t option) { return (node.options & option) == option; }

void configSetOption(EDIFCONF& node, uint16_t option, bool flag) {
    node.options = flag ? node.options | option : node.options & ~option;
}

bool CoreEDifConfigSetInteger(EdifConfig& config, std::string_view name, int32_t value, EdifGroup group, size_t idx,
                              bool disabled) {
    // The value is built anew, so an old text is dropped, and `disabled` decides afresh whether
    // the member is in force.
    return SetValue(config, name, group, idx, EdifType::Integer, {.ival = value, .disabled = disabled});
}

bool CoreEDifConfigSetString(EdifConfig& config, std::string_view name, std::string_view value, EdifGroup group,
                             size_t idx, bool disabled) {
    return SetValue(config, name, group, idx, EdifType::Text, {.sval = std::string(value), .disabled = disabled});
}

EdifIndex configGetGroupIndex(const EdifConfig& config, std::string_view name, EdifGroup group) {
    return Find(__func__, config, [&](const EDIFCONF& node) { return Is(node, name, group); });
}

EdifIndex configGetMemberIndex(const EdifConfig& config, std::string_view name, EdifGroup group) {
    IsEmptyList(__func__, config);
    // Covers the whole list and disregards which group holds the member, unlike
    // configSearchGroupEntry.
    return InForceFirst(config, 0, config.size(), [&](const EDIFCONF& node) { return Is(node, name, group); });
}

EdifIndex FindOpeningBrace(const EdifConfig& config, std::string_view name, EdifGroup group) {
    const EdifIndex header = configGetGroupIndex(config, name, group);
    if (!header) return {};
    // Only comments may stand between a header and its brace; any other node there means there is
    // no result.
    size_t next = *header + 1;
    while (next < config.size() && config[next].type == EdifType::Comment) ++next;
    return next < config.size() && config[next].opens() ? next : EdifIndex();
}

// Braces are counted from the header on. With opening braces at 4 and 6 and closing ones at 8 and
// 9, the depth runs 1, 2, 1, 0 and the result is 9. A closing brace that comes first takes the
// depth to -1, which gives no result.
EdifIndex FindClosingBrace(const EdifConfig& config, size_t header) {
    int depth = 0;
    for (size_t i = header; i < config.size(); ++i) {
        if (config[i].opens()) ++depth;
        if (config[i].closes() && --depth <= 0) return depth == 0 ? i : EdifIndex();
    }
    return {};
}

EdifIndex configSearchGroupEntry(const EdifConfig& config, std::string_view name, std::string_view member,
                                 EdifGroup group) {
    return FindMember(config, configGetGroupIndex(config, name, group), member);
}

EdifIndex configSearchSectionEntry(const EdifConfig& config, std::string_view name, std::string_view member,
                                   EdifGroup group) {
    // `group` is the kind the member belongs to, while the header's own kind is derived from its
    // name. A keyword of another kind is turned away here, and the empty list is logged because
    // the search that would do so is skipped.
    if (EdifGroupOfMember(member) != group) {
        IsEmptyList(__func__, config);
        return {};
    }
    return configSearchGroupEntry(config, name, member, EdifGroupOfHeader(name));
}

std::optional<NewRemoteGroup> configGetDisabledRemotesGroupIndex(const EdifConfig& config) {
    const EdifIndex section = FindOpeningBrace(config, edif::kDisabledRemotes, EdifGroup::DisabledRemotes);
    if (!section) return std::nullopt;

    // Without any remote group, the new one becomes number 1, right behind the section's opening
    // brace.
    NewRemoteGroup place{.previous = *section, .number = 1};
    for (size_t i = *section; i < config.size(); ++i) {
        if (!config[i].isHeader() || config[i].group != EdifGroup::Remote) continue;
        const int number = CoreGetRemoteNameID(config[i].name);
        const EdifIndex end = FindClosingBrace(config, i);
        // Stops at the first gap, which counts on ascending numbers. With groups 1, 2 and 4 the
        // place after group 2 and the number 3 remain. A group without a closing brace also ends
        // the search, as nothing can be placed behind it.
        if (number > place.number || !end) break;
        // The maximum keeps a header with a lower number from pulling the next number back.
        place = {.previous = *end, .number = std::max(number + 1, place.number)};
    }
    return place;
}

bool configValidateGroupName(const EdifConfig& config, std::string_view name, EdifGroup group) {
    if (IsEmptyList(__func__, config)) return false;
    // Only remote and shared secret groups can be new; for other kinds, as for an empty list, the
    // answer is no.
    return (group == EdifGroup::Remote || group == EdifGroup::SharedSecret) &&
           !configGetGroupIndex(config, name, group);
}

// WWPNs are the only values this is asked about, and their hexadecimal digits name the same port in either case.
bool configFindDuplicateStringValue(const EdifConfig& config, std::string_view text, EdifGroup group) {
    const auto holdsText = [&](const EDIFCONF& node) {
        // A commented-out WWPN does not count as a duplicate.
        return node.group == group && node.type == EdifType::Text && !node.value.disabled &&
               EqualsIgnoringCase(node.value.sval, text);
    };
    return Find(__func__, config, holdsText).has_value();
}

}  // namespace mgapi
