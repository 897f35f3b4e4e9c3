// Writes a command's result to standard output: an XML document for esxcli, or plain text.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "esx-cli-plugin/common/nrx_string.hpp"
#include "esx-cli-plugin/common/result.hpp"

namespace fcplugin {

/// Keeps no state but the format: the caller calls the operations in a well-formed order.
/// In XML every name and value is escaped. Each operation returns kSuccess, or prints nothing and
/// returns kInvalidFormat while no valid format is set.
class Serializer {
public:
    enum class eOutputFormat : std::uint32_t { kNone = 0, kXml = 1, kText = 2 };
    enum class eListType : std::uint32_t { kString = 0, kInt = 1, kBool = 2, kStructure = 3 };
    /// kHex32 is hexadecimal in text only; esxcli gets a signed decimal.
    enum class eIntType : std::uint32_t { kSigned32 = 0, kUnsigned32 = 1, kSigned64 = 2, kUnsigned64 = 3, kHex32 = 4 };

    Serializer() = default;
    Serializer(const Serializer&) = delete;
    Serializer& operator=(const Serializer&) = delete;
    virtual ~Serializer() = default;

    Result begin_output(eOutputFormat format);
    /// Resets the format; always kSuccess.
    Result end_output();

    Result begin_list_output(eListType type);
    Result end_list_output();
    Result output_list(const NrxStringArray& values);
    Result output_list(const std::vector<std::int32_t>& values);
    Result output_list(const std::vector<bool>& values);

    Result begin_struct_output(std::string_view name);
    Result end_struct_output();

    Result begin_field_output(std::string_view name);
    Result end_field_output();
    Result output_field(std::string_view name, std::string_view value);
    Result output_field(std::string_view name, unsigned long long value, eIntType type);
    /// The number as a field of that type shows it in the current format; nothing for a type without a form.
    std::optional<std::string> numberText(unsigned long long value, eIntType type) const;
    /// A template, so that neither a string literal nor a number becomes a bool field by accident.
    Result output_field(std::string_view name, std::same_as<bool> auto value) { return outputBoolField(name, value); }

    /// One bare string value, cut to `maxLength` characters before it is escaped. kNoMemory when it does not fit
    /// memory.
    [[gnu::format(printf, 3, 4)]] Result output_string(unsigned maxLength, const char* format, ...);
    /// One bare string value, up to its first NUL, written as it is escaped. Nothing is copied, so that a long block
    /// cannot run out of memory halfway through a document.
    Result output_text(std::string_view value);

private:
    bool isXml() const { return format_ == eOutputFormat::kXml; }
    Result emit(std::string_view xml, std::string_view text) const;
    Result outputBoolField(std::string_view name, bool value);
    Result outputScalarField(std::string_view name, eListType type, std::string_view value);
    Result outputElements(eListType type, const NrxStringArray& values) const;

    eOutputFormat format_ = eOutputFormat::kNone;
};

}  // namespace fcplugin
