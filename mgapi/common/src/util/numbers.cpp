#include "mgapi/common/src/util/numbers.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

// What TrimHexString gives when it has no memory for its copy of the text.
constexpr uint32_t kNoTrimmedValue = UINT32_MAX;

bool IsHexDigit(char character) { return support::HexDigitValue(character) >= 0; }

bool IsAllHex(std::string_view text) { return std::all_of(text.begin(), text.end(), IsHexDigit); }

uint64_t LeadingHex(std::string_view text) {
    return !text.empty() && IsHexDigit(text.front()) ? static_cast<uint64_t>(HexToLong(text)) : 0;
}

long long LeadingDecimal(std::string_view text) { return std::strtoll(std::string(text).c_str(), nullptr, 10); }

}  // namespace

int LeadingInteger(std::string_view text) {
    return static_cast<int>(std::clamp<long long>(LeadingDecimal(text), INT_MIN, INT_MAX));
}

int32_t CheckNumber(std::string_view text) {
    if (text.empty()) return 0;
    // A number too large for the result is refused rather than wrapped into another one.
    const auto value = support::ParseUnsigned(text);
    return value && *value <= INT32_MAX ? static_cast<int32_t>(*value) : kFailure;
}

int16_t CheckLunID(std::string_view text) {
    // A number beyond 16 bits is refused: cut to 16 bits it would name another LUN.
    const int32_t value = CheckNumber(text);
    return static_cast<int16_t>(value <= UINT16_MAX ? value : kFailure);
}

int ValidateBinaryString(std::string_view text) { return text.empty() ? kSuccess : kFailure; }

int ValidateHexInput(std::string_view text, std::span<char> out) {
    if (text.size() > out.size() || !IsAllHex(text)) return kInvalidArgument;
    if (out.empty()) return kOutOfMemory;
    std::fill(std::copy(text.begin(), text.end(), out.begin()), out.end(), '\0');
    return kSuccess;
}

int CheckHexNumber(std::string_view text) { return !text.empty() && IsAllHex(text) ? kSuccess : kFailure; }

int FillDataPattern(std::string_view text, std::span<uint8_t> out) {
    const std::string printable(text);
    TcliDebug("User hex string=%s", printable.c_str());
    TcliDebug("User hex string len=%d", static_cast<int>(text.size()));

    const size_t step = text.find('-') != std::string_view::npos ? 3 : 2;
    for (size_t index = 0; index * step < text.size(); ++index) {
        const std::string_view pair = text.substr(index * step, 2);
        if (pair.size() < 2 || !IsAllHex(pair) || index >= out.size()) {
            TcliDebug("*** %s is not in valid hex format.", printable.c_str());
            return kFailure;
        }
        out[index] = static_cast<uint8_t>(LeadingHex(pair));
    }
    return kSuccess;
}

int BuildHexStr(std::string_view text, uint8_t& out, int length) {
    if (length < 1) return kFailure;
    out = static_cast<uint8_t>(LeadingHex(text.substr(0, length == 1 ? 1 : 2)));
    return kSuccess;
}

uint64_t HexToULong64(const char* text) {
    if (text == nullptr) {
        TcliDebug("NULL parameter input!");
        return 0;
    }
    return LeadingHex(text);
}

uint64_t HexToULong(const char* text) { return HexToULong64(text); }

uint32_t TrimHexString(std::string_view text) {
    std::string digits;
    if (!support::TryAllocate([&] { digits = text; })) return kNoTrimmedValue;
    const bool isHex = std::erase(digits, 'x') > 0;
    TcliDebug("TrimHexString: pTemp=%s", digits.c_str());
    TcliDebug("TrimHexString: len=%d maxLen=%d", static_cast<int>(digits.size()), static_cast<int>(text.size()));
    if (digits.empty()) return 0;
    // The copy is already terminated, so it is read in place: no memory is needed beyond it.
    if (!isHex) return static_cast<uint32_t>(std::strtoll(digits.c_str(), nullptr, 10));
    TcliDebug("TrimHexString: hex");
    return hexToDec2(digits);
}

int32_t bin2dec(std::string_view text) {
    uint32_t value = 0;
    size_t exponent = text.size();
    for (const char character : text) {
        if (character != '0' && character != '1') {
            TcliDebug("Binary should has only 1 and 0!");
            return kFailure;
        }
        --exponent;
        const uint32_t weight = exponent < 32 ? uint32_t{1} << exponent : 0;
        TcliDebug("%d*%d + ", character - '0', weight);
        if (character == '1') value += weight;
    }
    return static_cast<int32_t>(value);
}

std::string DecToHex(int32_t number) { return support::Format("%02X", static_cast<uint8_t>(std::max(number, 0))); }

std::string itoa(int32_t value, int radix) {
    if (radix < 2 || radix > 36) return {};
    char digits[std::numeric_limits<uint32_t>::digits + 1];
    return {digits, std::to_chars(std::begin(digits), std::end(digits), value, radix).ptr};
}

std::string int2hex(uint32_t value, size_t size) {
    return size == 0 ? std::string() : support::Format("%X", value).substr(0, size - 1);
}

std::string ConvertAsciiStrToHexStr(std::string_view text) { return support::HexText(support::TextBytes(text)); }

float intBitsToFloat(int32_t bits) {
    const auto value = std::bit_cast<float>(bits);
    return std::isfinite(value) ? value : std::copysign(std::numeric_limits<float>::max(), value);
}

int32_t getVersion(std::string& text) {
    uint32_t sum = 0;
    const bool summed = support::TryAllocate([&] {
        for (const std::string_view field : support::Tokens(text, " .\t\n")) sum += LeadingInteger(field);
    });
    if (!summed) return 0;
    if (sum == 0) text = "N/A";
    return static_cast<int32_t>(sum);
}

}  // namespace mgapi
