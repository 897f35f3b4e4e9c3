#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace support {

enum class XmlPlace { Content, Attribute };

namespace xml_detail {
/// The length of the UTF-8 sequence that starts `text`, or 0 when it is malformed or not an XML character.
size_t CharacterLength(std::string_view text);
/// The entity for a character that needs one, else `character` itself.
std::string_view Escaped(std::string_view character, XmlPlace place);
}  // namespace xml_detail

/// Hands `text`, escaped as EscapeXml escapes it, to `write` piece by piece. It copies nothing, so that a long text
/// can be written where running out of memory would leave half a document.
template <typename Write>
void WriteEscapedXml(std::string_view text, XmlPlace place, Write&& write) {
    size_t plain = 0;  // the bytes at the start of `text` that stand as they are
    while (plain < text.size()) {
        const size_t length = xml_detail::CharacterLength(text.substr(plain));
        const std::string_view character = text.substr(plain, length == 0 ? 1 : length);
        const std::string_view written = length == 0 ? "?" : xml_detail::Escaped(character, place);
        if (written.data() == character.data()) {
            plain += character.size();
            continue;
        }
        if (plain != 0) write(text.substr(0, plain));
        write(written);
        text.remove_prefix(plain + character.size());
        plain = 0;
    }
    if (!text.empty()) write(text);
}

/// `text` as it may stand in an XML 1.0 document: & < > become entities, and so does " in an attribute value.
/// Each byte that XML cannot carry (a control character other than tab, LF and CR; invalid UTF-8) becomes '?'.
std::string EscapeXml(std::string_view text, XmlPlace place = XmlPlace::Content);

}  // namespace support
