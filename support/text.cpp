#include "support/text.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace support {
namespace {

constexpr char kCaseDistance = 'a' - 'A';

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + kCaseDistance) : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - kCaseDistance) : c; }

std::string Mapped(std::string_view text, char (*map)(char)) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), map);
    return result;
}

// What striscmp answers.
constexpr int kDifferent = -1;
constexpr int kFirstEmpty = -2;
constexpr int kSecondEmpty = -3;
constexpr int kLengthsDiffer = -4;

}  // namespace

std::string Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatList(format, arguments);
    va_end(arguments);
    return text;
}

std::string FormatList(const char* format, va_list arguments) {
    char shortText[256];
    va_list firstTry;
    va_copy(firstTry, arguments);
    const int needed = std::vsnprintf(shortText, sizeof(shortText), format, firstTry);
    va_end(firstTry);
    if (needed < 0) return {};

    const auto length = static_cast<size_t>(needed);
    if (length < sizeof(shortText)) return {shortText, length};
    std::string text(length, '\0');
    std::vsnprintf(text.data(), length + 1, format, arguments);
    return text;
}

std::string FieldText(std::span<const char> field) {
    return {field.begin(), std::find(field.begin(), field.end(), '\0')};
}

std::string FieldText(ByteView field) { return FieldText(std::span<const char>(field.chars())); }

void SetFieldText(std::span<char> field, std::string_view text) {
    SetFieldText(MutableByteView(reinterpret_cast<uint8_t*>(field.data()), field.size()), text);
}

void SetFieldText(MutableByteView field, std::string_view text) {
    if (field.empty()) return;
    const MutableByteView rest = field.clamp(CopyBytes(field.clamp(0, field.size() - 1), TextBytes(text)));
    std::fill(rest.begin(), rest.end(), 0);
}

std::string HexText(ByteView bytes, std::string_view separator) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::string text;
    for (const uint8_t byte : bytes) {
        if (!text.empty()) text += separator;
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

std::string ToLower(std::string_view text) { return Mapped(text, Lower); }
std::string ToUpper(std::string_view text) { return Mapped(text, Upper); }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string_view Trimmed(std::string_view text, std::string_view characters) {
    const size_t first = text.find_first_not_of(characters);
    if (first == std::string_view::npos) return text.substr(text.size());
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (size_t end = 0; (end = text.find(separator)) != std::string_view::npos; text.remove_prefix(end + 1)) {
        pieces.push_back(text.substr(0, end));
    }
    pieces.push_back(text);
    return pieces;
}

std::vector<std::string_view> Tokens(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> tokens;
    ForEachToken(text, separators, [&](std::string_view token) {
        tokens.push_back(token);
        return true;
    });
    return tokens;
}

std::optional<uint64_t> ParseUnsigned(std::string_view text, int base) {
    uint64_t value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

int striscmp(std::string_view a, std::string_view b) {
    if (a.empty()) return kFirstEmpty;
    if (b.empty()) return kSecondEmpty;
    if (a.size() != b.size()) return kLengthsDiffer;
    return EqualsIgnoringCase(a, b) ? 0 : kDifferent;
}

int striscmp(const char* a, const char* b) {
    return a == nullptr || b == nullptr ? kDifferent : striscmp(std::string_view(a), std::string_view(b));
}

std::string& RTrimBuf(std::string& text, char character) {
    while (character != '\0' && text.size() > 1 && text.back() == character) text.pop_back();
    return text;
}

std::string& LTrimBuf(std::string& text, char character) {
    if (character != '\0') std::erase(text, character);
    return text;
}

std::string& TrimBuf(std::string& text, char character) { return LTrimBuf(text, character); }

int HexDigitValue(char character) {
    if (character >= '0' && character <= '9') return character - '0';
    if (character >= 'a' && character <= 'f') return character - 'a' + 10;
    if (character >= 'A' && character <= 'F') return character - 'A' + 10;
    return -1;
}

uint32_t hexToDec(std::string_view text) {
    uint32_t value = 0;
    for (const char character : text) {
        if (kWhiteSpace.find(character) != std::string_view::npos) continue;
        const int digit = HexDigitValue(character);
        if (digit < 0) return 0;
        value = value * 16 + digit;
    }
    return value;
}

int64_t HexToLong(std::string_view text) {
    text = Trimmed(text);
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) text.remove_prefix(1);

    uint64_t value = 0;
    for (const char character : text) {
        const int digit = HexDigitValue(character);
        if (digit < 0) break;
        value = value * 16 + digit;
    }
    return static_cast<int64_t>(negative ? -value : value);
}

uint32_t hexToDec2(std::string_view text) { return static_cast<uint32_t>(HexToLong(text)); }

}  // namespace support
