/*
 * Turns fields of a binary block into console output or text, driven by tables whose rows give an
 * offset, a size, labels and sometimes a code table. A row and a block first go through
 * FieldBytes, which bounds the field; printing or decoding follows only if it fits. The printing
 * functions wrap the value in the row's label and end text, which switch between plain and XML
 * form with bXmlOutPut. The lookup functions find a row by offset or name and hand it to the same
 * decoders. Tables are walked to their end rows, so a table without one would be read past its
 * end.
 */
#include "mgapi/common/src/cna/field_table.hpp"

#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/core/console.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

/// Raw bytes go eight to a line; a continuation lines up under the first value.
constexpr size_t kRawBytesPerLine = 8;
constexpr const char* kRawContinuation = "\n                       ";
/// Bit-table entries after the first line up under the first one.
constexpr const char* kBitTableSeparator = "\n                      ";
/// The one field whose bytes a byte lookup shows before the description.
constexpr int16_t kByteLookupWithBytesOffset = 9;

// A null passed for %s is undefined behaviour, so absent table texts print as empty.
const char* Text(const char* text) { return text ? text : ""; }

bool Xml() { return bXmlOutPut != 0; }

/// The row's bytes: `length` of them from its offset, or none when the row is null or they leave the block.
std::optional<support::ByteView> FieldBytes(const CobaltFieldTable* row, support::ByteView block, size_t length) {
    // The sign test must come before the cast, which would turn a negative offset into a huge one.
    if (!row || row->Offset < 0) return std::nullopt;
    return block.slice(static_cast<size_t>(row->Offset), length);
}

std::optional<support::ByteView> FieldBytes(const CobaltFieldTable* row, support::ByteView block) {
    return row ? FieldBytes(row, block, row->Size) : std::nullopt;
}

// In plain mode a name of up to 21 characters fills 23 columns with its colon and space, and the
// raw continuation indent depends on that width. `raw` matters only in XML mode, where it adds a
// space before the first byte.
void PrintLabel(const CobaltFieldTable& row, bool raw = false) {
    if (!Xml())
        tcfxDiagnosticsPrint("%21s: ", Text(row.FieldName));
    else if (raw)
        tcfxDiagnosticsPrint("%21s ", Text(row.FieldXMLSName));
    else
        tcfxDiagnosticsPrint("%21s", Text(row.FieldXMLSName));
}

void PrintEndText(const CobaltFieldTable& row) {
    if (Xml()) tcfxDiagnosticsPrint("%21s", Text(row.FieldXMLEName));
}

/// Prints the field's byte at `index` as "0x0f " or "0xab ". A line breaks after each eighth byte from the field's
/// start, whichever way the walk goes, but never after its last byte.
void PrintRawByte(support::ByteView field, size_t index) {
    const uint8_t byte = field[index];
    tcfxDiagnosticsPrint(byte < 0x10 ? "0x0%x " : "0x%x ", byte);
    // In a 16-byte field the break follows index 7; index 15 is the last byte of the field and
    // gets none.
    if ((index + 1) % kRawBytesPerLine == 0 && index + 1 != field.size()) tcfxDiagnosticsPrint("%s", kRawContinuation);
}

/// The code row whose value is `byte`, else the end row; null without a code table.
const CobaltTable* LookUp(const CobaltTable* table, uint8_t byte) {
    if (!table) return nullptr;
    const CobaltTable* row = table;
    while (row->Value != kCodeTableEnd && row->Value != byte) ++row;
    return row;
}

uint64_t LittleEndian(support::ByteView bytes) {
    uint64_t value = 0;
    // Starts at the last byte, so 0x34 0x12 gives 0x1234. With more than eight bytes the upper
    // ones are shifted out and the first eight remain.
    for (size_t i = bytes.size(); i-- > 0;) value = value << 8 | bytes[i];
    return value;
}

/// The rows before the end row and before the first row that lies past a block of `blockSize` bytes.
template <typename Visit>
const CobaltFieldTable* FindRow(const CobaltFieldTable* table, size_t blockSize, Visit matches) {
    if (!table) return nullptr;
    for (const CobaltFieldTable* row = table; row->Offset != kFieldTableEnd; ++row) {
        // Ends the whole search, not just this row: later rows are not tried even if their offsets
        // are smaller, so row order matters.
        if (row->Offset >= 0 && static_cast<size_t>(row->Offset) >= blockSize) return nullptr;
        if (matches(*row)) return row;
    }
    return nullptr;
}

}  // namespace

void Cobalt_PrintRawData(const CobaltFieldTable* IndxTbl, support::ByteView Buf) {
    const auto bytes = FieldBytes(IndxTbl, Buf);
    if (!bytes) return;
    PrintLabel(*IndxTbl, true);
    // Walks from the last byte down, so a little-endian number reads with its most significant
    // byte first.
    for (size_t index = bytes->size(); index-- > 0;) PrintRawByte(*bytes, index);
    tcfxDiagnosticsPrint("\n");
    PrintEndText(*IndxTbl);
}

void Cobalt_PrintByteData(const CobaltFieldTable* IndxTbl, support::ByteView Buf, uint8_t DataSize) {
    // The caller's DataSize sets the width here; the row's own Size is not consulted.
    const auto bytes = FieldBytes(IndxTbl, Buf, DataSize);
    if (!bytes) return;
    PrintLabel(*IndxTbl);
    tcfxDiagnosticsPrint("%lu", static_cast<unsigned long>(LittleEndian(*bytes)));
    PrintEndText(*IndxTbl);
    tcfxDiagnosticsPrint("\n");
}

void Cobalt_PrintAsciiData(const CobaltFieldTable* IndxTbl, support::ByteView Buf) {
    // The text is decoded before the label is printed, so a field outside the block prints nothing
    // at all.
    std::string text;
    if (!Cobalt_GetAsciiData(IndxTbl, Buf, text)) return;
    PrintLabel(*IndxTbl);
    tcfxPrint("%s ", text.c_str());
    PrintEndText(*IndxTbl);
}

void Cobalt_PrintByteTableData(const CobaltFieldTable* IndxTbl, support::ByteView Buf) {
    const auto bytes = FieldBytes(IndxTbl, Buf, 1);
    if (!bytes) return;
    PrintLabel(*IndxTbl);
    // Without a code table the label and end text still print, with no description or newline
    // between them.
    if (const CobaltTable* code = LookUp(IndxTbl->Table, (*bytes)[0])) {
        if (IndxTbl->Offset == kByteLookupWithBytesOffset) {
            // If the row's full size runs past the block, only the byte already fetched is shown.
            for (const uint8_t byte : FieldBytes(IndxTbl, Buf).value_or(*bytes))
                tcfxDiagnosticsPrint(byte < 0x10 ? "0%x " : "%x ", byte);
        }
        tcfxDiagnosticsPrint("%s\n", Text(Xml() ? code->XmlSDescription : code->Description));
    }
    PrintEndText(*IndxTbl);
}

void Cobalt_PrintBitTableData(const CobaltFieldTable* IndxTbl, support::ByteView Buf) {
    const auto bytes = FieldBytes(IndxTbl, Buf, 1);
    if (!bytes || !IndxTbl->Table) return;
    for (const CobaltTable* code = IndxTbl->Table; code->Value != kCodeTableEnd; ++code) {
        if (code != IndxTbl->Table) tcfxDiagnosticsPrint("%s", kBitTableSeparator);
        // Each row's Value is a mask. Byte 0x05 shows 1 for mask 0x04 and 0 for mask 0x02; a mask
        // of several bits shows 1 when at least one is set.
        const unsigned set = ((*bytes)[0] & code->Value) != 0 ? 1 : 0;
        if (Xml())
            tcfxDiagnosticsPrint("%s 0x%x %s", Text(code->XmlSDescription), set, Text(code->XmlEDescription));
        else
            tcfxDiagnosticsPrint("-%s: 0x%x", Text(code->Description), set);
    }
    tcfxDiagnosticsPrint("\n");
}

void Cobalt_PrintBitTableDataCode(const CobaltFieldTable* IndxTbl, support::ByteView Buf, std::string& RetStr) {
    if (!IndxTbl || !IndxTbl->Table) return;
    // With no matching bit, RetStr keeps what the caller passed in, and that is printed.
    if (Cobalt_GetBitDataCodeTable(IndxTbl, Buf, IndxTbl->Table, RetStr, 1)) tcfxDiagnosticsPrint("%s", RetStr.c_str());
}

std::optional<std::string> Cobalt_PrintByteTableDataCode(const CobaltFieldTable* IndxTbl, support::ByteView Buf,
                                                         const CobaltTable* DataTable) {
    const auto bytes = FieldBytes(IndxTbl, Buf, 1);
    if (!bytes) return std::nullopt;
    PrintLabel(*IndxTbl);
    const CobaltTable* code = LookUp(DataTable, (*bytes)[0]);
    std::string description;
    if (code) {
        // The result is the plain description even in XML mode, cut to kFieldTextLength; the
        // printed text is not cut.
        description = std::string(Text(code->Description)).substr(0, kFieldTextLength);
        tcfxDiagnosticsPrint("%s\n", Text(Xml() ? code->XmlSDescription : code->Description));
    }
    PrintEndText(*IndxTbl);
    return description;
}

int64_t Cobalt_GetRawData(const CobaltFieldTable* IndxTbl, support::ByteView Buf, int32_t Append) {
    const auto bytes = FieldBytes(IndxTbl, Buf);
    if (!bytes || bytes->empty()) return 0;
    // Without Append the result is the field's last byte alone: 0x34 0x12 returns 0x12.
    if (!Append) return bytes->back();
    // Append prints in block order, the reverse of Cobalt_PrintRawData, and prints no label, so
    // the caller supplies it.
    for (size_t index = 0; index < bytes->size(); ++index) PrintRawByte(*bytes, index);
    tcfxDiagnosticsPrint("\n");
    PrintEndText(*IndxTbl);
    return 0;
}

std::string* Cobalt_GetAsciiData(const CobaltFieldTable* IndxTbl, support::ByteView Buf, std::string& FieldStr) {
    const auto bytes = FieldBytes(IndxTbl, Buf);
    if (!bytes) return nullptr;
    FieldStr = support::FieldText(bytes->clamp(0, kFieldTextLength));
    return &FieldStr;
}

std::string& Cobalt_GetByteData(const CobaltFieldTable* IndxTbl, support::ByteView Buf, int16_t Cnt,
                                std::string& RetValue) {
    // Cnt counts from the row's offset and may be negative or pass the row's Size; only the block
    // bounds it. On failure RetValue stays unchanged.
    if (!IndxTbl || IndxTbl->Offset < 0 || IndxTbl->Offset + Cnt < 0) return RetValue;
    if (const auto byte = Buf.read<uint8_t>(static_cast<size_t>(IndxTbl->Offset + Cnt)))
        RetValue = support::Format("%x", *byte);
    return RetValue;
}

std::string* Cobalt_GetBitDataCodeTable(const CobaltFieldTable* IndxTbl, support::ByteView Buf,
                                        const CobaltTable* DataTable, std::string& RetStr, int32_t mode) {
    const auto bytes = FieldBytes(IndxTbl, Buf, 1);
    if (!bytes) return nullptr;
    bool first = true;
    for (const CobaltTable* code = DataTable; code && code->Value != kCodeTableEnd; ++code) {
        if (((*bytes)[0] & code->Value) == 0) continue;
        const std::string entry = support::Format("%s, ", Text(code->Description));
        // The first match replaces the caller's text. Later ones append when `mode` is set and
        // otherwise overwrite, leaving the last match. Byte 0x05 with masks 0x01 "A" and 0x04 "B"
        // builds "A, B, " in append mode, before trimming.
        if (mode && !first)
            RetStr += entry;
        else
            RetStr = entry;
        first = false;
    }
    support::RTrimBuf(RetStr, ',');
    support::LTrimBuf(RetStr, ',');
    return &RetStr;
}

std::string* Cobalt_GetByteTableDataCode(const CobaltFieldTable* IndxTbl, support::ByteView Buf,
                                         const CobaltTable* DataTable, std::string& retField) {
    const auto bytes = FieldBytes(IndxTbl, Buf, 1);
    if (!bytes) return nullptr;
    // A null DataTable leaves retField as it was, yet the returned pointer is not null; null means
    // only that the byte could not be read.
    if (const CobaltTable* code = LookUp(DataTable, (*bytes)[0]))
        retField = std::string(Text(code->Description)).substr(0, kFieldTextLength);
    return &retField;
}

std::string& Cobalt_GetFieldData(support::ByteView Buf, const CobaltTable* DataTable, uint16_t iFieldType,
                                 int16_t iOffset, std::string& RetField, const CobaltFieldTable* FieldIndxTable) {
    // The range test relies on kFieldBitList and kFieldText being the lowest and highest field
    // types.
    if (iFieldType < kFieldBitList || iFieldType > kFieldText) {
        tcfxDiagnosticsPrint("Incorrect Data Type\n");
        return RetField;
    }
    const CobaltFieldTable* row = FindRow(
        FieldIndxTable, Buf.size(), [&](const CobaltFieldTable& candidate) { return candidate.Offset == iOffset; });
    if (!row) return RetField;
    // The width comes from the field type, not the row's Size. Digits follow block order without
    // padding, so 0x12 0x0a gives "12a".
    const auto counter = [&](size_t length) {
        if (const auto bytes = FieldBytes(row, Buf, length)) {
            RetField.clear();
            for (const uint8_t byte : *bytes) RetField += support::Format("%x", byte);
        }
    };
    switch (iFieldType) {
        case kFieldBitList: Cobalt_GetBitDataCodeTable(row, Buf, DataTable, RetField, 1); break;
        case kFieldCounter64: counter(8); break;
        case kFieldCounter32: counter(4); break;
        case kFieldCounter16: counter(2); break;
        case kFieldText: Cobalt_GetAsciiData(row, Buf, RetField); break;
        default: break;
    }
    return RetField;
}

const CobaltFieldTable* Cobalt_GetFieldEntry(support::ByteView Buf, const char* FieldString,
                                             const CobaltFieldTable* FieldIndxTable) {
    if (!FieldString) return nullptr;
    return FindRow(FieldIndxTable, Buf.size(), [&](const CobaltFieldTable& row) {
        // Rows without a name are skipped before the comparison, and the first match wins.
        return row.FieldName && support::striscmp(row.FieldName, FieldString) == 0;
    });
}

int64_t Cobalt_getDataValue(support::ByteView buffer, const char* name, const CobaltFieldTable* FieldIndxTable) {
    // An unknown name gives a null row, which Cobalt_GetRawData turns into 0, so the result looks
    // the same as a stored zero.
    return Cobalt_GetRawData(Cobalt_GetFieldEntry(buffer, name, FieldIndxTable), buffer, 0);
}

}  // namespace mgapi
