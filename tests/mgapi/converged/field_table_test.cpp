#include "mgapi/common/src/cna/field_table.hpp"

#include <gtest/gtest.h>

#include "mgapi/common/src/cli/option_state.hpp"
#include "tests/harness/mgapi/console_capture.hpp"

namespace mgapi {
namespace {

using support::Bytes;

constexpr CobaltTable kBits[] = {
    {0x01, "A", "<A>", "</A>"},
    {0x80, "B", "<B>", "</B>"},
    {0x02, "C", "<C>", "</C>"},
    {kCodeTableEnd, "Unknown", "<Unknown/>", ""},
};

CobaltFieldTable Row(int16_t offset, uint16_t size, uint16_t type, const CobaltTable* table = nullptr,
                     const char* name = "Field") {
    return {.Offset = offset,
            .FieldName = name,
            .FieldXMLSName = "<Field>",
            .FieldXMLEName = "</Field>",
            .Table = table,
            .Size = size,
            .FieldType = type};
}

/// What a printer writes, in text or in XML.
template <typename Print>
std::string Printed(bool xml, Print print) {
    bXmlOutPut = xml;
    std::string text = harness::Printed(print);
    bXmlOutPut = 0;
    return text;
}

TEST(FieldTable, CountersAreLittleEndianInDecimal) {
    struct Case {
        Bytes block;
        uint8_t size;
        const char* value;
    };
    const Case cases[] = {
        {{0x05, 0x00, 0x00, 0x00}, 4, "5"},
        {{0x00, 0x00, 0x00, 0x01}, 4, "16777216"},
        {{0x00, 0x01}, 2, "256"},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 8, "18446744073709551615"},
    };
    for (const Case& c : cases) {
        const CobaltFieldTable row = Row(0, c.size, kFieldCounter32);
        EXPECT_EQ(Printed(false, [&] { Cobalt_PrintByteData(&row, c.block, c.size); }),
                  std::string("                Field: ") + c.value + "\n");
    }
    const Bytes block{0, 0x2A, 0, 0, 0};
    const CobaltFieldTable row = Row(1, 4, kFieldCounter32);
    EXPECT_EQ(Printed(true, [&] { Cobalt_PrintByteData(&row, block, 4); }),
              "              <Field>42             </Field>\n");
}

TEST(FieldTable, RawBytesRunFromTheHighestAddressEightToALine) {
    Bytes block(20);
    for (size_t i = 0; i < 16; ++i) block[2 + i] = static_cast<uint8_t>(i);
    block[2 + 10] = 0xAB;
    const CobaltFieldTable row = Row(2, 16, kFieldRawBytes);
    const std::string indent(23, ' ');
    EXPECT_EQ(Printed(false, [&] { Cobalt_PrintRawData(&row, block); }),
              "                Field: 0x0f 0x0e 0x0d 0x0c 0x0b 0xab 0x09 0x08 0x07 \n" + indent +
                  "0x06 0x05 0x04 0x03 0x02 0x01 0x00 \n");
    // Appending walks upwards, without a label.
    EXPECT_EQ(Printed(false, [&] { EXPECT_EQ(Cobalt_GetRawData(&row, block, 1), 0); }),
              "0x00 0x01 0x02 0x03 0x04 0x05 0x06 0x07 \n" + indent + "0x08 0x09 0xab 0x0b 0x0c 0x0d 0x0e 0x0f \n");
    EXPECT_EQ(Cobalt_GetRawData(&row, block, 0), 0x0F);
}

TEST(FieldTable, BitTableShowsEveryCodeRow) {
    const Bytes block{0x81};
    const CobaltFieldTable row = Row(0, 1, kFieldBitTable, kBits);
    const std::string indent(22, ' ');
    EXPECT_EQ(Printed(false, [&] { Cobalt_PrintBitTableData(&row, block); }),
              "-A: 0x1\n" + indent + "-B: 0x1\n" + indent + "-C: 0x0\n");
    EXPECT_EQ(Printed(true, [&] { Cobalt_PrintBitTableData(&row, block); }),
              "<A> 0x1 </A>\n" + indent + "<B> 0x1 </B>\n" + indent + "<C> 0x0 </C>\n");
    const CobaltFieldTable bare = Row(0, 1, kFieldBitTable);
    EXPECT_EQ(Printed(false, [&] { Cobalt_PrintBitTableData(&bare, block); }), "");
}

TEST(FieldTable, BitListJoinsOrKeepsTheLastMatch) {
    const Bytes block{0x83};
    const CobaltFieldTable row = Row(0, 1, kFieldBitList, kBits);
    std::string text = "old";
    ASSERT_TRUE(Cobalt_GetBitDataCodeTable(&row, block, kBits, text, 1));
    EXPECT_EQ(text, "A B C ");
    ASSERT_TRUE(Cobalt_GetBitDataCodeTable(&row, block, kBits, text, 0));
    EXPECT_EQ(text, "C ");
    text = "kept";
    Cobalt_GetBitDataCodeTable(&row, Bytes{0x40}, kBits, text, 1);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(Cobalt_GetBitDataCodeTable(nullptr, block, kBits, text, 1), nullptr);
    EXPECT_EQ(Printed(false, [&] { Cobalt_PrintBitTableDataCode(&row, Bytes{0x80}, text); }), "B ");
}

TEST(FieldTable, ByteLookupFallsBackToTheEndRow) {
    const CobaltFieldTable row = Row(0, 1, kFieldByteLookup, kBits);
    EXPECT_EQ(Printed(false, [&] { Cobalt_PrintByteTableData(&row, Bytes{0x80}); }), "                Field: B\n");
    EXPECT_EQ(Printed(false, [&] { Cobalt_PrintByteTableData(&row, Bytes{0x33}); }),
              "                Field: Unknown\n");
    EXPECT_EQ(Printed(true, [&] { Cobalt_PrintByteTableData(&row, Bytes{0x02}); }),
              "              <Field><C>\n             </Field>");
    // The field at offset 9 shows its bytes first.
    Bytes block(11);
    block[9] = 0x01;
    block[10] = 0xA0;
    const CobaltFieldTable nine = Row(9, 2, kFieldByteLookup, kBits);
    EXPECT_EQ(Printed(false, [&] { Cobalt_PrintByteTableData(&nine, block); }), "                Field: 01 a0 A\n");

    std::string text = "kept";
    Cobalt_GetByteTableDataCode(&row, Bytes{0x33}, nullptr, text);
    EXPECT_EQ(text, "kept");
    Cobalt_GetByteTableDataCode(&row, Bytes{0x33}, kBits, text);
    EXPECT_EQ(text, "Unknown");
    std::optional<std::string> handed;
    EXPECT_EQ(Printed(false, [&] { handed = Cobalt_PrintByteTableDataCode(&row, Bytes{0x01}, kBits); }),
              "                Field: A\n");
    EXPECT_EQ(handed, "A");
    // Without a code table there is no description to find, but there is a field: its text is empty.
    EXPECT_EQ(Printed(true, [&] { handed = Cobalt_PrintByteTableDataCode(&row, Bytes{0x01}, nullptr); }),
              "              <Field>             </Field>");
    EXPECT_EQ(handed, "");
    EXPECT_EQ(Cobalt_PrintByteTableDataCode(nullptr, Bytes{0x01}, kBits), std::nullopt);
}

TEST(FieldTable, TextEndsAtItsFirstZeroByte) {
    const Bytes block{'x', 'C', 'N', 'A', 0, 'Z', 'Z'};
    const CobaltFieldTable row = Row(1, 6, kFieldText);
    std::string text;
    ASSERT_TRUE(Cobalt_GetAsciiData(&row, block, text));
    EXPECT_EQ(text, "CNA");
    EXPECT_EQ(Printed(true, [&] { Cobalt_PrintAsciiData(&row, block); }),
              "              <Field>CNA \n             </Field>");
}

TEST(FieldTable, RowsAreFoundByLabelAndOffsetWithinTheBlock) {
    const Bytes block{0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    const CobaltFieldTable table[] = {
        Row(kSectionTitleRow, 0, kFieldSectionTitle, nullptr, "\nTitle"),
        Row(0, 2, kFieldCounter16, nullptr, "Frames"),
        Row(2, 2, kFieldRawBytes, nullptr, "Bytes"),
        Row(6, 2, kFieldCounter16, nullptr, "Beyond"),
        Row(4, 2, kFieldCounter16, nullptr, "Hidden"),
        Row(kFieldTableEnd, 99, 0, nullptr, nullptr),
    };
    EXPECT_EQ(Cobalt_GetFieldEntry(block, "frames", table), &table[1]);
    EXPECT_EQ(Cobalt_GetFieldEntry(block, "Hidden", table), nullptr);
    EXPECT_EQ(Cobalt_getDataValue(block, "bytes", table), 0x44);
    EXPECT_EQ(Cobalt_getDataValue(block, "Missing", table), 0);
    EXPECT_EQ(Cobalt_getDataValue(block, "Frames", nullptr), 0);

    std::string text = "kept";
    EXPECT_EQ(Cobalt_GetFieldData(block, nullptr, kFieldCounter16, 0, text, table), "1122");
    EXPECT_EQ(Cobalt_GetFieldData(block, nullptr, kFieldCounter16, 4, text, table), "1122");
    EXPECT_EQ(Cobalt_GetFieldData(block, nullptr, kFieldRawBytes, 2, text, table), "1122");
    EXPECT_EQ(Printed(false, [&] { Cobalt_GetFieldData(block, nullptr, 7, 0, text, table); }), "Incorrect Data Type\n");

    std::string value = "kept";
    EXPECT_EQ(Cobalt_GetByteData(&table[2], block, 1, value), "44");
    EXPECT_EQ(Cobalt_GetByteData(&table[2], block, 9, value), "44");
}

TEST(FieldTable, FieldsOutsideTheBlockPrintNothing) {
    const Bytes block{1, 2, 3};
    const CobaltFieldTable counter = Row(0, 4, kFieldCounter32);
    const CobaltFieldTable raw = Row(2, 2, kFieldRawBytes);
    EXPECT_EQ(Printed(false,
                      [&] {
                          Cobalt_PrintByteData(&counter, block, 4);
                          Cobalt_PrintRawData(&raw, block);
                          Cobalt_PrintByteData(nullptr, block, 4);
                          Cobalt_PrintAsciiData(nullptr, block);
                      }),
              "");
    std::string text;
    EXPECT_EQ(Cobalt_GetAsciiData(&raw, block, text), nullptr);
}

}  // namespace
}  // namespace mgapi
