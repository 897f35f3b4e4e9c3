#include "mgapi/common/src/util/strings.hpp"

#include <algorithm>

#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr size_t kLongestSearch = 255;
constexpr uint32_t kLongestPart = 1024;

bool Contains(std::string_view text, auto part) { return text.find(part) != std::string_view::npos; }

bool IsSpace(char c) { return Contains(support::kWhiteSpace, c); }
bool IsVisible(char c) { return c > ' ' && c <= '~'; }
bool IsVisibleOrSpace(char c) { return IsVisible(c) || IsSpace(c); }
bool IsVersionCharacter(char c) { return (c >= '0' && c <= '9') || c == '.'; }
bool IsDeviceCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsVersionCharacter(c) || Contains("/-()", c);
}

std::string Filtered(std::string_view text, bool (*keep)(char), size_t skipAfterSpace = 1) {
    if (!text.empty() && IsSpace(text.front())) text.remove_prefix(std::min(skipAfterSpace, text.size()));
    std::string kept;
    std::copy_if(text.begin(), text.end(), std::back_inserter(kept), keep);
    return kept;
}

}  // namespace

const char* strnistr(const char* text, const char* part, bool exact) {
    if (text == nullptr || part == nullptr) return nullptr;
    const auto folded = [](std::string_view whole) { return support::ToLower(whole.substr(0, kLongestSearch)); };
    const size_t position = exact ? std::string_view(text).find(part) : folded(text).find(folded(part));
    return position != std::string_view::npos ? text + position : nullptr;
}

std::string CleanStr(std::string_view text) { return Filtered(text, IsVisibleOrSpace); }

std::string CleanStr2(std::string_view text) { return CleanStr(text); }

std::string CleanStr3(std::string_view text) { return Filtered(text, IsVersionCharacter); }

std::string CleanDeviceStr(std::string_view text) { return Filtered(text, IsDeviceCharacter); }

std::string StripEndWhiteSpace(std::string_view text) {
    constexpr std::string_view kChipSuffix = "-2312";
    std::string model = Filtered(text, IsVisible, 2);
    const bool isIbmCard = Contains(model, "IBM") || Contains(model, "FCEC") || Contains(model, "FCI/O-CARD2Gb/s");
    if (isIbmCard && !Contains(model, kChipSuffix)) model += kChipSuffix;
    return model;
}

void RTrim(std::string& text) { text.erase(text.find_last_not_of(kBlanks) + 1); }

void LTrim(std::string& text) { text.erase(0, text.find_first_not_of(kBlanks)); }

void Trim(std::string& text) {
    RTrim(text);
    LTrim(text);
}

std::optional<std::string> substring(std::string_view text, uint32_t begin, uint32_t length) {
    if (begin > text.size() || length > text.size() - begin) return std::nullopt;
    return std::string(text.substr(begin, length));
}

std::optional<std::string> mid(std::string_view text, uint32_t start, uint32_t count) {
    if (count > kLongestPart) return std::nullopt;
    return substring(text, start, count).value_or("");
}

std::optional<std::string> left(std::string_view text, uint32_t count) { return mid(text, 0, count); }

std::optional<std::string> right(std::string_view text, uint32_t count) {
    return mid(text, static_cast<uint32_t>(text.size() - count), count);
}

std::string strtolower(std::string_view text) { return support::ToLower(text); }

std::string strtolwr(std::string_view text) { return support::ToLower(text); }

std::string strtoupper(std::string_view text) { return support::ToUpper(text); }

int StrSafeCat(std::span<char> buffer, std::string_view tail) {
    if (buffer.empty()) return kFailure;
    support::SetFieldText(buffer, support::FieldText(buffer).append(tail));
    return kSuccess;
}

int StringToArray(std::string_view text, std::span<uint8_t> out) {
    if (text.size() == out.size()) support::CopyBytes(out, support::TextBytes(text));
    return kSuccess;
}

}  // namespace mgapi
