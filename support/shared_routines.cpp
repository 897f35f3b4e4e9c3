#include "support/shared_routines.hpp"

#include <algorithm>
#include <bit>

#include "support/text.hpp"

namespace support {
namespace {

constexpr int kDifferent = -1;
constexpr int kFirstEmpty = -2;
constexpr int kSecondEmpty = -3;
constexpr int kLengthsDiffer = -4;

}  // namespace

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

int findbit(uint32_t value, int bit, bool wide) {
    if (bit < 0 || bit >= (wide ? 16 : 8)) return -1;
    return static_cast<int>((value >> bit) & 1);
}

int GetMSB(uint32_t value) { return static_cast<int>(std::bit_width(value | 1)) - 1; }

int Sign(int32_t value) { return std::clamp(value, -1, 1); }

int16_t swapshort(int16_t value) { return static_cast<int16_t>(swapData(value)); }

int32_t swapint(int32_t value) { return static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(value))); }

int32_t swapData(int32_t value) { return __builtin_bswap16(static_cast<uint16_t>(value)); }

}  // namespace support
