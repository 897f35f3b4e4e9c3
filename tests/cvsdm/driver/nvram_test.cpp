#include "cvsdm/driver/nvram.hpp"

#include <bit>

#include "support/checksum.hpp"
#include "tests/cvsdm/driver/scripted_driver.hpp"

namespace cvsdm {
namespace {

using namespace std::literals;
using Nvram = ScriptedDriver;

TEST(NvramParameters, ChangeOnlyTheirOwnBits) {
    // Number, word offset, the word after writing 0 into all ones.
    const std::array<uint32_t, 3> cases[] = {
        {57, 0x34, 0xFFFF1FFF},   {31, 0x18, 0x00FFFFFF},  {126, 0x1F8, 0x0000FFFF}, {129, 0x1FC, 0},
        {134, 0x194, 0xFFC3FFFF}, {141, 0xB4, 0xFFFF00FF}, {2, 0, 0xFFFFFFFF},       {91, 0, 0xFFFFFFFF},
    };
    for (const auto& [number, offset, word] : cases) {
        Bytes image(512, 0xFF), expected = image;
        OutBytes(expected).write(offset, le32(word));
        EXPECT_EQ(cvfcapi_get_nvram_param(image, number), word == ~0U ? 0 : ~word >> std::countr_one(word)) << number;
        EXPECT_EQ(cvfcapi_set_nvram_param(image, number, 0), 0U);
        EXPECT_EQ(image, expected) << number;
    }

    Bytes image(512);
    cvfcapi_set_nvram_param(image, 57, 0xFA);
    EXPECT_EQ(InBytes(image).read<le32>(0x34), 0x4000U);
    cvfcapi_set_nvram_param(image, 0, 0x20004348);
    EXPECT_EQ(cvfcapi_get_nvram_param(image, 0), 0x4348U);
    EXPECT_EQ(cvfcapi_set_nvram_param(image, 142, 1), 6U);
    EXPECT_EQ(cvfcapi_set_nvram_param(OutBytes(image).first(511), 129, 1), 6U);
}

TEST(VpdFields, AreCutToTheBufferAndNeverBlank) {
    const auto vpd =
        "\x82\5\0Alpha\x90\0\0SN\3 \t PN\4ab\0c"
        "EC\xFFxyz"sv;
    const std::tuple<std::string_view, size_t, std::string_view> cases[] = {
        {"\x82", 6, "Alpha\0"sv}, {"\x82", 3, "Alp"}, {"PN", 4, "ab\0\0"sv}, {"SN", 4, ""},
        {"EC", 4, "xyz\0"sv},     {"MN", 4, ""},      {"", 4, ""},
    };
    for (const auto& [tag, room, expected] : cases) {
        std::string field(room, '?');
        EXPECT_EQ(cvfcapi_get_field_from_vpd(support::TextBytes(vpd), tag, field), expected.empty() ? 1U : 0U) << tag;
        EXPECT_EQ(field, expected.empty() ? std::string(room, '\0') : expected);
    }
}

// A stated length that runs past the 512-byte image still gives the bytes that lie inside it, and never one beyond.
TEST(VpdFields, ThatRunPastTheImageAreCutAtItsEnd) {
    Bytes identifier(512, 'i');
    OutBytes(identifier).writeBytes(0, support::TextBytes("\x82\0\3Product"sv));
    Bytes keyword(1024, 'x');
    OutBytes(keyword).writeBytes(0, support::TextBytes("\x90\0\0ZZ\xF0"sv));
    OutBytes(keyword).writeBytes(246, support::TextBytes("YY\xFB"sv));
    OutBytes(keyword).writeBytes(500, support::TextBytes("SN\x14"
                                                         "ABCDEFGHI"sv));
    const std::tuple<const Bytes*, std::string_view, size_t, std::string> cases[] = {
        {&identifier, "\x82", 3, "Pro"},
        {&identifier, "\x82", 600, "Product" + std::string(502, 'i') + std::string(91, '\0')},
        {&keyword, "SN", 4, "ABCD"},
        {&keyword, "SN", 20, "ABCDEFGHI" + std::string(11, '\0')},
    };
    for (const auto& [image, tag, room, expected] : cases) {
        std::string field(room, '?');
        EXPECT_EQ(cvfcapi_get_field_from_vpd(*image, tag, field), 0U) << tag << room;
        EXPECT_EQ(field, expected) << tag << room;
    }
}

// Only an offset that reaches the image's end is reported as such, with that offset.
TEST_F(Nvram, AVpdWalkThatReachesTheEndSaysWhere) {
    Bytes image(512, 'x');
    OutBytes(image).writeBytes(0, support::TextBytes("\x90\0\0ZZ\xFF"sv));
    OutBytes(image).writeBytes(261, support::TextBytes("YY\xF8"sv));
    std::string field(4, '?');
    EXPECT_THAT(TraceOf("4", [&] { EXPECT_EQ(cvfcapi_get_field_from_vpd(image, "SN", field), 1U); }),
                testing::HasSubstr("cvfcapi_get_field_from_vpd: exceeding vpd buf size. bidx=512\n"));
    image[263] = 0xFF;
    EXPECT_THAT(TraceOf("4", [&] { EXPECT_EQ(cvfcapi_get_field_from_vpd(image, "SN", field), 1U); }),
                testing::HasSubstr(": exceeding vpd buf size. bidx=519\n"));
    image[261] = 0x78;
    EXPECT_THAT(TraceOf("4", [&] { EXPECT_EQ(cvfcapi_get_field_from_vpd(image, "SN", field), 1U); }),
                testing::Not(testing::HasSubstr("exceeding")));
}

TEST_F(Nvram, AVpdWriteOfABadSizeIsTracedWithTheSize) {
    const cv_priv_db& port = loadChip(0x2532);
    const Bytes big(513);
    for (const auto& written :
         {std::pair{InBytes(big), "): Inavlid bufsize=.201h\n"}, {InBytes{}, "): Inavlid bufsize=.0\n"}}) {
        EXPECT_THAT(TraceOf("4", [&] { EXPECT_EQ(cvfcapi_set_vpd(port, written.first), 6U); }),
                    testing::HasSubstr(written.second));
    }
    EXPECT_TRUE(callsOf(Callback::WriteVpd).empty());
}

TEST_F(Nvram, SizesAndChipsAreCheckedBeforeTheDriverIsAsked) {
    Bytes buffer(4097);
    uint32_t length = 0;
    EXPECT_EQ(cvfcapi_get_vpd(load(), buffer, length), 27U);

    const cv_priv_db& port = loadChip(0x2532);
    EXPECT_EQ(cvfcapi_get_nvram(port, buffer), 1U);
    EXPECT_EQ(cvfcapi_set_nvram(port, {}), 6U);
    EXPECT_EQ(cvfcapi_set_vpd(port, InBytes(buffer).first(513)), 6U);
    EXPECT_TRUE(callsOf(Callback::ReadNvram).empty());

    buffer.assign(4096, 7);
    Bytes stored;
    on<Callback::WriteNvram>([&](auto& r) {
        r.status = r.data.len == 4096U && r.data.data.back() == 7 ? 0 : 6;
        stored.assign(r.data.data.begin(), r.data.data.begin() + r.data.len);
    });
    on<Callback::ReadNvram>([&](auto& r) { support::CopyBytes(r.data.data, stored); });
    EXPECT_EQ(cvfcapi_set_nvram(port, buffer), 0U);
    breakChannel(Callback::WriteNvram);
    EXPECT_EQ(cvfcapi_set_nvram(port, buffer), 1U);
}

// What the driver keeps is read back, its check word too, which the driver may set so that the words sum to 0.
TEST_F(Nvram, AWriteThatReadsBackDifferentIsMadeOnceMoreThenFails) {
    const cv_priv_db& port = loadChip(0x2532);
    constexpr size_t kCheckWord = 508;
    Bytes stored;
    size_t spoiledByte = 0;
    int spoiled = 0;
    on<Callback::WriteNvram>([&](auto& r) {
        stored.assign(r.data.data.begin(), r.data.data.begin() + r.data.len);
        support::SealSum32(stored, kCheckWord);
        if (spoiled-- > 0) stored[spoiledByte] ^= 0xFF;
    });
    on<Callback::ReadNvram>([&](auto& r) { support::CopyBytes(r.data.data, stored); });
    const Bytes image(512, 3);  // its check word is not the driver's
    const struct {
        size_t byte;
        int spoiled;
        DriverStatus status;
    } cases[] = {
        {0, 0, kDriverOk},
        {0, 1, kDriverOk},
        {0, 2, kDriverDataCompareFailed},
        {kCheckWord + 1, 1, kDriverOk},
        {kCheckWord + 1, 2, kDriverDataCompareFailed},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(testing::Message() << "byte " << each.byte << " spoiled " << each.spoiled << " times");
        const size_t before = callsOf(Callback::WriteNvram).size();
        spoiledByte = each.byte;
        spoiled = each.spoiled;
        EXPECT_EQ(cvfcapi_set_nvram(port, image), each.status);
        EXPECT_EQ(callsOf(Callback::WriteNvram).size() - before, static_cast<size_t>(std::min(each.spoiled + 1, 2)))
            << "one more try, and no more";
    }

    Bytes vpd;
    on<Callback::WriteVpd>([&](auto& r) {
        vpd.assign(r.data.data.begin(), r.data.data.begin() + r.data.len);
        if (spoiled-- > 0) vpd.back() ^= 0xFF;
    });
    on<Callback::ReadVpd>([&](auto& r) { r.data.len = support::CopyBytes(r.data.data, vpd); });
    spoiled = 2;
    EXPECT_EQ(cvfcapi_set_vpd(port, Bytes(512, 4)), kDriverDataCompareFailed) << "the whole VPD counts";
    spoiled = 0;
    EXPECT_EQ(cvfcapi_set_vpd(port, Bytes(512, 4)), 0U);
}

// An update writes its versions into the VPD: a refused write of it is made once more. An NVRAM write is not, and
// its failure is reported as it comes.
TEST_F(Nvram, ARefusedVpdWriteIsMadeOnceMoreAndAnNvramWriteIsNot) {
    const cv_priv_db& port = loadChip(0x2532);
    Bytes vpd;
    int refusals = 0;
    on<Callback::WriteVpd>([&](auto& r) {
        r.status = refusals-- > 0 ? kDriverFailed : kDriverOk;
        if (r.status == kDriverOk) vpd.assign(r.data.data.begin(), r.data.data.begin() + r.data.len);
    });
    on<Callback::ReadVpd>([&](auto& r) { r.data.len = support::CopyBytes(r.data.data, vpd); });
    for (const auto& [refused, status] : {std::pair{1, kDriverOk}, {2, kDriverFailed}}) {
        SCOPED_TRACE(testing::Message() << "refused " << refused << " times");
        forgetCalls();
        refusals = refused;
        EXPECT_EQ(cvfcapi_set_vpd(port, Bytes(512, static_cast<uint8_t>(refused))), status);
        EXPECT_EQ(callsOf(Callback::WriteVpd).size(), 2U);
    }
    EXPECT_EQ(vpd, Bytes(512, 1));

    forgetCalls();
    setStatus(Callback::WriteNvram, kDriverFailed);
    EXPECT_EQ(cvfcapi_set_nvram(port, Bytes(512, 5)), kDriverFailed);
    EXPECT_EQ(callsOf(Callback::WriteNvram).size(), 1U);
}

}  // namespace
}  // namespace cvsdm
