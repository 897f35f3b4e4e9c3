// Formatting, comparing and parsing text, and moving it in and out of fixed-size fields.
#pragma once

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

/// The number that the whole text spells in digits of `base`: no sign, prefix, blank or overflow.
std::optional<uint64_t> ParseUnsigned(std::string_view text, int base = 10);

}  // namespace support
