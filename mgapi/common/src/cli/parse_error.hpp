// How the parsers of the command line recognise and refuse a word. The refusal itself (ParseError, g_statusMsg) is
// in selections/selections.hpp, as the checks of the user's settings give it too.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "mgapi/common/src/cli/option_state.hpp"
#include "mgapi/common/src/util/report.hpp"

namespace mgapi {

/// Whether a parser has printed its refusal itself, so that the dispatcher must not.
inline int32_t bRefusalPrinted = 0;

/// What FileName holds at most.
inline constexpr size_t kLongestFileName = 259;

// The reasons that several parsers give.
inline constexpr char kMissingInputText[] = "Option requires additional input(s)!";
inline constexpr char kUnsupportedOptionText[] = "Unsupported command line option!";
inline constexpr char kUnsupportedWordText[] = "Unsupported command line option '%s'!";
inline constexpr char kUnsupportedInputText[] = "Invalid/unsupported input!";
inline constexpr char kInvalidPortNameText[] = "Invalid World Wide Port Name!";
inline constexpr char kInvalidNodeNameText[] = "Invalid World Wide Node Name!";
inline constexpr char kInvalidPortIdText[] = "Invalid Port ID!";
inline constexpr char kInvalidVirtualPortText[] = "Invalid virtual port WWPN!";
inline constexpr char kInvalidFabricText[] = "Invalid Virtual Fabric number!";

/// Whether `word` is `spelling` in any case, or that with '/' in place of its leading hyphens.
bool IsSwitch(std::string_view word, std::string_view spelling);
/// Whether `word` is one of the spellings, in any case.
bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> spellings);

}  // namespace mgapi
