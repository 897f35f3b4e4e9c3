/*
 * Checks the text helpers on literal inputs: formatting, fixed-size character fields, splitting
 * and number parsing, then the two parsers for Wwn and the XML escaping. The parsers are given
 * near misses as well as good text, and must return an empty result for input that is only partly
 * right. No state is shared between the tests, so they can run in any order.
 */
#include "support/text.hpp"

#include <gmock/gmock.h>

#include "support/wwn.hpp"
#include "support/xml_text.hpp"

namespace support {
namespace {

using testing::ElementsAre;

TEST(Text, FormatsAtAnyLength) {
    for (const size_t length : {0, 255, 256, 5000}) {
        const std::string text(length, 'x');
        EXPECT_EQ(Format("%s", text.c_str()), text);
    }
}

TEST(Text, FieldsAreTerminatedWhenWrittenAndNeedNotBeWhenRead) {
    // Has no terminating zero, so the read must stop at the end of the array.
    char field[4] = {'w', 'x', 'y', 'z'};
    EXPECT_EQ(FieldText(field), "wxyz");
    SetFieldText(field, "abcdef");
    EXPECT_THAT(field, ElementsAre('a', 'b', 'c', 0));
    // The shorter text must also clear the b and c left by the write before.
    SetFieldText(field, "q");
    EXPECT_THAT(field, ElementsAre('q', 0, 0, 0));
}

TEST(Text, SplitsAndTrims) {
    EXPECT_THAT(Split("a,,b,", ','), ElementsAre("a", "", "b", ""));
    EXPECT_THAT(Tokens(" a \t b"), ElementsAre("a", "b"));
    // The second argument is a set of single separators; a space outside it stays within its
    // token.
    EXPECT_THAT(Tokens(",,0x1,\xFF,b c\xFF", ",\xFF"), ElementsAre("0x1", "b c"));
    EXPECT_THAT(Tokens("ab", ""), ElementsAre("ab"));
    EXPECT_THAT(Tokens(" \n"), ElementsAre());
    for (const std::string_view text : {"", ",,", "a", ",a,,b c,", "a,b,c,d"}) {
        std::vector<std::string_view> given;
        // Returning false ends the walk, so "a,b,c,d" yields a, b and c, and the full list is cut
        // to match.
        ForEachToken(text, ",", [&](std::string_view token) {
            given.push_back(token);
            return given.size() < 3;
        });
        std::vector<std::string_view> tokens = Tokens(text, ",");
        if (tokens.size() > 3) tokens.resize(3);
        EXPECT_EQ(given, tokens) << text;
    }
    EXPECT_EQ(Trimmed(" a b\r\n"), "a b");
    EXPECT_EQ(Trimmed("  "), "");
}

TEST(Text, ANumberIsDigitsOnly) {
    EXPECT_EQ(ParseUnsigned("007"), 7U);
    EXPECT_EQ(ParseUnsigned("fF", 16), 255U);
    // The last number is 2 to the power 64, which must be refused and not wrap to 0.
    for (const char* text : {"", " 1", "+1", "-1", "0x10", "12abc", "18446744073709551616"}) {
        EXPECT_FALSE(ParseUnsigned(text)) << text;
    }
}

TEST(Wwn, ParsesItsThreeFormsOnly) {
    for (const char* text : {"21000024ff0102ab", "21-00-00-24-FF-01-02-AB", "21:00:00:24:ff:01:02:ab"}) {
        EXPECT_EQ(Wwn::parse(text), Wwn::fromNumber(0x21000024FF0102AB)) << text;
    }
    for (const char* text :
         {"", "21", "21000024ff0102ab0", "21-00:00-24-FF-01-02-AB", "2-100-00-24-FF-01-02-AB", "21000024ff0102ag",
          "21 00 00 24 FF 01 02 AB", "21-00-00-24-FF-01-02-A+", "+1000024ff0102ab"}) {
        EXPECT_FALSE(Wwn::parse(text)) << text;
    }
}

TEST(Wwn, ParsesTypedNamesOfEightBytesOnly) {
    // Here a byte may be one digit, so 21-0-0-24 reads as 21-00-00-24, but the dashes are
    // required.
    for (const char* text : {"21-00-00-24-FF-01-02-AB", "21-0-0-24-ff-1-2-ab", "21-00-00-24-fF-01-02-Ab"}) {
        EXPECT_EQ(Wwn::parseTyped(text), Wwn::fromNumber(0x21000024FF0102AB)) << text;
    }
    for (const char* text : {"", "none", "%n:%n", "ZZ-00-00-24-FF-01-02-AB", "21-00-00-24-FF-01-02",
                             "21-00-00-24-FF-01-02-AB-", "21-00-00-24-FF-01-02-AB-07", "21-00-00-24-FF-01--AB",
                             "21-00-00-24-FF-01-02-0AB", "21000024ff0102ab", "21:00:00:24:ff:01:02:ab",
                             "21-00-00-24-FF-01-02-AB:0", " 21-00-00-24-FF-01-02-AB", "21-+0-00-24-FF-01-02-AB"}) {
        EXPECT_FALSE(Wwn::parseTyped(text)) << text;
    }
}

TEST(XmlText, EscapesMarkupAndReplacesWhatXmlCannotCarry) {
    // Each byte that is not part of a valid character becomes one question mark. C0 BC would
    // decode to 3C, the less-than sign, so it must not pass as a character.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"<a & \"b\">", "&lt;a &amp; \"b\"&gt;"},
        {"\t\n\r\x01\x1F", "\t\n\r??"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x92\xBE", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x92\xBE"},
        {"\xC3<", "?&lt;"},       // cut short
        {"\xC0\xBC", "??"},       // overlong
        {"\xED\xA0\x80", "???"},  // a surrogate
        {"\xEF\xBF\xBE", "???"},  // U+FFFE
        {"\x80\xFF\xE2\x82", "????"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(EscapeXml(text), expected);
    EXPECT_EQ(EscapeXml("\"", XmlPlace::Attribute), "&quot;");
}

}  // namespace
}  // namespace support
