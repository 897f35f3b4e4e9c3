// The diagnostics of a transceiver: readings and thresholds in their units, calibration, and statuses.
#include <gmock/gmock.h>

#include <array>
#include <cfloat>
#include <cmath>

#include "formats/sff_diagnostics.hpp"
#include "support/endian.hpp"

namespace formats::sff {
namespace {

using testing::ElementsAre;

struct SffDiagnostics : testing::Test {
    std::array<uint8_t, 512> bytes{3};
    float values[5][5]{}, slopes[5]{}, offsets[5]{}, terms[5]{};
    Diagnostics diagnostics{values, slopes, offsets, terms};

    void a2word(size_t place, uint16_t word) {
        support::MutableByteView(bytes).write(256 + place, support::be16(word));
    }
    void a2long(size_t place, uint32_t word) {
        support::MutableByteView(bytes).write(256 + place, support::be32(word));
    }
    void calculate() { diagnostics.calculate(Module{bytes, kPlugin}); }
};

// Each threshold lands in its element of the values: [c][1] high alarm, [2] high warning, [3] low warning, [4] low
// alarm.
TEST_F(SffDiagnostics, EveryReadingAndThresholdInItsElementAndUnit) {
    struct Case {
        size_t reading, highAlarm, lowAlarm, highWarning, lowWarning;
        std::array<uint16_t, 5> raw;    // reading, high alarm, low alarm, high warning, low warning
        std::array<float, 5> expected;  // reading, high alarm, high warning, low warning, low alarm
    };
    const Case cases[] = {
        {96, 0, 2, 4, 6, {0x1980, 0x5500, 0xD800, 0x5000, 0xF600}, {25.5F, 85, 80, -10, -40}},
        {98, 8, 10, 12, 14, {33000, 36000, 29000, 35000, 30000}, {3.3F, 3.6F, 3.5F, 3.0F, 2.9F}},
        {100, 16, 18, 20, 22, {8000, 12000, 1000, 10000, 2000}, {16, 24, 20, 4, 2}},
        {102, 24, 26, 28, 30, {5000, 10000, 500, 8000, 1000}, {0.5F, 1.0F, 0.8F, 0.1F, 0.05F}},
        {104, 32, 34, 36, 38, {5000, 20000, 100, 15000, 200}, {0.5F, 2.0F, 1.5F, 0.02F, 0.01F}},
    };
    for (size_t c = 0; c < 5; ++c) {
        const Case& each = cases[c];
        a2word(each.reading, each.raw[0]);
        a2word(each.highAlarm, each.raw[1]);
        a2word(each.lowAlarm, each.raw[2]);
        a2word(each.highWarning, each.raw[3]);
        a2word(each.lowWarning, each.raw[4]);
    }
    calculate();
    for (size_t c = 0; c < 5; ++c) {
        for (size_t k = 0; k < 5; ++k) EXPECT_NEAR(values[c][k], cases[c].expected[k], 1e-5) << c << "," << k;
        // Rows 0, 2, 3, 4, 5 of the table; with all slopes and Rx_PWR zero, as measured.
        const int rows[] = {0, 2, 3, 4, 5};
        for (size_t k = 0; k < 5; ++k) {
            EXPECT_FLOAT_EQ(diagnostics.getValueAt(rows[k], static_cast<int>(c + 1)), values[c][k]) << c << "," << k;
        }
    }
}

TEST_F(SffDiagnostics, SlopesAndOffsetsOfTheFourCalibratedColumns) {
    slopes[4] = 7;
    offsets[4] = 7;
    a2word(96, 0x1980);  // 25.5 C
    a2word(84, 0x0100);  // T slope 1.0
    a2word(86, 0x0100);  // T offset 256 counts = 1 C
    a2word(88, 0x0180);  // V slope 1.5
    a2word(90, 0xFFFF);  // V offset -1 count = -0.0001 V
    a2word(76, 0x0040);  // Tx_I slope 0.25
    a2word(78, 0x0005);  // 10 uA
    a2word(80, 0x0200);  // Tx_PWR slope 2
    a2word(82, 0xFFF6);  // -1 uW
    calculate();
    EXPECT_THAT(slopes, ElementsAre(1.0F, 1.5F, 0.25F, 2.0F, 7.0F));
    EXPECT_NEAR(offsets[0], 1.0, 1e-7);
    EXPECT_NEAR(offsets[1], -0.0001, 1e-9);
    EXPECT_NEAR(offsets[2], 0.010, 1e-8);
    EXPECT_NEAR(offsets[3], -0.001, 1e-9);
    EXPECT_EQ(offsets[4], 7.0F) << "element 4 is never written";
    EXPECT_FLOAT_EQ(diagnostics.getValueAt(0, 1), 26.5F);
    EXPECT_FLOAT_EQ(diagnostics.getValueAt(2, 2), -0.0001F) << "slope 1.5 x 0 + offset";
}

TEST_F(SffDiagnostics, RxPowerConstantsAndTheirPolynomial) {
    struct Case {
        size_t place;  // A2h byte
        uint32_t bits;
        int term;
        float expected;
    };
    const Case cases[] = {
        {72, 0x3F800000, 0, 1.0F},  {68, 0x7F800000, 1, FLT_MAX}, {64, 0xFFC00000, 2, -FLT_MAX},
        {60, 0x40000000, 3, 2.0F},  {56, 0xC0400000, 4, -3.0F},   {72, 0x00000001, 0, 0.0F},
        {72, 0x80000000, 0, -0.0F},
    };
    for (const Case& each : cases) {
        bytes.fill(0);
        bytes[0] = 3;
        a2long(each.place, each.bits);
        calculate();
        EXPECT_EQ(terms[each.term], each.expected) << each.bits;
        for (int other = 0; other < 5; ++other) {
            if (other != each.term) {
                EXPECT_EQ(terms[other], 0.0F) << each.bits << " term " << other;
            }
        }
    }
    // The tiniest denormal gives 0 with its sign.
    bytes.fill(0);
    a2long(72, 0x80000001);
    calculate();
    EXPECT_TRUE(terms[0] == 0 && std::signbit(terms[0]));

    // Rx_PWR(1) = 1 alone: as measured. Rx_PWR(2) = 1 alone: N^2 x 0.0001 mW, for the thresholds too.
    bytes.fill(0);
    a2word(104, 100);  // 0.01 mW measured
    a2word(32, 200);   // high alarm 0.02 mW measured
    a2long(68, 0x3F800000);
    calculate();
    EXPECT_NEAR(diagnostics.getValueAt(0, 5), 0.01, 1e-7);
    a2long(68, 0);
    a2long(64, 0x3F800000);
    calculate();
    EXPECT_NEAR(diagnostics.getValueAt(0, 5), 1.0, 1e-6);
    EXPECT_NEAR(diagnostics.getValueAt(2, 5), 4.0, 1e-5);
}

TEST_F(SffDiagnostics, AQsfpLeavesEveryArrayAsItWas) {
    for (const uint8_t identifier : {12, 13, 17, 18}) {
        bytes.fill(0x41);
        bytes[0] = identifier;
        values[2][3] = slopes[1] = offsets[0] = terms[4] = 9;
        calculate();
        EXPECT_EQ(values[2][3] + slopes[1] + offsets[0] + terms[4], 36) << int{identifier};
        EXPECT_EQ(values[0][0], 0) << int{identifier};
    }
}

TEST_F(SffDiagnostics, StatusesAndTheCellsThatHaveNoNumber) {
    calculate();  // all zero: every reading meets its thresholds
    for (int column = 1; column <= 5; ++column) EXPECT_STREQ(diagnostics.getDMIStatusAt(1, column), "Fault");
    struct Case {
        int row, column;
        const char* status;
        float value;
    };
    const Case cases[] = {{1, 0, "Title", 0},  {1, 6, "Fault", 0},  {1, -1, "Fault", 0}, {0, 1, "Normal", 0},
                          {3, 5, "Normal", 0}, {6, 1, "Normal", 0}, {0, 0, "Title", 0}};
    values[0][0] = 3;
    for (const Case& each : cases) {
        EXPECT_STREQ(diagnostics.getDMIStatusAt(each.row, each.column, "Title"), each.status)
            << each.row << "," << each.column;
    }
    EXPECT_EQ(diagnostics.getValueAt(0, 0), 0);
    EXPECT_EQ(diagnostics.getValueAt(0, 6), 0);
    EXPECT_EQ(diagnostics.getValueAt(6, 1), 0);
    EXPECT_EQ(diagnostics.getValueAt(0, 1), 3);
}

// The voltage column at and between its thresholds (3.6 / 3.5 / 3.0 / 2.9 V), with a slope in force.
TEST_F(SffDiagnostics, ThresholdsAreReachedInclusivelyAfterCalibration) {
    a2word(8, 36000);
    a2word(10, 29000);
    a2word(12, 35000);
    a2word(14, 30000);
    a2word(88, 0x0100);  // slope 1
    a2word(90, 0);
    const std::pair<uint16_t, const char*> cases[] = {{36000, "Fault"},   {35999, "Warning"}, {35000, "Warning"},
                                                      {34999, "Normal"},  {30001, "Normal"},  {30000, "Warning"},
                                                      {29001, "Warning"}, {29000, "Fault"}};
    for (const auto& [reading, status] : cases) {
        a2word(98, reading);
        calculate();
        EXPECT_STREQ(diagnostics.getDMIStatusAt(1, 2), status) << reading;
    }
}

}  // namespace
}  // namespace formats::sff
