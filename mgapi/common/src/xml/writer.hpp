// Writes the lines of the older front end's XML documents to tcfxPrint, so that no inserted text can break the markup.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mgapi {

/// Prints one line. The format is markup; whatever a conversion inserts is text and is escaped, quotation marks too
/// where it stands inside an attribute value. Lines are never cut.
[[gnu::format(printf, 1, 2)]] void XmlLine(const char* format, ...);

/// An element with one attribute to a line:
///
///     XmlElement("HBA").add("Model", model).add("Port", number).close();
///
/// prints `\t\t<HBA Model="..."` and `\t\tPort="..."/>`. A line goes out when the next is added.
class XmlElement {
public:
    explicit XmlElement(std::string_view name, std::string_view indent = "\t\t");

    XmlElement& add(std::string_view attribute, std::string_view value);
    XmlElement& add(std::string_view attribute, int64_t value);
    [[gnu::format(printf, 3, 4)]] XmlElement& addFormatted(std::string_view attribute, const char* format, ...);

    /// Prints the current line, so that what follows has a line of its own.
    XmlElement& endLine();
    /// Sets the indentation of the lines after the current one.
    XmlElement& indent(std::string_view indent);

    /// Prints the last line; some reports end it with " />".
    void close(std::string_view end = "/>");

private:
    std::string indent_;
    std::string line_;
    bool hasAttribute_ = false;
};

}  // namespace mgapi
