#include "support/wwn.hpp"

#include <algorithm>

#include "support/text.hpp"

namespace support {

Wwn Wwn::fromNumber(uint64_t number) { return fromBytes(BytesOf(be64(number))); }

Wwn Wwn::fromBytes(ByteView bytes) {
    Wwn wwn;
    CopyBytes(wwn.bytes, bytes);
    return wwn;
}

std::optional<Wwn> Wwn::parse(std::string_view text) {
    // Bare, each pair is two characters apart; joined, three, with the same joining character between every two.
    constexpr size_t kBare = 2 * kSize;
    constexpr size_t kJoined = 3 * kSize - 1;
    const size_t step = text.size() == kBare ? 2 : text.size() == kJoined ? 3 : 0;
    if (step == 0) return std::nullopt;
    const char separator = step == 3 ? text[2] : '\0';
    if (step == 3 && separator != '-' && separator != ':') return std::nullopt;

    Wwn wwn;
    for (size_t i = 0; i < kSize; ++i) {
        const size_t at = i * step;
        const int high = HexDigitValue(text[at]);
        const int low = HexDigitValue(text[at + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        if (step == 3 && i + 1 < kSize && text[at + 2] != separator) return std::nullopt;
        wwn.bytes[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return wwn;
}

std::optional<Wwn> Wwn::parseTyped(std::string_view text) {
    constexpr size_t kLongestByte = 2;
    constexpr int kHexadecimal = 16;
    Wwn wwn;
    for (size_t i = 0; i < kSize; ++i) {
        const size_t end = i + 1 < kSize ? text.find('-') : text.size();
        const std::string_view digits = text.substr(0, end);
        if (digits.empty() || digits.size() > kLongestByte || end == std::string_view::npos) return std::nullopt;
        const auto value = ParseUnsigned(digits, kHexadecimal);
        if (!value) return std::nullopt;
        wwn.bytes[i] = static_cast<uint8_t>(*value);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return wwn;
}

uint64_t Wwn::number() const { return ByteView(bytes).read<be64>().value_or(0); }

std::string Wwn::text(std::string_view separator) const { return HexText(bytes, separator); }

}  // namespace support
