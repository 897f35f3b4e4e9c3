#include "esx-cli-plugin/common/serializer.hpp"

#include <cstdarg>
#include <cstdio>
#include <optional>
#include <string>

#include "esx-cli-plugin/common/code_text.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"
#include "support/xml_text.hpp"

namespace fcplugin {
namespace {

using ListType = Serializer::eListType;
using IntType = Serializer::eIntType;
using support::Format;

constexpr std::string_view kTextFrame = "****************************************************\n";

// Null for a type that the schema lacks.
const char* TypeName(ListType type) {
    switch (type) {
        case ListType::kString: return "string";
        case ListType::kInt: return "int";
        case ListType::kBool: return "bool";
        case ListType::kStructure: return "structure";
    }
    return nullptr;
}

// Names and values come from adapters, fabrics and files: escaped, none of them can break or forge the document.
std::string Attribute(std::string_view value) { return support::EscapeXml(value, support::XmlPlace::Attribute); }

std::string Element(ListType type, std::string_view value) {
    const std::string tag = TypeName(type);
    return "<" + tag + ">" + support::EscapeXml(value) + "</" + tag + ">";
}

std::optional<std::string> NumberText(unsigned long long value, IntType type, bool xml) {
    const auto low = static_cast<std::uint32_t>(value);
    switch (type) {
        case IntType::kSigned32: return std::to_string(static_cast<std::int32_t>(low));
        case IntType::kUnsigned32: return std::to_string(low);
        case IntType::kSigned64: return std::to_string(static_cast<long long>(value));
        case IntType::kUnsigned64: return std::to_string(value);
        case IntType::kHex32: return xml ? std::to_string(static_cast<std::int32_t>(low)) : Format("%x", low);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> Serializer::numberText(unsigned long long value, eIntType type) const {
    return NumberText(value, type, isXml());
}

Result Serializer::emit(std::string_view xml, std::string_view text) const {
    if (!isXml() && format_ != eOutputFormat::kText) return kInvalidFormat;
    const std::string_view chosen = isXml() ? xml : text;
    std::fwrite(chosen.data(), 1, chosen.size(), stdout);
    return kSuccess;
}

Result Serializer::begin_output(eOutputFormat format) {
    format_ = format;
    return emit("<?xml version=\"1.0\"?><output xmlns:esxcli=\"cvfc\">\n", kTextFrame);
}

Result Serializer::end_output() {
    emit("</output>\n", kTextFrame);
    format_ = eOutputFormat::kNone;
    return kSuccess;
}

Result Serializer::begin_list_output(eListType type) {
    const char* name = TypeName(type);
    if (name == nullptr) return isXml() ? kInvalidFormat : emit("", "");
    return emit(Format("<list type=\"%s\">\n", name), "");
}

Result Serializer::end_list_output() { return emit("</list>\n", ""); }

Result Serializer::outputElements(eListType type, const NrxStringArray& values) const {
    for (const NrxStringT& value : values) emit(Element(type, value), value + ",");
    return emit("", "\n");
}

Result Serializer::output_list(const NrxStringArray& values) { return outputElements(eListType::kString, values); }

Result Serializer::output_list(const std::vector<std::int32_t>& values) {
    NrxStringArray texts;
    for (const std::int32_t value : values) texts.emplace_back(std::to_string(value));
    return outputElements(eListType::kInt, texts);
}

Result Serializer::output_list(const std::vector<bool>& values) {
    NrxStringArray texts;
    for (const bool value : values) texts.emplace_back(TrueOrFalse(value));
    return outputElements(eListType::kBool, texts);
}

Result Serializer::begin_struct_output(std::string_view name) {
    return emit("<structure typeName=\"" + Attribute(name) + "\">\n", std::string(name) + ":\n");
}

Result Serializer::end_struct_output() { return emit("</structure>\n", ""); }

Result Serializer::begin_field_output(std::string_view name) {
    return emit("<field name=\"" + Attribute(name) + "\">\n", std::string(name) + ": ");
}

Result Serializer::end_field_output() { return emit("</field>\n", ""); }

Result Serializer::outputScalarField(std::string_view name, eListType type, std::string_view value) {
    begin_field_output(name);
    emit(Element(type, value), std::string(value) + "\n");
    return end_field_output();
}

Result Serializer::output_field(std::string_view name, std::string_view value) {
    return outputScalarField(name, eListType::kString, value);
}

Result Serializer::output_field(std::string_view name, unsigned long long value, eIntType type) {
    if (const auto text = numberText(value, type)) return outputScalarField(name, eListType::kInt, *text);
    begin_field_output(name);
    return end_field_output();
}

Result Serializer::outputBoolField(std::string_view name, bool value) {
    return outputScalarField(name, eListType::kBool, TrueOrFalse(value));
}

Result Serializer::output_string(unsigned maxLength, const char* format, ...) {
    std::vector<char> buffer;
    if (!support::TryResize(buffer, std::size_t{maxLength} + 1)) return kNoMemory;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
    va_end(arguments);
    const std::string_view text = buffer.data();
    return emit(Element(eListType::kString, text), text);
}

Result Serializer::output_text(std::string_view value) {
    value = value.substr(0, value.find('\0'));  // a string value ends at its first NUL, as a C string does
    if (!isXml()) return emit("", value);
    emit("<string>", "");
    support::WriteEscapedXml(value, support::XmlPlace::Content,
                             [](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); });
    return emit("</string>", "");
}

}  // namespace fcplugin
