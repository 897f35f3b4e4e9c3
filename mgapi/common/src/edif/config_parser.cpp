#include "mgapi/common/src/edif/config_parser.hpp"

#include <algorithm>
#include <utility>

#include "mgapi/core/log.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

/// Takes text off `rest` up to one of `stops` or a later word that starts a comment. A quoted start is taken whole.
std::string_view TakeUntil(std::string_view& rest, std::string_view stops) {
    rest = CoreLTrim(rest);
    size_t end = rest.starts_with('"') ? rest.find('"', 1) + 1 : 0;
    for (; end < rest.size() && stops.find(rest[end]) == std::string_view::npos; ++end) {
        if (end > 0 && CoreIsCommentChar(rest[end]) && CoreIsEmptyStr(rest.substr(end - 1, 1))) break;
    }
    const std::string_view taken = CoreRTrim(rest.substr(0, end));
    rest.remove_prefix(end);
    return taken;
}

std::string_view TakeName(std::string_view& rest) { return TakeUntil(rest, "={}"); }

/// Takes the '=' at the front of `rest` and the value after it.
std::string_view TakeValue(std::string_view& rest) {
    rest.remove_prefix(1);
    return TakeUntil(rest, "}");
}

bool StartsWith(std::string_view rest, bool (*inClass)(char)) { return !rest.empty() && inClass(rest.front()); }

// A secret and a WWPN stay the text they were, leading zeros and all, and so does a number that would not fit: read
// as a number, the next write-back would change them.
std::optional<int32_t> IntegerValue(std::string_view key, std::string_view value) {
    if (CoreIsSharedSecretGroupMemberStr(key) || support::EqualsIgnoringCase(key, edif::kWwpn)) return std::nullopt;
    return ParseEdifInteger(value);
}

/// The group of what follows a closing brace. It decides how the comments there are indented.
EdifGroup GroupAfter(EdifGroup closed) {
    switch (closed) {
        case EdifGroup::RekeyConfig:
        case EdifGroup::SharedSecretConfig:
        case EdifGroup::Proposal: return EdifGroup::AuthEls;
        case EdifGroup::Rekey: return EdifGroup::RekeyConfig;
        case EdifGroup::SharedSecret: return EdifGroup::SharedSecretConfig;
        default: return closed;
    }
}

}  // namespace

void EdifParser::CoreConfigParseString(std::string_view line) {
    CoreDebug("CoreConfigParseString: %s", MaskedEdifLine(line).c_str());
    const size_t first = config_.size();
    // The CR of a CRLF line ends the text that we read. A line that stays whole, foreign or a comment, keeps it, and
    // whatever stood before it.
    const bool crlf = line.ends_with('\r');
    const std::string_view whole = CoreTrim(crlf ? line.substr(0, line.size() - 1) : line);
    std::string_view rest = whole;
    if (StartsWith(rest, CoreIsCommentChar)) {
        parseCommentLine(rest);
        if (crlf && config_.size() == first + 1 && config_.back().type == EdifType::Comment) {
            config_.back().name += line.substr(static_cast<size_t>(whole.data() - line.data()) + whole.size());
        }
    } else {
        for (; !rest.empty() && !CoreIsCommentChar(rest.front()); rest = CoreLTrim(rest)) parseEntry(rest);
        if (!rest.empty()) config_.back().trailingComment = rest;
    }

    const auto isForeign = [](const EDIFCONF& node) { return node.type == EdifType::Foreign; };
    if (config_.size() > first && std::all_of(config_.begin() + first, config_.end(), isForeign)) {
        config_.resize(first);
        add(line, EdifType::Foreign);
    }
}

// A brace is a token of its own, so a group written on one line reads back as the same nodes and is written once.
void EdifParser::parseEntry(std::string_view& rest) {
    if (CoreIsLeftBraceChar(rest.front())) {
        rest.remove_prefix(1);
        openGroup();
    } else if (CoreIsRightBraceChar(rest.front())) {
        rest.remove_prefix(1);
        closeGroup();
    } else if (const std::string_view name = TakeName(rest); StartsWith(rest, CoreIsAssignmentChar)) {
        parseMember(name, rest);
    } else {
        addHeader(name);
    }
}

void EdifParser::parseMember(std::string_view key, std::string_view& rest) {
    const std::string_view value = TakeValue(rest);
    announced_ = EdifGroup::None;
    if (inForeignGroup() || EdifGroupOfMember(key) == EdifGroup::None) {
        add(std::string(key) + " = " + std::string(value), EdifType::Foreign);
    } else {
        addMember(key, value, false);
    }
}

void EdifParser::parseCommentLine(std::string_view comment) {
    if (inForeignGroup()) return add(comment, EdifType::Foreign);

    std::string_view rest = comment.substr(1);
    const std::string_view key = TakeName(rest);
    if (EdifGroupOfMember(key) != EdifGroup::None && StartsWith(rest, CoreIsAssignmentChar)) {
        const std::string_view value = TakeValue(rest);
        if (!StartsWith(rest, CoreIsRightBraceChar)) {
            addMember(key, value, true);
            config_.back().trailingComment = rest;
            return;
        }
    }
    add(comment, EdifType::Comment);
}

void EdifParser::addHeader(std::string_view name) {
    announced_ = EdifGroupOfHeader(name);
    // Our root may stand inside the daemon's own sections; nothing else of ours does.
    const bool misplaced = inForeignGroup() && announced_ != EdifGroup::AuthEls;
    if (misplaced || name.find_first_of(edif::kBlanks) != std::string_view::npos) announced_ = EdifGroup::None;
    if (announced_ == EdifGroup::None) return add(name, EdifType::Foreign);
    current_ = announced_;
    add(name, EdifType::Header);
}

void EdifParser::addMember(std::string_view key, std::string_view value, bool disabled) {
    current_ = EdifGroupOfMember(key);
    add(key, EdifType::Text);
    const size_t idx = config_.size() - 1;
    if (const auto number = IntegerValue(key, value)) {
        CoreEDifConfigSetInteger(config_, key, *number, current_, idx, disabled);
    } else {
        CoreEDifConfigSetString(config_, key, value, current_, idx, disabled);
    }
}

void EdifParser::add(std::string_view name, EdifType type) {
    config_.push_back({.name = std::string(name), .group = current_, .type = type});
}

void EdifParser::openGroup() {
    open_.push_back(std::exchange(announced_, EdifGroup::None));
    add("{", inForeignGroup() ? EdifType::Foreign : EdifType::Header);
}

void EdifParser::closeGroup() {
    announced_ = EdifGroup::None;
    const EdifGroup closed = open_.empty() ? EdifGroup::None : open_.back();
    if (!open_.empty()) open_.pop_back();
    if (closed == EdifGroup::None) return add("}", EdifType::Foreign);

    if (closed != EdifGroup::AlgorithmConfig || current_ != EdifGroup::Proposal) current_ = closed;
    add("}", EdifType::Header);
    current_ = GroupAfter(current_);
}

}  // namespace mgapi
