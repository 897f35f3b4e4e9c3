// Texts held in the rows of a static table rather than pointed at. A table whose rows point at their texts needs one
// relocation per pointer, and the loader copies every page that such a table lies on at every start of a program,
// whether it is read or not; a table of rows that hold their texts is plain read-only data, mapped from the file and
// read only when it is used.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace support {

/// Made from a text of fewer than `N` characters (a longer one does not compile in a table made by the compiler) or
/// from null, and reads back as it. A text given as a view is taken as long as the view, not up to a zero beyond it.
template <size_t N>
class RowText {
public:
    constexpr RowText() = default;
    constexpr RowText(const char* text) : present_(text != nullptr) {  // NOLINT(google-explicit-constructor)
        for (size_t i = 0; text && text[i] != '\0'; ++i) put(i, text[i]);
    }
    constexpr RowText(std::string_view text) : present_(true) {  // NOLINT(google-explicit-constructor)
        for (size_t i = 0; i < text.size(); ++i) put(i, text[i]);
    }
    /// The text, or null.
    constexpr const char* get() const { return present_ ? text_.data() : nullptr; }
    constexpr operator const char*() const { return get(); }  // NOLINT(google-explicit-constructor)
    /// The text; empty for null.
    constexpr std::string_view view() const { return present_ ? std::string_view(text_.data()) : std::string_view(); }

private:
    constexpr void put(size_t at, char c) {
        if (at + 1 >= N) throw "a text is longer than its row holds";
        text_[at] = c;
    }

    std::array<char, N> text_{};
    bool present_ = false;
};

}  // namespace support
