#include "formats/flash_layout.hpp"

#include <gtest/gtest.h>

namespace formats {
namespace {

const support::Bytes kTable{1, 0, 0x10, 0, 0xED, 0xFC, 0, 0, 1, 0, 2, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0xFF, 1, 0, 0};

TEST(FlashLayoutTable, ReadsAndBuildsTheSameBytes) {
    const FlashLayout layout = ParseFlashLayout(kTable);
    ASSERT_EQ(layout.fault, FlashLayoutFault::None);
    ASSERT_EQ(layout.rows.size(), 1U);
    EXPECT_EQ(layout.rows[0].region(), 1U);
    EXPECT_EQ(layout.rows[0].size, 0x100U);
    EXPECT_EQ(BuildFlashLayout(layout.rows), kTable);
}

TEST(FlashLayoutTable, NamesItsFault) {
    using enum FlashLayoutFault;
    const std::tuple<size_t, uint8_t, FlashLayoutFault> cases[] = {
        {2, 0, Length}, {2, 0x20, Length}, {0, 2, Version}, {12, 1, Checksum}};
    for (const auto& [offset, value, fault] : cases) {
        support::Bytes table = kTable;
        table[offset] = value;
        EXPECT_EQ(ParseFlashLayout(table).fault, fault) << offset;
    }
    EXPECT_EQ(ParseFlashLayout({}).fault, Length);
}

}  // namespace
}  // namespace formats
