// The line grammar of definition files, which describe an NVRAM image or a flash area field by field:
//
//     ; a comment, as is any line of ten characters or fewer
//     Identifier ["4"] = "HCP "
//     Frame size [0-65535] = 2048
//
// A number field is as wide as its maximum needs. Numbers are packed least significant bit first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/bytes.hpp"

namespace mgapi {

/// What a line is. A line that is no comment and has no '[' is none of the first three.
namespace line_type {
inline constexpr uint16_t kComment = 0x01;
inline constexpr uint16_t kString = 0x02;
inline constexpr uint16_t kNumber = 0x04;
// At most one of these, by a phrase anywhere in the line.
inline constexpr uint16_t kSerialNumber = 0x10;
inline constexpr uint16_t kChecksum = 0x20;
inline constexpr uint16_t kSubsystemVendorId = 0x40;
inline constexpr uint16_t kSubsystemDeviceId = 0x80;
}  // namespace line_type

/// A string field that declares more is this long.
inline constexpr size_t kLongestStringField = 80;

/// The index of the first `character` at or after `position`, or -1.
int indexOf(std::string_view text, char character, size_t position = 0);

/// Removes leading blanks and tabs, and keeps at most 255 characters.
void skipWhiteSpace(std::string& line);

/// The digits at the start of the text, after blanks and tabs, as a number: 0 without any, nothing beyond 64 bits.
std::optional<uint64_t> LeadingDecimal(std::string_view text);

// `start` is what parseDataType returned for the line.

/// The length that a string field declares.
size_t getDataCharSize(std::string_view line, size_t start);
/// The value of a string field: the text between its third and fourth '"'; nothing when it has fewer.
std::optional<std::string_view> QuotedValue(std::string_view line);
/// The `length` bytes of a string field: its value, or zeros when the value has another length.
support::Bytes getDataChar(std::string_view line, size_t length);
/// The width of a number field in bits, at most 64.
unsigned getDataNumSize(std::string_view line, size_t start);
/// Whether a number field's value begins as the format writes numbers: with a decimal digit, after a '+', or after a
/// '-' where the field's minimum is negative. Conversion stops at the first character that is not a digit, so "0x9"
/// would be read as 0, and a negative value would wrap into a field that holds none.
bool HasDecimalValue(std::string_view line, size_t start);

/// What a number field's value may hold.
enum class ValueFit {
    MustFit,  ///< a value that needs more bits than the field has is refused: it would spill into the next field
    LowBits,  ///< only the field's low bits are taken, as for a template, whose own values are never stored
};

/// Reads the lines of one file in order, carrying the bits of an unfinished byte from field to field.
class DefinitionTokenizer {
public:
    /// Strips the line's leading white space and notes its type. Returns the index of the first character of the size
    /// part; 0 when there is none.
    size_t parseDataType(std::string& line);
    uint16_t getDataType() const { return strdatatype_; }

    /// Packs a number field behind the pending bits. Returns the number of bytes produced, an unfinished one
    /// included; -1 when the line has no value or, with ValueFit::MustFit, the value does not fit.
    int getDataNumBufSize(std::string_view line, unsigned width, ValueFit fit = ValueFit::MustFit);
    /// How many bits of the last byte produced are in use; 0 when it is finished.
    unsigned getDataNumBufUsed() const { return sizebbufused_; }
    /// The bytes produced.
    support::ByteView getDataNum() const { return resbuf_; }
    /// Those of them that are finished.
    support::ByteView finishedBytes() const;
    /// The first two of them, as a subsystem id.
    uint16_t firstWord() const;

private:
    uint16_t strdatatype_ = 0;
    support::Bytes resbuf_;
    unsigned sizebbufused_ = 0;
};

}  // namespace mgapi
