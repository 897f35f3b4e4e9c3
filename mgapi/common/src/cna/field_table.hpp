// Static field tables that say where each field of a block from a converged adapter lies and how to show it: the
// management processor's statistics, the Ethernet and DCE counters and the DCBX data. The walks over a table belong
// to their displays; these are the decoders of one field.
//
// Output goes to tcfxDiagnosticsPrint (a text field's characters to tcfxPrint), as XML while bXmlOutPut is set. Here
// a row whose field does not lie wholly inside the block decodes as a null row does: it prints nothing, and getters
// give null or leave their text as it was. The DCBX field printer (CNA_PrintByteData) differs: it still prints the
// row's label, and "Unknown!" in place of the value.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "support/bytes.hpp"
#include "support/row_text.hpp"

namespace mgapi {

/// One row of a code table: a byte value, or a bit mask for the bit decoders.
struct CobaltTable {
    int16_t Value;
    const char* Description;
    const char* XmlSDescription;
    const char* XmlEDescription;
};
/// The value of the row that ends a code table; its texts are what a byte lookup yields when nothing matches.
inline constexpr int16_t kCodeTableEnd = -1;

/// The DCBX rows split a field into at most this many bit sub-fields.
inline constexpr size_t kMaxSubFields = 8;

/// One row of a field table.
struct CobaltFieldTable {
    int16_t Offset;  ///< in the block; kFieldTableEnd ends the table, other negative values decode nothing
    support::RowText<65> FieldName;      ///< label; a leading "\n" opens an empty line
    support::RowText<59> FieldXMLSName;  ///< data rows: "<Name>"; section titles: the bare element name
    support::RowText<59> FieldXMLEName;
    const CobaltTable* Table;  ///< code table of the bit and byte decoders, or null
    uint16_t Size;             ///< in bytes, for raw and text fields
    uint16_t FieldType;        ///< one of the FieldType codes below
    uint8_t DecodeDcbxParamsSubFields;
    /// Which set of sub-field texts the DCBX display shows (dcbx.cpp), named by number rather than pointed at.
    uint8_t SubFieldTexts;
    uint32_t NumberOfSubFields;
    std::array<uint32_t, kMaxSubFields> SubFieldBitLengths;
};
inline constexpr int16_t kFieldTableEnd = -1;
/// The Cobalt tables' section titles.
inline constexpr int16_t kSectionTitleRow = -2;

/// The decoder codes of FieldType.
enum FieldType : uint16_t {
    kFieldTimeStamp = 1,
    kFieldDataEnd = 89,    ///< the DCBX display's end of a data group
    kFieldDataStart = 90,  ///< and its start
    kFieldBitList = 91,
    kFieldSectionTitle = 92,
    kFieldNone = 93,
    kFieldBitTable = 94,
    kFieldByteLookup = 95,
    kFieldCounter64 = 96,
    kFieldCounter32 = 97,
    kFieldCounter16 = 98,
    kFieldRawBytes = 99,
    kFieldText = 100,
};

/// A text field holds at most this many characters, and so does a description that a lookup hands out.
inline constexpr size_t kFieldTextLength = 31;

// Printers. Each shows the label, the value and, in XML, the row's end text; the bit decoders print only their
// entries, since their walks label them. A null row prints nothing.

/// Every byte of the field in hexadecimal, the highest address first, eight to a line.
void Cobalt_PrintRawData(const CobaltFieldTable* IndxTbl, support::ByteView Buf);
/// The unsigned little-endian value of the `DataSize` (8, 4 or 2) bytes of the field, in decimal.
void Cobalt_PrintByteData(const CobaltFieldTable* IndxTbl, support::ByteView Buf, uint8_t DataSize);
/// The field's characters, up to the first zero byte.
void Cobalt_PrintAsciiData(const CobaltFieldTable* IndxTbl, support::ByteView Buf);
/// The description of the code row whose value is the field's first byte, or of the end row.
void Cobalt_PrintByteTableData(const CobaltFieldTable* IndxTbl, support::ByteView Buf);
/// One line per code row: its description and whether its mask meets the field's byte.
void Cobalt_PrintBitTableData(const CobaltFieldTable* IndxTbl, support::ByteView Buf);
/// Builds the list of Cobalt_GetBitDataCodeTable (later matches appended) from the row's own code table into
/// `RetStr`, and prints it.
void Cobalt_PrintBitTableDataCode(const CobaltFieldTable* IndxTbl, support::ByteView Buf, std::string& RetStr);
/// Prints the field as Cobalt_PrintByteTableData does, looked up in `DataTable`, and hands out the description, of
/// at most kFieldTextLength characters; empty without a code table. Null for a null row or one whose byte lies
/// outside `Buf`.
std::optional<std::string> Cobalt_PrintByteTableDataCode(const CobaltFieldTable* IndxTbl, support::ByteView Buf,
                                                         const CobaltTable* DataTable);

// Getters. They print nothing, except the bytes that Cobalt_GetRawData appends.

/// With `Append` set, prints the field's bytes from the lowest address on and returns 0; otherwise returns the value
/// of the field's last byte.
int64_t Cobalt_GetRawData(const CobaltFieldTable* IndxTbl, support::ByteView Buf, int32_t Append);
/// The field's `Size` characters, up to the first zero byte, in `FieldStr`. Null for a null row.
std::string* Cobalt_GetAsciiData(const CobaltFieldTable* IndxTbl, support::ByteView Buf, std::string& FieldStr);
/// The byte `Cnt` places after the field's start, as lower-case hexadecimal without leading zeros. A null row or a
/// byte outside the block leaves `RetValue` as it was.
std::string& Cobalt_GetByteData(const CobaltFieldTable* IndxTbl, support::ByteView Buf, int16_t Cnt,
                                std::string& RetValue);
/// The descriptions of the code rows whose masks meet the field's byte, with their commas removed. A non-zero `mode`
/// appends each match after the first, 0 keeps only the last. With no match `RetStr` keeps its text. Null for a null
/// row.
std::string* Cobalt_GetBitDataCodeTable(const CobaltFieldTable* IndxTbl, support::ByteView Buf,
                                        const CobaltTable* DataTable, std::string& RetStr, int32_t mode);
/// The description of the code row whose value is the field's byte, or of the end row. Null for a null row; a null
/// code table leaves `retField` as it was.
std::string* Cobalt_GetByteTableDataCode(const CobaltFieldTable* IndxTbl, support::ByteView Buf,
                                         const CobaltTable* DataTable, std::string& retField);
/// The text of the field that starts at `iOffset`, decoded as `iFieldType`: a bit list (from `DataTable`), the bytes
/// of a counter in "%x" each in address order, or the characters. Other codes and a missing row leave `RetField` as
/// it was; a code outside the decoders also prints "Incorrect Data Type".
std::string& Cobalt_GetFieldData(support::ByteView Buf, const CobaltTable* DataTable, uint16_t iFieldType,
                                 int16_t iOffset, std::string& RetField, const CobaltFieldTable* FieldIndxTable);
/// The first row labelled `FieldString`, ignoring case, before the end row and before any row past the block; null
/// when there is none.
const CobaltFieldTable* Cobalt_GetFieldEntry(support::ByteView Buf, const char* FieldString,
                                             const CobaltFieldTable* FieldIndxTable);
/// Cobalt_GetRawData without printing, of the row labelled `name`; 0 when there is none.
int64_t Cobalt_getDataValue(support::ByteView buffer, const char* name, const CobaltFieldTable* FieldIndxTable);

}  // namespace mgapi
