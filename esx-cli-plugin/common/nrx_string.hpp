// The plug-in's text type.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fcplugin {

/// A standard string with capped formatting, case-insensitive comparison and tokenising.
/// Its order is the standard one: by unsigned bytes, so case matters.
class NrxStringT : public std::string {
public:
    static constexpr std::size_t kMaxFormatLength = 1024;

    NrxStringT() = default;
    /// A null pointer gives the empty string.
    NrxStringT(const char* text) : std::string(text != nullptr ? text : "") {}
    NrxStringT(std::string text) : std::string(std::move(text)) {}
    explicit NrxStringT(std::string_view text) : std::string(text) {}

    /// Replaces the contents with the printf-style result, cut to kMaxFormatLength characters.
    [[gnu::format(printf, 2, 3)]] void Format(const char* format, ...);

    /// Changes 'A' to 'Z' into 'a' to 'z'; other bytes stay.
    void MakeLower();

    /// Negative, 0 or positive as the lower-cased texts order.
    int CompareNoCase(std::string_view other) const;
    bool equalsNoCase(std::string_view other) const { return CompareNoCase(other) == 0; }

    /// The next token at or after `position`, which moves behind the delimiter that ended it.
    /// When no token is left the result is empty and `position` stays.
    NrxStringT Tokenize(const char* delimiters, int& position) const;

    void Empty() { clear(); }
};

/// The words of a command, in order.
using NrxStringArray = std::vector<NrxStringT>;

}  // namespace fcplugin
