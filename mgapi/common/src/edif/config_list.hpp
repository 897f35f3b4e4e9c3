// auth-els.conf in memory: one node per header, brace, member or comment, in file order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mgapi/common/src/edif/syntax.hpp"

namespace mgapi {

enum class EdifType {
    Header = 1,  ///< also a brace
    Integer = 2,
    Text = 4,
    Comment = 5,
    Section = 6,  ///< in a request only: a whole section
    Foreign = 7,  ///< text outside our grammar, which is written back as it stands
};

struct EDIFVAL {
    int32_t ival = 0;
    std::string sval;
    bool disabled = false;  ///< commented out in the file
};

/// In `EDIFCONF::options`: the writer follows this header with an opening brace.
inline constexpr uint16_t kEdifImpliedBrace = 1;

struct EDIFCONF {
    std::string name;
    EdifGroup group = EdifGroup::None;
    EdifType type = EdifType::Header;
    EDIFVAL value;
    uint16_t options = 0;
    std::string trailingComment;

    bool isMember() const { return type == EdifType::Integer || type == EdifType::Text; }
    bool opens() const { return type == EdifType::Header && name == "{"; }
    bool closes() const { return type == EdifType::Header && name == "}"; }
    bool isHeader() const { return type == EdifType::Header && !opens() && !closes(); }

    /// The value as text.
    std::string text() const;
    /// The same, with the mask in place of a shared secret.
    std::string shownText() const;
    /// The integer, or the number that a text starts with.
    int32_t number() const;
};

using EdifConfig = std::vector<EDIFCONF>;

/// A position in the list, when there is one.
using EdifIndex = std::optional<size_t>;

/// Inserts the nodes after position `previous` and returns the position of the first.
size_t configInsert(EdifConfig& config, size_t previous, const EdifConfig& nodes);

bool configGetOption(const EDIFCONF& node, uint16_t option);
void configSetOption(EDIFCONF& node, uint16_t option, bool flag);

// Give the node at `idx` a value, provided that it has that name and group. They return whether it had.
bool CoreEDifConfigSetInteger(EdifConfig& config, std::string_view name, int32_t value, EdifGroup group, size_t idx,
                              bool disabled = false);
bool CoreEDifConfigSetString(EdifConfig& config, std::string_view name, std::string_view value, EdifGroup group,
                             size_t idx, bool disabled = false);

// The searches compare whole names without regard to case.

/// The first node with this name and group.
EdifIndex configGetGroupIndex(const EdifConfig& config, std::string_view name, EdifGroup group);
/// The same for a member that may stand anywhere. One that is in force is preferred to one that is commented out.
EdifIndex configGetMemberIndex(const EdifConfig& config, std::string_view name, EdifGroup group);
/// The opening brace of the header with this name and group.
EdifIndex FindOpeningBrace(const EdifConfig& config, std::string_view name, EdifGroup group);
/// The brace that closes the group of the header at `header`.
EdifIndex FindClosingBrace(const EdifConfig& config, size_t header);

/// A member between the header with this name and group and its closing brace. One that is in force is preferred to
/// one that is commented out.
EdifIndex configSearchGroupEntry(const EdifConfig& config, std::string_view name, std::string_view member,
                                 EdifGroup group);
/// The same for a header of any group, and a member of the given one.
EdifIndex configSearchSectionEntry(const EdifConfig& config, std::string_view name, std::string_view member,
                                   EdifGroup group);

struct NewRemoteGroup {
    size_t previous;  ///< the node that it goes after
    int number;
};
/// The first gap in the numbers of the remote groups; empty without a `disabled_remotes` section.
std::optional<NewRemoteGroup> configGetDisabledRemotesGroupIndex(const EdifConfig& config);

/// Whether the name is free for a new remote or shared-secret group.
bool configValidateGroupName(const EdifConfig& config, std::string_view name, EdifGroup group);
/// Whether a text member of the group that is in force has this value.
bool configFindDuplicateStringValue(const EdifConfig& config, std::string_view text, EdifGroup group);

}  // namespace mgapi
