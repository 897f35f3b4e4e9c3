#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <tuple>

#include "formats/sff_diagnostics.hpp"

namespace formats::sff {
namespace {

struct Sff : testing::Test {
    std::array<uint8_t, 512> bytes{3};
    Module plugin{bytes, kPlugin};
    Module library{bytes, kLibrary};
    float values[5][5]{}, slopes[5]{}, offsets[5]{}, terms[5]{};
    Diagnostics diagnostics{values, slopes, offsets, terms};

    void a2(size_t place, std::initializer_list<uint16_t> words) {
        for (const uint16_t word : words) {
            support::MutableByteView(bytes).write(256 + place, support::be16(word));
            place += 2;
        }
        diagnostics.calculate(plugin);
    }
    void expectReadings(std::array<double, 5> expected) {
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(diagnostics.getValueAt(0, i + 1), expected[i], 1e-5) << i;
    }
    std::string value(const Module& module, const char* label) {
        return FieldValue(*GetFieldEntry(module, label), module);
    }
};

TEST_F(Sff, ReadingsAreCalibratedByTheirOwnConstants) {
    a2(96, {0xFF80, 33000, 8000, 5000, 1000});
    expectReadings({-0.5, 3.3, 16, 0.5, 0.1});
    a2(76, {0x0180, 500, 0x0200, 0xFC18, 0x0100, 0xFF00, 0x0080, 100});
    a2(64, {0x3E80, 0, 0x4000, 0, 0x42C8, 0});  // N*N / 4 + 2 N + 100
    expectReadings({-1.5, 1.66, 25, 0.9, 25.21});
}

TEST_F(Sff, AThresholdThatIsReachedCounts) {
    a2(0, {0x5500, 0xD800, 0x5000, 0xF600});
    const std::pair<uint16_t, std::string> cases[] = {{0x5500, "Fault"},  {0x5000, "Warning"}, {0x4FFF, "Normal"},
                                                      {0xF601, "Normal"}, {0xF600, "Warning"}, {0xD800, "Fault"}};
    for (const auto& [reading, status] : cases) {
        a2(96, {reading});
        EXPECT_EQ(diagnostics.getDMIStatusAt(1, 1), status) << reading;
    }
    EXPECT_EQ(diagnostics.getValueAt(5, 1), -40);
}

TEST_F(Sff, TheDialectsKeepTheirDifferences) {
    bytes[2] = 0x7F;
    EXPECT_EQ(value(plugin, "identifier"), "SFP/SFP+/SFP28");
    EXPECT_EQ(value(library, "identifier"), "SFP");
    EXPECT_EQ(value(plugin, "Connector"), "");
    EXPECT_EQ(value(library, "Connector"), "Reserved or Vendor specific");
    EXPECT_EQ(value(plugin, "Vendor name"), "0 ");
    EXPECT_EQ(plugin.fields().size(), 101U);
    EXPECT_EQ(library.fields().size(), 102U);
    EXPECT_STREQ((Module{std::span(bytes).first(256), kLibrary}.fields().back()->FieldName), "\nAddress A2");
    EXPECT_EQ(buildFloat(1, kPlugin), 0);
    EXPECT_GT(buildFloat(1, kLibrary), 0);
    EXPECT_EQ(buildFloat(0xFFC00000, kPlugin), -FLT_MAX);
}

// The plug-in shows the designation without blanks; the library keeps the blank that ends each code.
TEST_F(Sff, TheDesignationKeepsItsBlanksOnlyInTheLibrary) {
    const std::tuple<uint8_t, std::string, std::string> cases[] = {
        {0x40, "800-M6-SN-I", "800 -M6 -SN -I "}, {0x01, "800-M6--I", "800 -M6 -  -I "},  // the technology code " "
    };
    bytes[10] = 0x70, bytes[9] = 0x0C, bytes[7] = 0x20;
    for (const auto& [technology, pluginText, libraryText] : cases) {
        bytes[8] = technology;
        EXPECT_EQ(MediaOf(plugin).designation, pluginText);
        EXPECT_EQ(MediaOf(library).designation, libraryText);
    }
}

// The library reads a field as a signed number of 32 bits, so FF FF FF FF is -1; the plug-in reads its last byte.
TEST_F(Sff, AFieldOfFourBytesIsASignedNumber) {
    std::fill_n(bytes.begin() + 312, 4, 0xFF);  // Rx_PWR(4)
    EXPECT_EQ(GetRawData(GetFieldEntry(library, "Rx_PWR(4)"), library), -1);
    EXPECT_EQ(GetRawData(GetFieldEntry(plugin, "Rx_PWR(4)"), plugin), 0xFF);
}

// A code closes its element with its own end text where it has one, else with its name.
TEST_F(Sff, ACodeClosesItsElementByItsOwnEndText) {
    const FieldTable& connector = *GetFieldEntry(library, "Connector");
    const std::pair<uint8_t, std::string> cases[] = {{0x0B, "</OpticalPigtail>"},
                                                     {0x20, "</HSSDCII>"},
                                                     {0x21, "</CopperPigtail>"},
                                                     {0x07, "</LC>"},
                                                     {0x7F, "</ReservedOrVendorSpecific>"}};
    for (const auto& [code, end] : cases) {
        bytes[2] = code;
        EXPECT_EQ(GetByteTableDataCode(connector, library, *connector.table()).xmlEnd(), end) << int{code};
    }
}

TEST_F(Sff, AKindWithoutADecoderIsSaidOnALineOfItsOwn) {
    const FieldTable hex{.Offset = 0, .Size = 2, .FieldType = FIELD_HEX2, .FieldName = "Identifier"};
    EXPECT_EQ(FieldEntry(hex, plugin), "           Identifier: 0x0300");
    for (const uint16_t kind : {0, 91, 101, 0xFFFF}) {
        FieldTable row = hex;
        row.FieldType = static_cast<FieldKind>(kind);
        EXPECT_EQ(FieldEntry(row, plugin), "Incorrect Data Type") << kind;
    }
}

TEST_F(Sff, TheExtendedIdentifierOfAQsfpFollowsItsRule) {
    bytes[0] = 17;
    const std::pair<uint8_t, const char*> cases[] = {{0x00, "Power Class 1"},
                                                     {0x0D, "CDR in Rx, CDR in Tx, Power Class 5"},
                                                     {0x60, "Power Class 2"},
                                                     {0xFC, "CLEI code, CDR in Rx, CDR in Tx, Power Class 4"},
                                                     {0x41, ""},
                                                     {0x20, ""}};
    for (const auto& [code, text] : cases) {
        bytes[129] = code;
        EXPECT_EQ(value(plugin, "Ext Identifier"), text);
    }
}

}  // namespace
}  // namespace formats::sff
