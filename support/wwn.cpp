#include "support/wwn.hpp"

#include "support/text.hpp"

namespace support {

Wwn Wwn::fromNumber(uint64_t number) { return fromBytes(BytesOf(be64(number))); }

Wwn Wwn::fromBytes(ByteView bytes) {
    Wwn wwn;
    CopyBytes(wwn.bytes, bytes);
    return wwn;
}

std::optional<Wwn> Wwn::parse(std::string_view text) {
    std::string digits(text);
    std::erase_if(digits, [](char c) { return c == '-' || c == ':'; });
    const auto number = ParseUnsigned(digits, 16);
    if (!number) return std::nullopt;

    const Wwn wwn = fromNumber(*number);
    for (const char* separator : {"", "-", ":"}) {
        if (EqualsIgnoringCase(text, wwn.text(separator))) return wwn;
    }
    return std::nullopt;
}

uint64_t Wwn::number() const { return ByteView(bytes).read<be64>().value_or(0); }

std::string Wwn::text(std::string_view separator) const { return HexText(bytes, separator); }

}  // namespace support
