// Formatting, comparing and parsing text, and moving it in and out of fixed-size fields.
#pragma once

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/bytes.hpp"

namespace support {

/// printf into a string of whatever length it takes.
[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...);
[[gnu::format(printf, 1, 0)]] std::string FormatList(const char* format, va_list arguments);

/// The text in a fixed-size field: up to the first zero byte, or the whole field when it has none.
std::string FieldText(std::span<const char> field);
std::string FieldText(ByteView field);

/// Stores as much of `text` as fits before a terminator and clears the rest of the field.
void SetFieldText(std::span<char> field, std::string_view text);
void SetFieldText(MutableByteView field, std::string_view text);

/// Two upper-case hexadecimal digits per byte, joined by `separator`.
std::string HexText(ByteView bytes, std::string_view separator = "");

inline bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

/// These ignore the locale: only A to Z have a case.
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

inline constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

/// `text` without the given characters at either end.
std::string_view Trimmed(std::string_view text, std::string_view characters = kWhiteSpace);

/// The pieces between the separators, empty ones included: n separators give n + 1 pieces.
std::vector<std::string_view> Split(std::string_view text, char separator);

/// The non-empty pieces between any of the separators.
std::vector<std::string_view> Tokens(std::string_view text, std::string_view separators = kWhiteSpace);

/// The non-empty pieces between any of the separators, handed to `use` one by one, without a list, until it returns
/// false.
template <typename Use>
void ForEachToken(std::string_view text, std::string_view separators, const Use& use) {
    // A table of the separators: a search of them for every character costs a call each, and files are split here
    // line by line.
    std::array<bool, UINT8_MAX + 1> isSeparator{};
    for (const char separator : separators) isSeparator[static_cast<unsigned char>(separator)] = true;
    const auto separates = [&](const char* at) { return isSeparator[static_cast<unsigned char>(*at)]; };

    const char* next = text.data();
    const char* const end = next + text.size();
    for (;;) {
        while (next != end && separates(next)) ++next;
        if (next == end) return;
        const char* const start = next;
        while (next != end && !separates(next)) ++next;
        if (!use(std::string_view(start, static_cast<size_t>(next - start)))) return;
    }
}

/// The number that the whole text spells in digits of `base`: no sign, prefix, blank or overflow.
std::optional<uint64_t> ParseUnsigned(std::string_view text, int base = 10);

/// 0 when the texts are equal but for case. Otherwise -2 when `a` is empty (even if both are), -3 when `b` is, -4 for
/// different lengths, and -1 for different characters or a null.
int striscmp(std::string_view a, std::string_view b);
int striscmp(const char* a, const char* b);

// These change the text in place and return it; the zero character removes nothing.

/// Removes `character` from the end, but never the text's first character.
std::string& RTrimBuf(std::string& text, char character);
/// Removes `character` everywhere, not only at the start.
std::string& LTrimBuf(std::string& text, char character);
std::string& TrimBuf(std::string& text, char character);

/// The value of a hexadecimal digit, or -1.
int HexDigitValue(char character);
/// Hexadecimal digits with any white space among them, modulo 2^32; 0 when there is another character.
uint32_t hexToDec(std::string_view text);
/// White space, a sign, then hexadecimal digits up to the first other character.
int64_t HexToLong(std::string_view text);
/// HexToLong modulo 2^32.
uint32_t hexToDec2(std::string_view text);

}  // namespace support
