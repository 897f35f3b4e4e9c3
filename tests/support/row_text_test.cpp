#include "support/row_text.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace support {
namespace {

// Whether making the text is a constant expression, that is: whether a table of it compiles.
template <class Make, int = (Make{}(), 0)>
constexpr bool Compiles(Make) {
    return true;
}
constexpr bool Compiles(...) { return false; }

// A row of N holds N - 1 characters and its terminating zero; one character more must not compile, nor be cut.
static_assert(Compiles([] { return RowText<4>("abc"); }));
static_assert(!Compiles([] { return RowText<3>("abc"); }));
static_assert(Compiles([] { return RowText<1>(""); }));
static_assert(!Compiles([] { return RowText<1>("a"); }));
// A view is taken as long as it is, whatever follows it.
static_assert(RowText<3>(std::string_view("abc", 2)).view() == "ab");
static_assert(!Compiles([] { return RowText<3>(std::string_view("abc")); }));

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
