#include "support/xml_text.hpp"

#include <bit>
#include <cstdint>

namespace support {
namespace {

bool IsXmlCharacter(char32_t c) {
    return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

}  // namespace

namespace xml_detail {

size_t CharacterLength(std::string_view text) {
    const auto lead = static_cast<uint8_t>(text.front());
    const auto length = static_cast<size_t>(std::countl_one(lead));
    if (length == 0) return IsXmlCharacter(lead) ? 1 : 0;
    if (length == 1 || length > 4 || length > text.size()) return 0;

    char32_t character = lead & (0x7F >> length);
    for (const char next : text.substr(1, length - 1)) {
        if ((next & 0xC0) != 0x80) return 0;
        character = (character << 6) | (next & 0x3F);
    }
    constexpr char32_t kSmallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
    return character >= kSmallestOfLength[length] && IsXmlCharacter(character) ? length : 0;
}

std::string_view Escaped(std::string_view character, XmlPlace place) {
    switch (character.front()) {
        case '&': return "&amp;";
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '"': return place == XmlPlace::Attribute ? "&quot;" : character;
        default: return character;
    }
}

}  // namespace xml_detail

std::string EscapeXml(std::string_view text, XmlPlace place) {
    std::string result;
    result.reserve(text.size());
    WriteEscapedXml(text, place, [&](std::string_view piece) { result += piece; });
    return result;
}

}  // namespace support
