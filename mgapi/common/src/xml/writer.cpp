/*
 * Formats XML text, escapes the inserted values and prints the result to the console. XmlLine
 * takes a printf format whose literal part is markup and stays untouched, while inserted strings
 * and characters are escaped. XmlElement builds an element from attributes and holds back the
 * current line, so that the next attribute or the closing mark can still decide how it ends.
 */
#include "mgapi/common/src/xml/writer.hpp"

#include <algorithm>

#include "mgapi/core/console.hpp"
#include "mgapi/core/message_text.hpp"
#include "support/xml_text.hpp"

namespace mgapi {
namespace {

using support::XmlPlace;

/// The documents are in ISO-8859-1, where every byte above 127 is a character.
std::string Escaped(std::string_view text, XmlPlace place) {
    std::string escaped;
    for (const char& c : text) {
        // Without the cast a signed char such as 0xE9 would be negative and would miss the test
        // for bytes above 127.
        escaped += static_cast<unsigned char>(c) > INT8_MAX ? std::string(1, c) : support::EscapeXml({&c, 1}, place);
    }
    return escaped;
}

/// How many characters the start of a format produces.
size_t LengthUpTo(std::string_view start, va_list arguments) {
    va_list copy;
    // Measuring consumes an argument list, and the caller measures several times from the same
    // start, hence the copy.
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, std::string(start).c_str(), copy);
    va_end(copy);
    return static_cast<size_t>(std::max(length, 0));
}

/// Escapes in `line` what the format's text conversions have put there. Formatting up to a conversion and up to its
/// end tells where that is, and leaves the types of the arguments to printf.
std::string WithInsertionsEscaped(std::string_view line, std::string_view format, va_list arguments) {
    std::string result;
    size_t copied = 0;
    for (size_t percent = format.find('%'); percent != std::string_view::npos;) {
        // Skips flags, width, precision and length to reach the conversion letter. For a doubled
        // percent sign it stops at the second one, which is neither s nor c, and the search goes
        // on behind it.
        const size_t conversion = format.find_first_not_of("-+ #0123456789.*hlLjzt", percent + 1);
        if (conversion == std::string_view::npos) break;
        if (format[conversion] == 's' || format[conversion] == 'c') {
            const std::string_view before = format.substr(0, percent);
            // An odd number of quotes before the conversion means it stands inside an attribute
            // value. In x="%s" with the value A&B, one quote precedes it, begin is 3 and end is 6,
            // so just those three characters are escaped.
            const bool quoted = std::count(before.begin(), before.end(), '"') % 2 != 0;
            const size_t begin = LengthUpTo(before, arguments);
            const size_t end = LengthUpTo(format.substr(0, conversion + 1), arguments);
            result += line.substr(copied, begin - copied);
            result += Escaped(line.substr(begin, end - begin), quoted ? XmlPlace::Attribute : XmlPlace::Content);
            copied = end;
        }
        percent = format.find('%', conversion + 1);
    }
    return result.append(line.substr(copied));
}

}  // namespace

void XmlLine(const char* format, ...) {
    MGAPI_FORMAT_MESSAGE(line, std::string::npos, format);
    va_list arguments;
    // The list is started afresh for measuring, with the same arguments that produced `line`.
    va_start(arguments, format);
    const std::string escaped = WithInsertionsEscaped(line, format, arguments);
    va_end(arguments);
    // Printed through %s, as a percent sign in the finished text must not be read as a conversion.
    tcfxPrint("%s", escaped.c_str());
}

XmlElement::XmlElement(std::string_view name, std::string_view indent) : indent_(indent), line_(indent) {
    line_.append("<").append(name).append(" ");
}

XmlElement& XmlElement::add(std::string_view attribute, std::string_view value) {
    // The previous attribute is printed only now, which leaves the last one pending for close.
    if (hasAttribute_) endLine();
    hasAttribute_ = true;
    line_.append(attribute).append("=\"").append(Escaped(value, XmlPlace::Attribute)).append("\"");
    return *this;
}

XmlElement& XmlElement::add(std::string_view attribute, int64_t value) { return add(attribute, std::to_string(value)); }

XmlElement& XmlElement::addFormatted(std::string_view attribute, const char* format, ...) {
    MGAPI_FORMAT_MESSAGE(value, std::string::npos, format);
    return add(attribute, value);
}

XmlElement& XmlElement::endLine() {
    tcfxPrint("%s", line_.c_str());
    line_ = indent_;
    hasAttribute_ = false;
    return *this;
}

XmlElement& XmlElement::indent(std::string_view indent) {
    // Affects only lines begun later; the current one already has its indent.
    indent_ = indent;
    return *this;
}

void XmlElement::close(std::string_view end) { tcfxPrint("%s", line_.append(end).c_str()); }

}  // namespace mgapi
