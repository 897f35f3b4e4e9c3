#pragma once

#include <string>
#include <string_view>

namespace support {

enum class XmlPlace { Content, Attribute };

/// `text` as it may stand in an XML 1.0 document: & < > become entities, and so does " in an attribute value.
/// Each byte that XML cannot carry (a control character other than tab, LF and CR; invalid UTF-8) becomes '?'.
std::string EscapeXml(std::string_view text, XmlPlace place = XmlPlace::Content);

}  // namespace support
