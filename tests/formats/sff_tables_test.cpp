// The field tables, the code tables and the lookups over them, as both dialects read them.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "formats/sff_fields.hpp"

namespace formats::sff {
namespace {

constexpr int kTitle = -2;

struct Row {
    int offset;  ///< kTitle for a title row
    unsigned size;
    unsigned kind;
    std::string label;
    std::string firstCode;  ///< the text of the first row of its code table, "" for none
};

struct SffTables : testing::Test {
    std::array<uint8_t, 512> bytes{};
    Module plugin{bytes, kPlugin};
    Module library{bytes, kLibrary};

    std::vector<Row> rows() const {
        std::vector<Row> listed;
        for (const FieldTable* field : plugin.fields()) {
            const CodeTable* table = field->table();
            listed.push_back({field->FieldType == FIELD_TITLE ? kTitle : field->Offset, field->Size, field->FieldType,
                              field->FieldName.get(), table ? table->rows.front().Description.get() : ""});
        }
        return listed;
    }
    const FieldTable& field(const char* label) const { return *GetFieldEntry(plugin, label); }
};

void ExpectRows(const std::vector<Row>& actual, const std::vector<Row>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Row& shown = actual[i];
        const Row& row = expected[i];
        EXPECT_EQ(shown.offset, row.offset) << i << " " << row.label;
        if (row.offset != kTitle) {
            EXPECT_EQ(shown.size, row.size) << i << " " << row.label;
        }
        EXPECT_EQ(shown.kind, row.kind) << i << " " << row.label;
        EXPECT_EQ(shown.label, row.label) << i;
        EXPECT_EQ(shown.firstCode, row.firstCode) << i << " " << row.label;
    }
}

/// One row each, `size` bytes apart from `offset` on.
void AddRows(std::vector<Row>& rows, int offset, unsigned size, unsigned kind,
             std::initializer_list<const char*> labels) {
    for (const char* label : labels) {
        rows.push_back({offset, size, kind, label, ""});
        offset += static_cast<int>(size);
    }
}

const char* const kUnknown = "Unknown or unspecified";

TEST_F(SffTables, TheSfpFieldTableRowByRow) {
    std::vector<Row> expected = {
        {kTitle, 0, 93, "\nOptical Transceiver Digital Diagnostic Data:", ""},
        {kTitle, 0, 93, "\nAddress A0", ""},
        {0, 1, 96, "Identifier", kUnknown},
        {1, 1, 96, "Ext Identifier", "GBIC definition is not specified"},
        {2, 1, 96, "Connector", kUnknown},
        {3, 1, 96, "Ethernet Speed", "10 Gbits/Sec"},
        {4, 3, 99, "Compliance", ""},
        {7, 1, 92, "FC Link Length", "Electrical-InterEnclosure (EL)"},
        {8, 1, 92, "FC Transmitter Tech", " "},
        {9, 1, 92, "FC Transmission Media", "Single Mode (SM)"},
        {10, 1, 92, "FC Speed", "100 MBytes/Sec"},
        {11, 1, 96, "Encoding", "Unspecified"},
        {12, 1, 99, "BR, Nominal", ""},
        {13, 1, 94, "", ""},
        {14, 1, 99, "Length (9um) - km", ""},
        {15, 1, 99, "Length (9um)", ""},
        {16, 1, 99, "Length (50um)", ""},
        {17, 1, 99, "Length (62.5um)", ""},
        {18, 1, 99, "Length (Copper)", ""},
        {19, 1, 94, "", ""},
        {20, 16, 100, "Vendor name", ""},
        {36, 1, 96, "Ext Ethernet Speed", "Unspecified"},
        {37, 3, 99, "Vendor OUI", ""},
        {40, 16, 100, "Vendor PN", ""},
        {56, 4, 100, "Vendor rev", ""},
        {60, 2, 98, "Wavelength", ""},
        {62, 1, 94, "", ""},
        {63, 1, 99, "CC_BASE", ""},
        {64, 1, 94, "", ""},
        {65, 1, 95, "Options:", "Signal Loss, as defined in SFP MSA"},
        {66, 1, 99, "BR, max", ""},
        {67, 1, 99, "BR, min", ""},
        {68, 16, 100, "Vendor SN", ""},
        {84, 8, 100, "Date code", ""},
        {92, 1, 95, "Diag Monitoring Type:", "Address change required"},
        {93, 1, 95, "Enhanced Options:", "Soft RATE_SELECT ctrl and monitoring"},
        {94, 1, 96, "SFF-8472 Compliance", "Digital diag not included or undefined"},
        {95, 1, 99, "CC_EXT", ""},
        {96, 32, 99, "Vendor Specific", ""},
        {kTitle, 0, 93, "\nAddress A2", ""},
    };
    AddRows(expected, 256, 2, 98,
            {"Temp High Alarm",
             "Temp Low Alarm",
             "Temp High Warning",
             "Temp Low Warning",
             "Voltage High Alarm",
             "Voltage Low Alarm",
             "Voltage High Warning",
             "Voltage Low Warning",
             "Bias High Alarm",
             "Bias Low Alarm",
             "Bias High Warning",
             "Bias Low Warning",
             "TX Signal Power High Alarm",
             "TX Signal Power Low Alarm",
             "TX Signal Power High Warning",
             "TX Signal Power Low Warning",
             "RX Signal Power High Alarm",
             "RX Signal Power Low Alarm",
             "RX Signal Power High Warning",
             "RX Signal Power Low Warning"});
    expected.push_back({296, 16, 94, "", ""});
    AddRows(expected, 312, 4, 97, {"Rx_PWR(4)", "Rx_PWR(3)", "Rx_PWR(2)", "Rx_PWR(1)", "Rx_PWR(0)"});
    AddRows(expected, 332, 2, 98,
            {"Tx_I(Slope)", "Tx_I(Offset)", "Tx_PWR(Slope)", "Tx_PWR(Offset)", "T(Slope)", "T(Offset)", "V(Slope)",
             "V(Offset)"});
    expected.push_back({348, 3, 94, "", ""});
    expected.push_back({351, 1, 99, "Checksum", ""});
    AddRows(expected, 352, 1, 99,
            {"Temperature MSB", "Temperature LSB", "Vcc MSB", "Vcc LSB", "TX Bias MSB", "TX Bias LSB", "TX Power MSB",
             "TX Power LSB", "RX Power MSB", "RX Power LSB", "Reserved MSB", "Reserved LSB", "Reserved MSB",
             "Reserved LSB"});
    expected.insert(expected.end(), {
                                        {366, 1, 95, "Status/Control Bits:", "Data_Ready_Bar"},
                                        {367, 1, 94, "", ""},
                                        {368, 1, 95, "", "TX Signal Power Low Alarm"},
                                        {369, 1, 95, "", "RX Signal Power Low Alarm"},
                                        {370, 1, 94, "", ""},
                                        {371, 1, 94, "", ""},
                                        {372, 1, 95, "", "TX Signal Power Low Warning"},
                                        {373, 1, 95, "", "Reserved Warning"},
                                        {374, 1, 94, "", ""},
                                        {375, 1, 94, "", ""},
                                        {376, 8, 99, "Vendor Specific", ""},
                                    });
    ExpectRows(rows(), expected);
}

TEST_F(SffTables, TheQsfpFieldTableRowByRow) {
    bytes[0] = 17;
    ExpectRows(rows(), {
                           {kTitle, 0, 93, "\nOptical Transceiver Digital Diagnostic Data:", ""},
                           {kTitle, 0, 93, "\nAddress A0", ""},
                           {128, 1, 96, "Identifier", kUnknown},
                           {129, 1, 96, "Ext Identifier", "Power Class 1"},
                           {130, 1, 96, "Connector", kUnknown},
                           {131, 1, 96, "Ethernet Speed", ""},
                           {132, 3, 99, "Compliance", ""},
                           {135, 1, 92, "FC Link Length", "Electrical-InterEnclosure (EL)"},
                           {136, 1, 92, "FC Transmitter Tech", " "},
                           {137, 1, 92, "FC Transmission Media", "Single Mode (SM)"},
                           {138, 1, 92, "FC Speed", "100 MBytes/Sec"},
                           {139, 1, 96, "Encoding", "Unspecified"},
                           {140, 1, 99, "BR, Nominal", ""},
                           {141, 1, 94, "", ""},
                           {142, 1, 99, "Length (SMF) - km", ""},
                           {143, 1, 99, "Length (OM3 50um)", ""},
                           {144, 1, 99, "Length (OM2 50um)", ""},
                           {145, 1, 99, "Length (OM1 62.5um)", ""},
                           {146, 1, 99, "Length (Copper)", ""},
                           {147, 1, 94, "", ""},
                           {148, 16, 100, "Vendor name", ""},
                           {164, 1, 94, "", ""},
                           {165, 3, 99, "Vendor OUI", ""},
                           {168, 16, 100, "Vendor PN", ""},
                           {184, 2, 100, "Vendor rev", ""},
                           {186, 2, 98, "Wavelength", ""},
                           {188, 2, 94, "", ""},
                           {190, 1, 94, "", ""},
                           {191, 1, 99, "CC_BASE", ""},
                           {192, 1, 96, "Ext Ethernet Speed", "Unspecified"},
                           {193, 1, 95, "Options 1:", "Rx Output Amplitude Fixed Programmable Settings"},
                           {194, 1, 95, "Options 2:", "Tx Squelch implemented"},
                           {195, 1, 95, "Options 3:", "Tx Loss of Signal implemented"},
                           {196, 16, 100, "Vendor SN", ""},
                           {212, 8, 100, "Date code", ""},
                           {220, 1, 95, "Diag Monitoring Type:", "Transmitter Power Measurement"},
                           {221, 1, 95, "Enhanced Options:", "Application Select Table Declaration"},
                           {222, 1, 99, "BR, Nominal", ""},
                           {223, 1, 99, "CC_EXT", ""},
                           {224, 32, 99, "Vendor Specific", ""},
                       });
    // The second "BR, Nominal" is never found by its label.
    EXPECT_EQ(field("BR, Nominal").Offset, 140);
}

TEST_F(SffTables, TheIdentifierChoosesTheTable) {
    const std::pair<uint8_t, size_t> cases[] = {{12, 40}, {13, 40},    {17, 40},  {18, 40},  {3, 101},
                                                {0, 101}, {0xFF, 101}, {11, 101}, {14, 101}, {0x19, 101}};
    for (const auto& [identifier, rows] : cases) {
        bytes[0] = identifier;
        EXPECT_EQ(plugin.fields().size(), rows) << int{identifier};
    }
}

TEST_F(SffTables, ValuesByLabel) {
    bytes[352] = 0x19;
    EXPECT_EQ(getDataValue(plugin, "temperature msb"), 0x19U);
    EXPECT_EQ(getDataValue(plugin, "Temperature"), 0U);
    bytes[364] = 0x44;
    EXPECT_EQ(getDataValue(plugin, "Reserved MSB"), 0U);        // the first of the two, at 362
    EXPECT_EQ(GetFieldEntry(plugin, "\nAddress A2"), nullptr);  // titles are not fields
    EXPECT_EQ(GetFieldEntry(plugin, "Temp High Alarm "), nullptr);
    // The plug-in reads the last byte of a field, the library the whole of it.
    bytes[60] = 0x03;
    bytes[61] = 0x52;
    EXPECT_EQ(getDataValue(plugin, "Wavelength"), 0x52U);
    EXPECT_EQ(getDataValue(library, "Wave Length"), 850U);
    EXPECT_EQ(GetRawData(nullptr, plugin), 0U);
}

TEST_F(SffTables, BitAndByteTexts) {
    struct Case {
        const char* label;
        size_t offset;
        uint8_t byte;
        const CodeTable* table;  ///< null: the field's own
        bool bits;
        Matches matches;
        std::string expected;
    };
    const Case cases[] = {
        {"FC Speed", 10, 0x54, nullptr, true, Matches::All, "200 MBytes/Sec 400 MBytes/Sec 800 MBytes/Sec "},
        {"FC Speed", 10, 0x54, nullptr, true, Matches::Last, "800 MBytes/Sec "},
        {"FC Link Length", 7, 0x0C, nullptr, true, Matches::All, ""},
        {"FC Link Length", 7, 0x00, nullptr, true, Matches::All, ""},
        {"FC Transmitter Tech", 8, 0x03, nullptr, true, Matches::All, "  Copper FC-BaseT (LR1/LR2/LR3) "},
        {"Options:", 65, 0x06, nullptr, true, Matches::All,
         "Signal Loss as defined in SFP MSA Signal Loss inverted from SFP MSA "},
        {"FC Speed", 10, 0x48, &FCSpeedCodeTbl, true, Matches::Last, "800 "},
        {"Ext Ethernet Speed", 36, 0x0C, &EthernetExtSpeedTbl, false, Matches::All, "25 Gbit/Sec "},
        {"Ext Ethernet Speed", 36, 0x30, &EthernetExtSpeedTbl, false, Matches::All, ""},
        {"Ext Ethernet Speed", 36, 0x00, &EthernetExtSpeedTbl, false, Matches::All, ""},
        {"Ext Ethernet Speed", 36, 0x14, &EthernetExtTypeTbl, false, Matches::All,
         "G959.1 profile P1S1-2D2 (10709 MBd 40km 1550nm SM "},
    };
    for (const Case& each : cases) {
        bytes = {};
        bytes[each.offset] = each.byte;
        const FieldTable* row = GetFieldEntry(plugin, each.label);
        const CodeTable* table = each.table ? each.table : row->table();
        const std::string text = each.bits ? GetBitDataCodeTable(row, plugin, table, each.matches)
                                           : GetByteDataCodeTable(row, plugin, *table);
        EXPECT_EQ(text, each.expected) << each.label << " " << int{each.byte};
    }
    // The commas of the extended identifier of a QSFP go too.
    bytes = {};
    bytes[0] = 17;
    bytes[129] = 0x14;
    const FieldTable* identifier = GetFieldEntry(plugin, "Ext Identifier");
    EXPECT_EQ(GetByteDataCodeTable(identifier, plugin, *identifier->table()), "CLEI code CDR in Rx Power Class 1 ");
}

TEST_F(SffTables, TextsDigitsAndBits) {
    std::fill_n(bytes.begin() + 20, 16, ' ');
    EXPECT_EQ(GetAsciiData(field("Vendor name"), plugin), "0");
    std::copy_n("ACME            ", 16, bytes.begin() + 20);
    EXPECT_EQ(GetAsciiData(field("Vendor name"), plugin), "ACME            ");
    std::copy_n("-- \0AB", 6, bytes.begin() + 40);
    EXPECT_EQ(GetAsciiData(field("Vendor PN"), plugin), "0");
    bytes[256] = 0x55;
    bytes[324] = 0x3F;
    bytes[325] = 0x80;
    EXPECT_EQ(GetFieldData(plugin, FIELD_HEX2, 256), "5500");
    EXPECT_EQ(GetFieldData(plugin, FIELD_HEX4, 324), "3f800000");
    EXPECT_EQ(GetFieldData(plugin, FIELD_ASCII, 20), "ACME            ");
    EXPECT_EQ(GetFieldData(plugin, FIELD_RAW, 256), "");
    EXPECT_EQ(GetFieldData(plugin, FIELD_HEX2, 257), "");
    bytes[10] = 0x11;
    EXPECT_EQ(GetFieldData(plugin, FIELD_BIT_CODE, 10, &FCSpeedCodeTbl), "100 400 ");
    bytes[37] = 0xAB;
    EXPECT_EQ(GetByteData(field("Vendor OUI"), plugin, 0), "ab");
    EXPECT_EQ(GetByteData(field("Vendor OUI"), plugin, 1), "00");

    bytes[92] = 0x40;
    EXPECT_TRUE(GetSFPTableBitValue(plugin, "Diag Monitoring Type:", 0x40));
    EXPECT_FALSE(GetSFPTableBitValue(plugin, "Diag Monitoring Type:", 0x20));
    bytes[20] = 0xFF;
    EXPECT_FALSE(GetSFPTableBitValue(plugin, "Vendor name", 0xFF));
    EXPECT_FALSE(GetSFPTableBitValue(plugin, "No such field", 0xFF));
}

// What a byte that no row has yields, in each dialect; null where the library has no such table.
TEST_F(SffTables, EachDialectHasItsOwnDefaults) {
    struct Case {
        const CodeTable* table;
        const char* plugin;
        const char* library;
    };
    const auto of = [](Codes codes) {
        return FieldTable{.Offset = 0, .Size = 1, .FieldType = FIELD_BYTE_TABLE, .codes = codes}.table();
    };
    const char* const kVendor = "Reserved or Vendor specific";
    const Case cases[] = {
        {of(Codes::Identifier), kVendor, kVendor},
        {of(Codes::ExtIdentifier), "Reserved", "Reserved"},
        {of(Codes::ExtIdentifierQsfp), " ", nullptr},
        {of(Codes::Connector), kVendor, kVendor},
        {of(Codes::EthernetSpeed), " ", ""},
        {of(Codes::EthernetExtSpeed), " ", nullptr},
        {of(Codes::Encoding), "Reserved", "Reserved"},
        {of(Codes::EncodingQsfp), "Reserved", nullptr},
        {of(Codes::SFF8472), "Not Defined", "Not Defined"},
        {of(Codes::FCLinkLength), " ", " "},
        {of(Codes::FCTransTech), " ", " "},
        {of(Codes::FCTransMedia), " ", " "},
        {of(Codes::FCSpeed), " ", ""},
        {of(Codes::Options), " ", ""},
        {of(Codes::Options1), " ", nullptr},
        {of(Codes::Options2), " ", nullptr},
        {of(Codes::Options3), " ", nullptr},
        {of(Codes::DiagMonitor), " ", ""},
        {of(Codes::DiagMonitorQsfp), " ", nullptr},
        {of(Codes::EnhancedOpt), " ", ""},
        {of(Codes::EnhancedOptQsfp), " ", nullptr},
        {of(Codes::StatusCtrl110), " ", ""},
        {of(Codes::StatusCtrl111), nullptr, ""},
        {of(Codes::StatusCtrl112), " ", ""},
        {of(Codes::StatusCtrl113), " ", ""},
        {of(Codes::StatusCtrl116), " ", ""},
        {of(Codes::StatusCtrl117), " ", ""},
        {&EthernetSpeedQsfpTbl, " ", nullptr},
        {&EthernetTypeTbl, " ", " "},
        {&EthernetExtTypeTbl, " ", nullptr},
        {&FCSpeedCodeTbl, " ", ""},
        {&FCTransMediaCodeTbl, " ", " "},
        {&FCTransTechCodeTbl, " ", " "},
        {&FCLinkLengthCodeTbl, " ", " "},
    };
    const FieldTable row{.Offset = 1, .Size = 1, .FieldType = FIELD_BYTE_TABLE};
    bytes[1] = 0xEE;  // a code or mask of no table
    for (const Case& each : cases) {
        const auto index = &each - cases;
        if (each.plugin) {
            EXPECT_STREQ(GetByteTableDataCode(row, plugin, *each.table).Description, each.plugin) << index;
        }
        if (each.library) {
            EXPECT_STREQ(GetByteTableDataCode(row, library, *each.table).Description, each.library) << index;
        }
    }
    // A code that a row has is found in either dialect.
    bytes[1] = 0x03;
    EXPECT_STREQ(GetByteTableDataCode(row, plugin, *of(Codes::Identifier)).Description, "SFP/SFP+/SFP28");
    EXPECT_STREQ(GetByteTableDataCode(row, library, *of(Codes::Identifier)).Description, "SFP");
}

}  // namespace
}  // namespace formats::sff
