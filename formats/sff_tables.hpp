// The fields of a transceiver's memory (SFF-8472, SFF-8636) and the texts of their codes (SFF-8024).
//
// An offset is a position in the 512 bytes that the driver delivers: page A0h, then page A2h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "support/row_text.hpp"

namespace formats::sff {

inline constexpr size_t kPageSize = 256;
inline constexpr size_t kImageSize = 2 * kPageSize;

/// Whose report a row belongs to. The library's is the older one: it knows fewer codes, and no QSFP.
enum Dialect : uint8_t { kPlugin = 1, kLibrary = 2, kBoth = kPlugin | kLibrary };

/// A code, or a bit's mask, and its texts. The rows hold their texts, so that the tables need no relocation.
struct SfpTable {
    uint8_t Value;
    support::RowText<53> Description;
    support::RowText<41> XmlName = "";
    Dialect dialect = kBoth;
    /// For the few codes whose closing text is not made from their name.
    support::RowText<18> XmlEndName = "";

    /// The text that closes the code's element: its own, or "</" and its name and ">".
    std::string xmlEnd() const;
};

/// What a byte lookup yields when no code matches, unless its table names another row.
inline constexpr SfpTable kOneBlank{0, " "};
/// What some of the library's tables yield instead: no text at all.
inline constexpr SfpTable kNoText{0, ""};

/// The rows of a code table, and the row that a byte lookup yields when none of them matches, in each dialect.
struct CodeTable {
    std::span<const SfpTable> rows;
    const SfpTable* otherwise = &kOneBlank;  ///< the plug-in's
    /// The library's, which is the same but in the few tables that it ends in an empty text.
    const SfpTable* libraryOtherwise = otherwise;
};

/// The code tables that the field rows name (by number, so that a row holds no pointer).
enum class Codes : uint8_t {
    None,
    Identifier,
    ExtIdentifier,
    ExtIdentifierQsfp,
    Connector,
    EthernetSpeed,
    EthernetExtSpeed,
    Encoding,
    EncodingQsfp,
    SFF8472,
    FCLinkLength,
    FCTransTech,
    FCTransMedia,
    FCSpeed,
    Options,
    Options1,
    Options2,
    Options3,
    DiagMonitor,
    DiagMonitorQsfp,
    EnhancedOpt,
    EnhancedOptQsfp,
    StatusCtrl110,
    StatusCtrl111,
    StatusCtrl112,
    StatusCtrl113,
    StatusCtrl116,
    StatusCtrl117,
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
    support::RowText<46> FieldName = "";
    support::RowText<40> XmlName = "";
    Codes codes = Codes::None;
    Dialect dialect = kBoth;

    /// The code table of the field, or null.
    const CodeTable* table() const;
};

extern const std::span<const FieldTable> FieldIndxTable;
extern const std::span<const FieldTable> FieldIndxTableQSFP;

// The tables of the media summary.
extern const CodeTable EthernetSpeedTbl, EthernetSpeedQsfpTbl, EthernetExtSpeedTbl, EthernetTypeTbl, EthernetExtTypeTbl;
extern const CodeTable FCSpeedTbl, FCSpeedCodeTbl, FCTransMediaCodeTbl, FCTransTechCodeTbl, FCLinkLengthCodeTbl;

}  // namespace formats::sff
