// Comparing, filtering, trimming and cutting texts. Character classes are those of the "C" locale.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "support/text.hpp"

namespace mgapi {

using support::LTrimBuf;
using support::RTrimBuf;
using support::striscmp;
using support::TrimBuf;

/// Where `part` begins in `text`, or null. Unless `exact`, case is ignored and only 255 characters of each count.
const char* strnistr(const char* text, const char* part, bool exact);

// The filters skip one leading white-space character and keep what is named.

/// White space, punctuation, letters and digits.
std::string CleanStr(std::string_view text);
std::string CleanStr2(std::string_view text);
/// Digits and '.'.
std::string CleanStr3(std::string_view text);
/// Letters, digits and ". / - ( )".
std::string CleanDeviceStr(std::string_view text);
/// Punctuation, letters and digits. For model texts: it skips two characters after leading white space, and adds
/// "-2312" to the models of the IBM 2 Gb cards.
std::string StripEndWhiteSpace(std::string_view text);

// These remove spaces and tabs.
void RTrim(std::string& text);
void LTrim(std::string& text);
void Trim(std::string& text);

/// The part, or nothing when it does not lie inside the text.
std::optional<std::string> substring(std::string_view text, uint32_t begin, uint32_t length);
// These give nothing for more than 1024 characters, and an empty text for a part outside the text.
std::optional<std::string> left(std::string_view text, uint32_t count);
std::optional<std::string> right(std::string_view text, uint32_t count);
std::optional<std::string> mid(std::string_view text, uint32_t start, uint32_t count);

std::string strtolower(std::string_view text);
std::string strtolwr(std::string_view text);
std::string strtoupper(std::string_view text);

/// Appends to the text in `buffer` as far as it fits and clears the rest. Returns 0, or -1 for an empty buffer.
int StrSafeCat(std::span<char> buffer, std::string_view tail);
/// Copies the characters, without a terminator, when they fill `out` exactly. Returns 0 either way.
int StringToArray(std::string_view text, std::span<uint8_t> out);

}  // namespace mgapi
