/*
 * Checks how a hex file is turned into page records and how these are sent to the chip over I2C.
 * The record tests call the parser and converter directly, while the others write a file and run
 * the whole update against a device whose I2C requests are recorded and whose answers can be
 * patched.
 */
#include <gtest/gtest.h>

#include "mgapi/common/src/monitor/edc_options.hpp"
#include "mgapi/common/src/monitor/edc_records.hpp"
#include "mgapi/common/src/monitor/edc_update.hpp"
#include "support/file.hpp"
#include "support/text.hpp"
#include "tests/harness/mgapi/devices.hpp"

namespace mgapi {

// Our device library, at version 1.03, is too old for the update.
static bool libraryIsRecent = true;
// Defined here so that a test can choose the answer and reach the refusal for an old library.
bool isSupportedLinuxSdmApi() { return libraryIsRecent; }

namespace {

using harness::Callback;
using support::Bytes;

// The Intel HEX end record: no data, type 01.
const std::string kEnd = ":00000001FF\n";
// Where the data starts within an I2C request and its answer.
constexpr size_t kI2cData = 20;

// The last byte brings the sum of the record to zero. Line(0, 32) sums to 32 + 32 = 0x40 and so
// ends in C0.
std::string Line(unsigned address, unsigned count, uint8_t value = 1, unsigned type = 0) {
    const unsigned sum = count + (address >> 8) + address + type + count * value;
    return support::Format(":%02X%04X%02X%s%02X\n", count, address, type, support::HexText(Bytes(count, value)).c_str(),
                           -sum & 0xFF);
}

struct Edc : testing::Test {
    harness::Library library{0x2532, {{"/adapters/0/subsystem_id", "0x0176"}}};

    int update(const std::string& text) {
        support::WriteFile("edc.hex", support::TextBytes(text));
        return UpdateAdapterEDCChipset(library.port(), 0xA0, "edc.hex", 0);
    }
};

TEST(EdcRecords, AShortPageIsPaddedAndOtherLinesSupplyNothing) {
    const std::string lines[] = {Line(0, 2, 0, 4), Line(0x4040, 32), Line(0, 4, 7, 5), kEnd};
    // Address 0x4040 divided by the page size of 64 is page 0x0101, hence the two ones. The
    // missing half is filled with 0xFF. The closing byte sums page number and data, without the
    // leading 6: 1 + 1 + 0x2000, cut to 2.
    Bytes expected{6, 1, 1};
    expected.resize(35, 1);
    expected.resize(67, 0xFF);
    expected.push_back(2);
    Bytes image;
    EXPECT_EQ(edc::ParseLines(lines, image), 0);
    EXPECT_EQ(image, expected);
}

TEST(EdcRecords, TheFileCheckAndTheConverterReadTheFileTheyAreGiven) {
    EXPECT_EQ(edc::checkVitessEdcHexFile("missing.hex"), 1);
    const std::pair<std::string, int> checks[] = {{"", 0}, {Line(0x40, 32) + kEnd, 0}, {Line(0, 32) + kEnd, 438}};
    for (const auto& [text, result] : checks) {
        support::WriteFile("edc.hex", support::TextBytes(text));
        EXPECT_EQ(edc::checkVitessEdcHexFile("edc.hex"), result) << text;
    }

    support::WriteFile("edc.hex", support::TextBytes(Line(0, 32) + Line(32, 32, 2) + kEnd));
    {
        // The streams close at the end of this block, so the output is complete before it is read
        // back.
        const support::UniqueStream in(std::fopen("edc.hex", "r"));
        const support::UniqueStream out(std::fopen("edc.bin", "w"));
        EXPECT_EQ(edc::parsefile(out.get(), in.get()), 0);
    }
    Bytes expected{6, 0, 0};
    expected.resize(35, 1);
    expected.resize(67, 2);
    expected.push_back(32 * 1 + 32 * 2);
    EXPECT_EQ(support::ReadFile("edc.bin"), expected);
}

TEST_F(Edc, AFaultyFileSendsNothing) {
    const std::pair<std::string, int> cases[] = {{Line(0, 16) + Line(16, 16) + kEnd, 430},
                                                 {Line(32, 32) + kEnd, 430},
                                                 {Line(0, 32) + Line(32, 33) + kEnd, 430},
                                                 {Line(0, 2, 1, 4) + Line(0, 64) + kEnd, 430},
                                                 {Line(0, 64) + Line(64, 32), 430},
                                                 {":02000000FE\n", 430},
                                                 {":0100000001FF\n", 432},
                                                 {kEnd, 431}};
    for (const auto& [text, result] : cases) EXPECT_EQ(update(text), result) << text;
    libraryIsRecent = false;
    // This file lacks its end record, yet the answer is 441, so the library is checked before the
    // file is judged.
    EXPECT_EQ(update(Line(0, 64)), 441);
    EXPECT_EQ(harness::CallCount(Callback::I2c), 0U);
}

TEST_F(Edc, TheUpdateFollowsTheBootLoadersSequence) {
    harness::PatchAnswer(Callback::I2c, kI2cData, Bytes{0});
    ASSERT_EQ(update(Line(0, 32) + Line(32, 32) + ":00000001FF\r\n"), 0);
    Bytes firstBytes;
    // A 68-byte record starts with 6 and its second transfer with a data byte, here 1.
    for (const Bytes& request : harness::Requests(Callback::I2c)) firstBytes.push_back(request[kI2cData]);
    // The record travels in two transfers; the zeros are reads.
    EXPECT_EQ(firstBytes, (Bytes{0xAA, 0x55, 0x12, 3, 6, 1, 0, 4, 5, 0, 0}));
    EXPECT_TRUE(GetEdcFirmwareBuffer().empty());
}

TEST_F(Edc, CountedErrorsFailTheUpdateAndTheQueries) {
    // The chip now answers reads with 2, a nonzero error count. The version display over all
    // adapters still succeeds.
    harness::PatchAnswer(Callback::I2c, kI2cData, Bytes{2});
    EXPECT_EQ(update(Line(0, 64)), 433);
    EXPECT_EQ(DisplayAdapterEDCChipsetStatus(library.port(), 0xA0), 435);
    g_ptrUserEdcOptions.emplace();
    EXPECT_EQ(DisplayEDCChipsetStatusAllHBAs(), 34);
    EXPECT_EQ(DisplayEDCChipsetVersiontAllHBAs(), 0);
}

}  // namespace
}  // namespace mgapi
