#include "formats/sff_fields.hpp"

#include <algorithm>
#include <cctype>
#include <optional>

#include "support/text.hpp"

namespace formats::sff {
namespace {

using support::Format;

constexpr std::string_view CorvanString = "Corvan";
constexpr uint8_t kQsfpIdentifiers[] = {0x0C, 0x0D, 0x11, 0x12};

// A QSFP has these at the same places of its upper page.
constexpr size_t kQsfpUpperPage = 128;
constexpr size_t kVendorName = 20;
constexpr size_t kPartNumber = 40;
constexpr size_t kRevision = 56;
constexpr size_t kSerialNumber = 68;
constexpr size_t kVendorSpecific = 96;

constexpr size_t kLabelWidth = 22;
constexpr std::string_view kIncorrectDataType = "Incorrect Data Type";
constexpr size_t kRawBytesPerLine = 8;

const SfpTable* FindCode(const FieldTable& field, const Module& module, const CodeTable* table) {
    for (const SfpTable* code : module.codes(table)) {
        if (code->Value == module.byteAt(field.Offset)) return code;
    }
    return nullptr;
}

std::string Listed(const SfpTable& code) {
    std::string text = std::string(code.Description) + ' ';
    return support::TrimBuf(text, ',');
}

std::string HexDigits(const FieldTable& field, const Module& module, size_t count) {
    std::string digits;
    for (size_t i = 0; i < count; ++i) digits += GetByteData(field, module, i);
    return digits;
}

std::string BitStates(const FieldTable& field, const Module& module) {
    std::string text;
    for (const SfpTable* bit : module.codes(field.table())) {
        if (!text.empty()) text += '\n' + std::string(kLabelWidth, ' ');
        text += Format("-%s: 0x%x", bit->Description.get(), (module.byteAt(field.Offset) & bit->Value) != 0);
    }
    return text;
}

std::string CodeText(const FieldTable& field, const Module& module) {
    if (const SfpTable* code = FindCode(field, module, field.table())) return code->Description.get();
    return module.dialect == kLibrary && field.table() ? module.otherwise(*field.table()).Description.get() : "";
}

std::string Designation(const Module& module) {
    const auto code = [&](const char* label, const CodeTable& table) {
        return GetBitDataCodeTable(GetFieldEntry(module, label), module, &table, Matches::Last);
    };
    std::string text = code("FC Speed", FCSpeedCodeTbl);
    text += '-' + code("FC Transmission Media", FCTransMediaCodeTbl);
    text += '-' + code("FC Transmitter Tech", FCTransTechCodeTbl);
    text += '-' + code("FC Link Length", FCLinkLengthCodeTbl);
    // The plug-in shows the designation without blanks. The library keeps the blank that ends each code, so that its
    // summary reads a technology code of one blank as a code and not as a gap that calls for the Ethernet codes.
    return module.dialect == kPlugin ? support::TrimBuf(text, ' ') : text;
}

}  // namespace

uint32_t Module::numberAt(size_t offset, size_t size) const {
    uint32_t number = 0;
    for (size_t i = 0; i < size; ++i) number = number << 8 | byteAt(offset + i);
    return number;
}

bool Module::isQsfp() const { return dialect == kPlugin && std::ranges::count(kQsfpIdentifiers, byteAt(0)) != 0; }

std::vector<const FieldTable*> Module::fields() const {
    std::vector<const FieldTable*> rows;
    for (const FieldTable& row : isQsfp() ? FieldIndxTableQSFP : FieldIndxTable) {
        if ((row.dialect & dialect) == 0) continue;
        if (row.FieldType != FIELD_TITLE && row.Offset >= bytes.size()) break;
        rows.push_back(&row);
    }
    return rows;
}

std::vector<const SfpTable*> Module::codes(const CodeTable* table) const {
    std::vector<const SfpTable*> rows;
    if (!table) return rows;
    for (const SfpTable& row : table->rows) {
        if ((row.dialect & dialect) != 0) rows.push_back(&row);
    }
    return rows;
}

const SfpTable& Module::otherwise(const CodeTable& table) const {
    return dialect == kLibrary ? *table.libraryOtherwise : *table.otherwise;
}

const FieldTable* GetFieldEntry(const Module& module, std::string_view label) {
    for (const FieldTable* field : module.fields()) {
        if (field->FieldType != FIELD_TITLE && support::EqualsIgnoringCase(field->FieldName.get(), label)) return field;
    }
    return nullptr;
}

int32_t GetRawData(const FieldTable* field, const Module& module) {
    if (!field) return 0;
    const uint32_t number = module.numberAt(field->Offset, field->Size);
    return module.dialect == kLibrary ? static_cast<int32_t>(number) : static_cast<int32_t>(number & UINT8_MAX);
}

int32_t getDataValue(const Module& module, std::string_view label) {
    return GetRawData(GetFieldEntry(module, label), module);
}

std::string RawBytes(const FieldTable& field, const Module& module) {
    std::string text;
    for (size_t i = 0; i < field.Size; ++i) {
        if (i != 0 && i % kRawBytesPerLine == 0) text += '\n' + std::string(kLabelWidth + 1, ' ');
        text += "0x" + GetByteData(field, module, i) + ' ';
    }
    return text;
}

bool GetSFPTableBitValue(const Module& module, const char* label, uint8_t mask) {
    const FieldTable* field = GetFieldEntry(module, label);
    if (!field || !field->table()) return false;
    const bool set = (module.byteAt(field->Offset) & mask) != 0;
    module.log("GetSFPTableBitValue: Table Field Offset=0x%x", field->Offset);
    module.log("GetSFPTableBitValue: Table Field Name=%s", field->FieldName.get());
    module.log("GetSFPTableBitValue: bit value=0x%x", set);
    return set;
}

std::string GetByteData(const FieldTable& field, const Module& module, size_t index) {
    return Format("%02x", module.byteAt(field.Offset + index));
}

std::string GetAsciiData(const FieldTable& field, const Module& module) {
    const std::string text = support::FieldText(module.bytes.clamp(field.Offset, field.Size));
    return std::ranges::any_of(text, [](unsigned char c) { return std::isalnum(c) != 0; }) ? text : "0";
}

std::string GetFieldData(const Module& module, FieldKind kind, size_t offset, const CodeTable* table) {
    for (const FieldTable* field : module.fields()) {
        if (field->FieldType == FIELD_TITLE || field->Offset != offset) continue;
        if (kind == FIELD_BIT_CODE) return GetBitDataCodeTable(field, module, table, Matches::All);
        if (kind == FIELD_HEX4) return HexDigits(*field, module, sizeof(uint32_t));
        if (kind == FIELD_HEX2) return HexDigits(*field, module, sizeof(uint16_t));
        if (kind == FIELD_ASCII) return GetAsciiData(*field, module);
    }
    return {};
}

std::string GetBitDataCodeTable(const FieldTable* field, const Module& module, const CodeTable* table,
                                Matches matches) {
    const uint8_t byte = field ? module.byteAt(field->Offset) : 0;
    std::string text;
    if (byte == 0) return text;
    module.log("GetBitDataCodeTable: Buf[IndxTbl->Offset]=0x%x", byte);
    for (const SfpTable* bit : module.codes(table)) {
        module.log("GetBitDataCodeTable: DataTable=%s", bit->Description.get());
        module.log("GetBitDataCodeTable: DataTable->Value=0x%x", bit->Value);
        if ((byte & bit->Value) == 0) continue;
        if (matches == Matches::Last) text.clear();
        text += Listed(*bit);
    }
    return text;
}

std::string GetByteDataCodeTable(const FieldTable* field, const Module& module, const CodeTable& table) {
    const SfpTable* code = field ? FindCode(*field, module, &table) : nullptr;
    return code && code->Value != 0 ? Listed(*code) : "";
}

const SfpTable& GetByteTableDataCode(const FieldTable& field, const Module& module, const CodeTable& table) {
    const SfpTable* code = FindCode(field, module, &table);
    return code ? *code : module.otherwise(table);
}

namespace {

/// The decoded value; none for a kind that has no decoder.
std::optional<std::string> DecodedValue(const FieldTable& field, const Module& module) {
    switch (field.FieldType) {
        case FIELD_TITLE:
        case FIELD_SKIP: return {};
        case FIELD_BIT_CODE: return GetBitDataCodeTable(&field, module, field.table(), Matches::All);
        case FIELD_BIT_TABLE: return BitStates(field, module);
        case FIELD_BYTE_TABLE: return CodeText(field, module);
        case FIELD_HEX4:
        case FIELD_HEX2: return "0x" + HexDigits(field, module, field.Size);
        case FIELD_RAW: return RawBytes(field, module);
        case FIELD_ASCII: return GetAsciiData(field, module) + ' ';
    }
    return std::nullopt;
}

}  // namespace

std::string FieldValue(const FieldTable& field, const Module& module) {
    return DecodedValue(field, module).value_or(std::string(kIncorrectDataType));
}

std::string FieldEntry(const FieldTable& field, const Module& module) {
    if (field.FieldType == FIELD_TITLE) return field.FieldName.get();
    const std::optional<std::string> value = DecodedValue(field, module);
    // A kind that has no decoder says so on a line of its own, with no label to pass it off as that field's value.
    if (!value) return std::string(kIncorrectDataType);
    return Format(field.FieldType == FIELD_BIT_TABLE ? "%22s%s" : "%21s: %s", field.FieldName.get(), value->c_str());
}

Media MediaOf(const Module& module) {
    const size_t base = module.isQsfp() ? kQsfpUpperPage : 0;
    const auto text = [&](size_t offset) { return GetFieldData(module, FIELD_ASCII, base + offset); };
    return {.vendor = text(kVendorName),
            .partNumber = text(kPartNumber),
            .revision = text(kRevision),
            .serialNumber = text(kSerialNumber),
            .designation = Designation(module),
            .isCorvan = module.bytes.matches(base + kVendorSpecific, CorvanString)};
}

}  // namespace formats::sff
