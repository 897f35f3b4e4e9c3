#pragma once

#include <string_view>
#include <vector>

#include "mgapi/common/src/edif/config_list.hpp"

namespace mgapi {

/// Turns the lines of one auth-els.conf into nodes. The file belongs to the IKE daemon, which knows more settings
/// than we do, so whatever is outside our grammar becomes a foreign node and survives being written back.
class EdifParser {
public:
    explicit EdifParser(EdifConfig& config) : config_(config) {}

    /// Appends the nodes of the next line, which comes without its newline; a CR before that is part of the ending.
    void CoreConfigParseString(std::string_view line);

private:
    // Each takes its piece from the front of `rest`.
    void parseEntry(std::string_view& rest);
    void parseMember(std::string_view key, std::string_view& rest);

    void parseCommentLine(std::string_view comment);
    void addHeader(std::string_view name);
    void addMember(std::string_view key, std::string_view value, bool disabled);
    void add(std::string_view name, EdifType type);
    void openGroup();
    void closeGroup();
    bool inForeignGroup() const { return !open_.empty() && open_.back() == EdifGroup::None; }

    EdifConfig& config_;
    EdifGroup current_ = EdifGroup::None;
    EdifGroup announced_ = EdifGroup::None;  ///< the group of a header whose brace is still to come
    std::vector<EdifGroup> open_;            ///< None for a group that is not ours
};

}  // namespace mgapi
