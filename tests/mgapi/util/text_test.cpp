/*
 * Checks the small text and number helpers: names and port IDs, numbers in several notations,
 * string trimming, checksums, bit operations and IP addresses. Most tests are tables of input and
 * expected result, so a new case is one more row. Many rows fix results that a reader would not
 * guess, such as the value given for malformed or overflowing input. Some tests also read the
 * library log or refuse memory, to check what a helper does when it fails.
 */
#include <gmock/gmock.h>

#include "mgapi/common/src/util/bits.hpp"
#include "mgapi/common/src/util/checksums.hpp"
#include "mgapi/common/src/util/ip_address.hpp"
#include "mgapi/common/src/util/numbers.hpp"
#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "support/text.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/harness/mgapi/console_capture.hpp"

namespace mgapi {
namespace {

using testing::ElementsAre;

TEST(WwnText, ParsesBothFormsAndSaysWhatIsWrong) {
    harness::StartLibraryLog();
    uint8_t wwn[8] = {};
    uint8_t portId[3] = {};
    // A WWN may mix hyphens, dots and colons as separators, and upper and lower case digits. A
    // port ID takes hyphens or no separator; the dots further down are refused.
    EXPECT_EQ(WWNatoi("21-00.00:e0-8B-0a-0B-0c", wwn), 0);
    EXPECT_EQ(GetStringWWN(wwn), "210000e08b0a0b0c");
    EXPECT_EQ(PortIDatoi("0a0B0c", portId), 0);
    EXPECT_EQ(WwnText(portId), "0A-0B-0C");

    EXPECT_EQ(WWNatoi("210000e08b0a0b0c0", wwn), 130);
    // The positions in the two messages are counted differently. The slash is the sixth character
    // and is reported as 6, counted from one; the first dot of the port ID below is the third and
    // is reported as 2, counted from zero.
    EXPECT_EQ(WWNatoi("21-00/00-e0-8B-0a-0B-0c", wwn), 130);
    EXPECT_EQ(PortIDatoi("01.02.03", portId), 131);
    EXPECT_EQ(PortIDatoi("01+203", portId), 131);
    EXPECT_EQ(harness::LibraryLog(),
              "Debug: WWNatoi: 210000e08b0a0b0c0 is missing characters.\n"
              "Debug: WWNatoi: 21-00/00-e0-8B-0a-0B-0c character position 6 is not a hyphen.\n"
              "Debug: PortIDatoi: 01.02.03 character position 2 is not a hyphen.\n"
              "Debug: PortIDatoi: 01+203 is not in valid hex format.\n");
}

TEST(Numbers, AreRead) {
    // Both sides are widened to 64 bits, so an unsigned 0xFFFFFFFF and a signed -1 stay different
    // results. Overflow is handled per function: CheckNumber turns 4294967297 into -1, while
    // CheckLunID wraps 32768 to -32768 but gives -1 for 70000.
    const std::pair<int64_t, int64_t> cases[] = {
        {CheckNumber(""), 0},
        {CheckNumber("-1"), -1},
        {CheckNumber("2147483647"), 2147483647},
        {CheckNumber("4294967297"), -1},
        {CheckLunID("70000"), -1},
        {CheckLunID("32768"), -32768},
        {CheckHexNumber(""), -1},
        {hexToDec("1 F"), 31},
        {hexToDec("1G"), 0},
        {hexToDec2(" -1z"), 0xFFFFFFFF},
        {HexToLong("G1"), 0},
        {HexToULong64("0x1F"), 0},
        {HexToULong("aB-"), 0xAB},
        {HexToULong(" 1"), 0},
        {TrimHexString("0x1F"), 31},
        {TrimHexString("0X1F"), 0},
        {TrimHexString("17"), 17},
        {bin2dec("101"), 5},
        {bin2dec("12"), -1},
    };
    for (const auto& pair : cases) EXPECT_EQ(pair.first, pair.second) << "case " << &pair - cases;

    std::string version = "2.01.04";
    // The result is the sum of the parts, 2 + 1 + 4 = 7. A sum of zero also rewrites the caller's
    // text to N/A.
    EXPECT_EQ(getVersion(version), 7);
    EXPECT_EQ(getVersion(version = "0.00"), 0);
    EXPECT_EQ(version, "N/A");
    // In IEEE 754 these bits are a negative NaN; the function gives the lowest finite float for
    // them.
    EXPECT_EQ(intBitsToFloat(static_cast<int32_t>(0xFFC00000)), -3.4028235e38F);
}

TEST(Numbers, WithoutMemoryGiveTheirDocumentedValues) {
    // The zeros make both texts too long for the buffer inside a std::string, so copying them
    // needs the heap.
    const std::string hexText = "0x0000000000000000000000001F";
    const std::string decimalText = "00000000000000000000000000017";
    std::string version = "1.2.3";
    uint32_t hex = 0;
    uint32_t decimal = 0;
    int32_t sum = -1;
    {
        // Requests above 16 bytes fail while this object lives. The results are kept in variables
        // and compared after the block, where the checks can allocate again.
        const harness::AllocationFailures failures([](size_t size) { return size > 16; });
        EXPECT_NO_THROW(hex = TrimHexString(hexText));
        EXPECT_NO_THROW(decimal = TrimHexString(decimalText));
        EXPECT_NO_THROW(sum = getVersion(version));
    }
    EXPECT_EQ(hex, 0xFFFFFFFFU);
    EXPECT_EQ(decimal, 0xFFFFFFFFU);
    // With memory the sum would be 1 + 2 + 3 = 6; without it the result is 0, and the text must
    // not turn into N/A.
    EXPECT_EQ(sum, 0);
    EXPECT_EQ(version, "1.2.3");
    EXPECT_EQ(TrimHexString(hexText), 31U) << "with memory, the same texts";
    EXPECT_EQ(TrimHexString(decimalText), 17U);

    // Only the copy needs memory: once it is made, a decimal text is read without another.
    static size_t copies = 0;
    {
        // Only requests large enough for the whole text and its terminator are counted, because &&
        // stops before the counter for smaller ones. The first of them succeeds and a second would
        // fail.
        const harness::AllocationFailures secondCopy(
            [](size_t size) { return size >= sizeof "00000000000000000000000000017" && ++copies > 1; });
        decimal = TrimHexString(decimalText);
    }
    EXPECT_EQ(decimal, 17U);
}

TEST(Numbers, PatternsStayInsideTheirBuffer) {
    uint8_t pattern[3] = {};
    EXPECT_EQ(FillDataPattern("aa-0B-0c", pattern), 0);
    EXPECT_THAT(pattern, ElementsAre(0xAA, 0x0B, 0x0C));
    // Three digits end in half a byte, and the eight digits below make four bytes for a buffer of
    // three; both are refused.
    EXPECT_EQ(FillDataPattern("123", pattern), -1);
    EXPECT_EQ(FillDataPattern("01020304", pattern), -1);

    char digits[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(ValidateHexInput("12345", digits), 135);
    EXPECT_EQ(ValidateHexInput("1f", digits), 0);
    // The rest of the buffer is cleared, so none of the earlier x characters remain behind a
    // shorter input.
    EXPECT_THAT(digits, ElementsAre('1', 'f', 0, 0));
}

TEST(Strings, KeepTheirQuirks) {
    std::string list = "a, b, ";
    std::string commas = ",,,";
    std::string padded = " \ta b\t ";
    Trim(padded);
    char buffer[5] = "abc";
    // Five bytes hold four characters and the terminator, so only the d of the second text still
    // fits.
    StrSafeCat(buffer, "def");
    // TrimBuf removes the commas wherever they stand, while RTrimBuf leaves one of three. Asking
    // `right` for 4 of 3 characters gives an empty text, not the whole one. int2hex with a size of
    // 4 keeps the three leading digits, so 0xABCDE becomes ABC.
    const std::pair<std::string, std::string> cases[] = {
        {CleanStr("  a b\x01\x80"), " a b"},
        {CleanStr3("v8.07-k"), "8.07"},
        {CleanDeviceStr("/dev/a_b (1)"), "/dev/ab(1)"},
        {StripEndWhiteSpace(" ab c "), "bc"},
        {StripEndWhiteSpace(StripEndWhiteSpace("FCEC 2")), "FCEC2-2312"},
        {TrimBuf(list, ','), "a b "},
        {RTrimBuf(commas, ','), ","},
        {padded, "a b"},
        {buffer, "abcd"},
        {*right("abc", 2), "bc"},
        {*right("abc", 4), ""},
        {*mid("abc", 2, 2), ""},
        {left("abc", 1025).value_or("none"), "none"},
        {strnistr("The Model", "mOD", false), "Model"},
        {DecToHex(0x1234) + DecToHex(-1), "3400"},
        {itoa(26, 16), "1a"},
        {int2hex(0xABCDE, 4), "ABC"},
    };
    for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
    // The results are codes, not an order: 0 for equal without regard to case, -1 for different
    // texts or a null, -2 for two empty texts, -3 for an empty second text and -4 where the second
    // is longer. They cannot be used for sorting.
    EXPECT_THAT((std::array{striscmp("aB", "Ab"), striscmp("a", "b"), striscmp("", ""), striscmp("a", ""),
                            striscmp("a", "ab"), striscmp(nullptr, "a")}),
                ElementsAre(0, -1, -2, -3, -4, -1));
}

TEST(Checksums, MakeABlockSumToZero) {
    uint8_t words[16] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 9, 9, 9, 9};
    // The block is three little-endian words, 1 + 2 + 3 = 6, and its checksum is the negated sum,
    // 0xFFFFFFFA. The four bytes behind the block are the checksum field.
    EXPECT_EQ(ComputeChecksum32(words, 12, false), 0xFFFFFFFA);
    EXPECT_EQ(VerifyChecksum32(words, 12), 6U) << "the field is cleared even without an update";
    ComputeChecksum32(words, 12, true);
    // A length of 13 is no multiple of four: the result is 0, and the check below shows that the
    // stored checksum still holds.
    EXPECT_EQ(ComputeChecksum32(words, 13, true), 0U);
    EXPECT_EQ(VerifyChecksum32(words, 12), 0U);

    uint8_t halves[] = {1, 0, 2, 0};
    // The length is in bytes, so the block is the single half-word 1, and its negation 0xFFFF
    // replaces the 2 behind it.
    ComputeChecksum16(halves, 2, true);
    EXPECT_THAT(halves, ElementsAre(1, 0, 0xFF, 0xFF));
    uint8_t bytes[] = {0x10, 0x20, 0x77, 0x55};
    // 0x10 + 0x20 = 0x30, and 0xD0 brings the sum to 0x100, which is zero in a byte. The 0x55 lies
    // behind the field and stays.
    ComputeChecksum8(bytes, 2, true);
    EXPECT_THAT(bytes, ElementsAre(0x10, 0x20, 0xD0, 0x55));
}

TEST(Bits, AtTheirLimits) {
    // The second argument of ReverseBits is the highest bit, not a count: 10 is 1010 in bits 3 to
    // 0 and turns into 0101, which is 5. swapData exchanges the two low bytes and drops the upper
    // half, so 0x12345678 gives 0x7856.
    EXPECT_THAT((std::array{findbit(0x8000, 15, true), findbit(0x100, 8, false), ReverseBits(10, 3), ReverseBits(0, 31),
                            ReverseBits(10, -1), swapData(0x12345678), GetMSB(0x80000000), GetMSB(0), Sign(-7)}),
                ElementsAre(1, -1, 5, -1, 10, 0x7856, 31, 0, -1));
}

TEST(IpAddress, Ipv6Texts) {
    // A single colon in front of eight groups is accepted, and a prefix length such as /64 is
    // checked but left out of the address.
    const std::pair<const char*, const char*> valid[] = {
        {":::", "00000000000000000000000000000000"},
        {"fe80::1/64", "FE800000000000000000000000000001"},
        {":1:2:3:4:5:6:7:8", "00010002000300040005000600070008"},
        {"1:2:3:4:5:6:7:8/64", "00010002000300040005000600070008"},
        {"::ffff:1.2.3.4", "00000000000000000000FFFF01020304"},
        {"::1.2.3.255", "000000000000000000000000010203FF"},
        {"1:2:3:4:5:6:1.2.3.4", "00010002000300040005000601020304"},
    };
    const std::pair<const char*, int> refused[] = {
        {"", 1},
        {"fe80::1/zz", 2},
        {":", 5},
        {"1.2.3.4", 15},
        {"1:2:3:4:5:6:7", 15},
        {"1::2::3", 6},
        {"::1.2", 7},
        {"1.2.3.4::1", 8},
        {"::1.2.3./64", 8},
        {"12345::1", 101},
        {"::1.2.3.a", 101},
        {"::1.2.3.256", 102},
        {"1:2:3:4:1.2.3.4", 15},
        {"1:2:3:4:5:6:7::8:9", 4},
        {"::1:2:3:4:5:6:7:8:9", 4},
        {"1:2:3:4:5:6:7/8:9", 15},
        {"1:2/::", 15},
        {"1.2.3.4:5:6:7:8:9:10", 4},
    };
    uint8_t address[16];
    int32_t code = 0;
    for (const auto& [text, bytes] : valid) {
        EXPECT_TRUE(ipv6addr_IsIPv6Address(text, code, address)) << text << ": " << Ipv6ErrorMessage();
        EXPECT_EQ(support::HexText(address), bytes);
    }
    for (const auto& [text, expected] : refused) {
        EXPECT_FALSE(ipv6addr_IsIPv6Address(text, code, address)) << text;
        EXPECT_EQ(code, expected) << text;
    }
    // The dotted part comes first here, so its four numbers count one by one: 4 + 6 = 10.
    EXPECT_FALSE(ipv6addr_IsIPv6Address("1.2.3.4:5:6:7:8:9:10", code, address));
    EXPECT_EQ(Ipv6ErrorMessage(), "Suspected number 10 of tokens of IPv6 address string; expecting 0-9")
        << "only a dotted tail counts as two";
}

TEST(IpAddress, TheProtocolChoosesTheParser) {
    // Type 1 is IPv4, 2 is IPv6 and 0 is a refusal. Protocol 0 accepts either form, while 4 and 6
    // insist on their own. The two long rows mark the limit of the sixteen-byte buffer: sixteen
    // numbers pass and seventeen do not.
    const struct {
        const char* text;
        uint32_t protocol, type;
    } cases[] = {{"001.2.3.4", 0, 1},
                 {"1.2.3.4", 6, 0},
                 {"::1", 0, 2},
                 {"::1", 4, 0},
                 {"256.1.1.1", 4, 0},
                 {"1.2.3.4.", 4, 0},
                 {"+1.2.3.4", 4, 0},
                 {nullptr, 0, 0},
                 {"1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1", 4, 1},
                 {"1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1", 4, 0}};
    for (const auto& [text, protocol, expected] : cases) {
        uint8_t address[16];
        // A start value outside 0 to 2 shows that a refusal also writes the type.
        uint32_t type = 9;
        EXPECT_EQ(cnaIPaddStrToUintWithProtType(text, address, protocol, type), expected == 0 ? 1 : 0) << text;
        EXPECT_EQ(type, expected) << text;
    }
}

TEST(IpAddress, NumbersAndDots) {
    // The last number fills the bytes that remain: in 1.2.65535 it covers two, giving 01 02 FF FF.
    // A leading zero means octal, so 010 is 8. A lone 4294967306 wraps to 10, whereas an oversized
    // number after a dot gives 583.
    const std::pair<const char*, uint32_t> cases[] = {
        {"0x7f.1", htonl(0x7F000001)},
        {"010.0.0.1", htonl(0x08000001)},
        {"4294967306", htonl(10)},
        {"1.2.3.4 more", htonl(0x01020304)},
        {"1.2.65535", htonl(0x0102FFFF)},
        {"", 0},
        {"1.2.3.256", 583},
        {"1.2.3.4.5", 583},
        {"1.4294967297", 583},
        {"1a", 583},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(parse_inetaddr(text), value) << text;
    EXPECT_THAT((std::array{validate_ip("1.2.3"), validate_ip("1.2.3.4"), validate_ip("1.2"), validate_ip("1.2.3.a")}),
                ElementsAre(0, 0, 583, 583));
}

}  // namespace
}  // namespace mgapi
