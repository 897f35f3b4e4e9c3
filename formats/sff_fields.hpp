// Finds the fields of a transceiver's memory and puts them into words. Bytes past the end of the image read as 0.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/sff_tables.hpp"
#include "support/bytes.hpp"

namespace formats::sff {

[[gnu::format(printf, 1, 2)]] inline void NoLog(const char*, ...) {}

/// A module's memory, and for whom it is decoded.
struct Module {
    support::ByteView bytes;
    Dialect dialect;
    /// Printf-style, so that the compiler checks every call; a text of a table row goes in through `.get()`.
    [[gnu::format(printf, 1, 2)]] void (*log)(const char* format, ...) = NoLog;

    uint8_t byteAt(size_t offset) const { return bytes.read<uint8_t>(offset).value_or(0); }
    /// `size` bytes as one number, most significant first.
    uint32_t numberAt(size_t offset, size_t size) const;
    /// Never in the library's dialect.
    bool isQsfp() const;

    /// The rows of its field table, as far as they begin inside the image.
    std::vector<const FieldTable*> fields() const;
    /// The rows of a code table in its dialect; none for null.
    std::vector<const SfpTable*> codes(const CodeTable* table) const;
    /// The row that a byte lookup over the table yields in its dialect when none of the rows matches.
    const SfpTable& otherwise(const CodeTable& table) const;
};

/// The first field with this label, in any case, or null. The routines below take null as an empty field.
const FieldTable* GetFieldEntry(const Module& module, std::string_view label);

/// For the library the field's bytes as one signed number, most significant first; for the plug-in only the last byte,
/// which is the whole of the one-byte fields that it reads. 0 for null.
int32_t GetRawData(const FieldTable* field, const Module& module);
int32_t getDataValue(const Module& module, std::string_view label);
/// Each byte of the field as the dump shows a raw field: "0x", two lower-case digits and a blank, eight to a line.
std::string RawBytes(const FieldTable& field, const Module& module);
/// Whether the field has a code table and one of these bits.
bool GetSFPTableBitValue(const Module& module, const char* label, uint8_t mask);

/// One byte of the field as two lower-case digits.
std::string GetByteData(const FieldTable& field, const Module& module, size_t index);
/// The text with its padding; "0" when it has no letter or digit.
std::string GetAsciiData(const FieldTable& field, const Module& module);
/// The field at this offset, read as FIELD_BIT_CODE, FIELD_HEX4, FIELD_HEX2 or FIELD_ASCII; otherwise empty.
std::string GetFieldData(const Module& module, FieldKind kind, size_t offset, const CodeTable* table = nullptr);

enum class Matches { Last, All };

// The texts of the bits that are set, or of the byte's code, each followed by a blank. A zero byte has none.
std::string GetBitDataCodeTable(const FieldTable* field, const Module& module, const CodeTable* table, Matches matches);
std::string GetByteDataCodeTable(const FieldTable* field, const Module& module, const CodeTable& table);

/// The row of the byte's code, or the table's `otherwise` in the module's dialect.
const SfpTable& GetByteTableDataCode(const FieldTable& field, const Module& module, const CodeTable& table);

/// What the field dump shows behind a field's label, and the whole entry. Neither ends in a line break.
std::string FieldValue(const FieldTable& field, const Module& module);
std::string FieldEntry(const FieldTable& field, const Module& module);

/// What both media summaries show.
struct Media {
    std::string vendor;
    std::string partNumber;
    std::string revision;
    std::string serialNumber;
    /// Speed, medium, transmitter and distance: "800-M6-SN-I"; in the library each code keeps its blank,
    /// "800 -M6 -SN -I ".
    std::string designation;
    bool isCorvan;  ///< by the start of the vendor-specific area
};
Media MediaOf(const Module& module);

}  // namespace formats::sff
