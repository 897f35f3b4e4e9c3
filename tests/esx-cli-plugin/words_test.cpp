#include <gtest/gtest.h>

#include <functional>

#include "esx-cli-plugin/common/address_text.hpp"
#include "esx-cli-plugin/common/c_runtime.hpp"
#include "esx-cli-plugin/common/command_line.hpp"
#include "esx-cli-plugin/common/program_mode.hpp"

namespace fcplugin {
namespace {

TEST(NrxString, FormatsComparesAndTokenizes) {
    NrxStringT text;
    text.Format("%2000s", "x");
    EXPECT_EQ(text, std::string(1024, ' '));
    EXPECT_EQ(NrxStringT("ADAPTER").CompareNoCase("adapter"), 0);
    EXPECT_LT(NrxStringT("a").CompareNoCase("B"), 0);

    text = "a,,b";
    int position = 0;
    for (const auto& [token, after] : {std::pair{"a", 2}, {"b", 5}, {"", 5}}) {
        EXPECT_EQ(text.Tokenize(",", position), token);
        EXPECT_EQ(position, after);
    }
}

TEST(CommandLine, SplitsAtBlanksOutsideQuotes) {
    EXPECT_EQ(ParseCommandLineToArgv(" port \t \"a b\"  x\r\n"), (NrxStringArray{"port", "a b", "x"}));
    EXPECT_EQ(ParseCommandLineToArgv("ab\"c d\"e"), NrxStringArray{"abc de"});
    EXPECT_EQ(ParseCommandLineToArgv("\"\""), NrxStringArray{""});
    EXPECT_EQ(ParseCommandLineToArgv(" \n"), NrxStringArray{});
    EXPECT_FALSE(ParseCommandLineToArgv("a \"b"));
}

TEST(CommandLine, TakesTheWordBehindTheFirstOption) {
    NrxStringT value;
    EXPECT_TRUE(CmdLineParser::GetCommandValueFromArgs({"id", "-D", "4", "--rate", "5"}, "--rate", "-d", value));
    EXPECT_EQ(value, "4");
    EXPECT_FALSE(CmdLineParser::GetCommandValueFromArgs({"id", "-d"}, "--rate", "-d", value));
    EXPECT_FALSE(CmdLineParser::GetCommandValueFromArgs({"", "4"}, "--rate", "", value));
}

TEST(CommandLine, SwitchesCountOnlyBeforeTheFirstWord) {
    int first = 0;
    const char* leading[] = {"fcplugin", "-ENG", "-debug", "-t"};
    EXPECT_EQ(ChkProgMode(4, leading, first), 0x09U);
    EXPECT_EQ(first, 3);
    const char* trailing[] = {"fcplugin", "-t", "-eng"};
    EXPECT_EQ(ChkProgMode(3, trailing, first), 0U);
    EXPECT_EQ(first, 1);
}

TEST(CRuntime, BoundedCopyAndAppend) {
    char buffer[5] = "old";
    EXPECT_EQ(strncpy_s(buffer, 5, "0123456789", 10), 22);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(strncpy_s(buffer, 5, "0123456789", kTruncate), 0);
    EXPECT_STREQ(buffer, "0123");
    EXPECT_EQ(strncpy_s(buffer, 5, "abcdefgh", 2), 0);
    EXPECT_EQ(strcat_s(buffer, 5, "cde"), 34);
    EXPECT_EQ(strcat_s(buffer, 2, "c"), 22);
    EXPECT_EQ(strcat_s(buffer, 5, "cd"), 0);
    EXPECT_STREQ(buffer, "abcd");
}

// Sizes and counts beyond the 32-bit signed range are taken as they are, neither negative nor cut.
TEST(CRuntime, BoundedCopyAndAppendTakeLargeSizesAsSizes) {
    struct Case {
        const char* what;
        std::function<int(char*)> call;
        int result;
        const char* dest;
    };
    const Case cases[] = {
        {"copy into 2^31 + 8 bytes", [](char* d) { return strncpy_s(d, 0x80000008U, "cd", 10); }, 0, "cd"},
        {"copy of at most 2^31", [](char* d) { return strncpy_s(d, 8, "cd", 0x80000000U); }, 0, "cd"},
        {"copy of at most 2^32 + 1", [](char* d) { return strncpy_s(d, 8, "cde", 0x100000001U); }, 0, "cde"},
        {"copy too long", [](char* d) { return strncpy_s(d, 5, "0123456789", 0x80000000U); }, 22, ""},
        {"append into 2^31 bytes", [](char* d) { return strcat_s(d, 0x80000000U, "c"); }, 0, "abc"},
        {"append into 2^32 bytes", [](char* d) { return strcat_s(d, 0x100000000U, "c"); }, 0, "abc"},
        {"append into no bytes", [](char* d) { return strcat_s(d, 0, "c"); }, 22, "ab"},
        {"append to an unterminated text", [](char* d) { return strcat_s(d, 2, ""); }, 22, "ab"},
        {"copy of a part that fits", [](char* d) { return strncpy_s(d, 5, "01234", 4); }, 0, "0123"},
    };
    for (const Case& c : cases) {
        char dest[8] = "ab";
        EXPECT_EQ(c.call(dest), c.result) << c.what;
        EXPECT_STREQ(dest, c.dest) << c.what;
    }
}

TEST(AddressText, TakesHexDigitsAndDropsColons) {
    const std::pair<char, unsigned> digits[] = {{'0', 0},  {'9', 9}, {'a', 10}, {'f', 15}, {'A', 10},
                                                {'F', 15}, {'g', 0}, {'G', 0},  {'x', 0},  {':', 0}};
    for (const auto& [c, value] : digits) EXPECT_EQ(ConvertHexToChar(c), value) << c;
    std::string text = "00:1b::2;";
    removeSemiColon(text);
    EXPECT_EQ(text, "001b2;");
}

TEST(AddressText, ConvertsBothWays) {
    const support::Bytes bytes = ConvertHexStringToCharArray("001b210A0bzCFF9");
    for (const auto& [count, expected] :
         {std::pair{2, "00:1B:"}, {6, "00:1B:21:0A:0B:0C"}, {99, "00:1B:21:0A:0B:0CFF"}}) {
        std::string text;
        EXPECT_EQ(ConvertByteArrayToMacAddressHexStr(support::ByteView(bytes).clamp(0, count), text), 0U);
        EXPECT_EQ(text, expected);
    }
    IPv6Address address{};
    NrxStringT text;
    EXPECT_TRUE(IPv6StrToNum("FE80:0::1", address) && IPv6NumToStr(address, text));
    EXPECT_EQ(text, "fe80::1");
    EXPECT_TRUE(IsIPv4Addr("192.0.2.1"));
    EXPECT_FALSE(IsIPv4Addr("192.0.2"));
}

}  // namespace
}  // namespace fcplugin
