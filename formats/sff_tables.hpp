// The fields of a transceiver's memory (SFF-8472, SFF-8636) and the texts of their codes (SFF-8024).
//
// An offset is a position in the 512 bytes that the driver delivers: page A0h, then page A2h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace formats::sff {

inline constexpr size_t kPageSize = 256;
inline constexpr size_t kImageSize = 2 * kPageSize;

/// Whose report a row belongs to. The library's is the older one: it knows fewer codes, and no QSFP.
enum Dialect : uint8_t { kPlugin = 1, kLibrary = 2, kBoth = kPlugin | kLibrary };

/// A code, or a bit's mask, and its texts.
struct SfpTable {
    uint8_t Value;
    const char* Description;
    const char* XmlName = "";
    Dialect dialect = kBoth;
};

struct CodeTable {
    std::span<const SfpTable> rows;
    SfpTable otherwise{0, " "};
};

enum FieldKind : uint16_t {
    FIELD_BIT_CODE = 92,    ///< the texts of the bits that are set
    FIELD_TITLE = 93,       ///< no data: the label heads a section
    FIELD_SKIP = 94,        ///< reserved bytes
    FIELD_BIT_TABLE = 95,   ///< every bit with its state
    FIELD_BYTE_TABLE = 96,  ///< the text of the byte's code
    FIELD_HEX4 = 97,
    FIELD_HEX2 = 98,
    FIELD_RAW = 99,
    FIELD_ASCII = 100,
};

struct FieldTable {
    uint16_t Offset;
    uint16_t Size;
    FieldKind FieldType;
    const char* FieldName = "";
    const char* XmlName = "";
    const CodeTable* Table = nullptr;
    Dialect dialect = kBoth;
};

extern const std::span<const FieldTable> FieldIndxTable;
extern const std::span<const FieldTable> FieldIndxTableQSFP;

// The tables of the media summary.
extern const CodeTable EthernetSpeedTbl, EthernetSpeedQsfpTbl, EthernetExtSpeedTbl, EthernetTypeTbl, EthernetExtTypeTbl;
extern const CodeTable FCSpeedTbl, FCSpeedCodeTbl, FCTransMediaCodeTbl, FCTransTechCodeTbl, FCLinkLengthCodeTbl;

}  // namespace formats::sff
