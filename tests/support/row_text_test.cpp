#include "support/row_text.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace support {
namespace {

struct Row {
    RowText<6> text;
};
constexpr Row kRows[] = {{"fifth"}, {""}, {nullptr}};

TEST(RowText, ReadsBackItsTextAndKeepsNullApartFromEmpty) {
    static_assert(std::string_view(kRows[0].text) == "fifth");
    EXPECT_STREQ(kRows[0].text, "fifth");
    EXPECT_STREQ(kRows[1].text, "");
    EXPECT_EQ(kRows[2].text.get(), nullptr);
}

}  // namespace
}  // namespace support
