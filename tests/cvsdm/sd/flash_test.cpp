// Flash regions, the online update, NVRAM and VPD.
#include <unistd.h>

#include "support/checksum.hpp"
#include "support/clock.hpp"
#include "support/text.hpp"
#include "tests/cvsdm/api_testing.hpp"

namespace api_testing {
namespace {

using harness::ReadRegion;
using support::TextBytes;
using testing::ElementsAre;
using testing::IsEmpty;

std::vector<int> ResetSubCodes() {
    std::vector<int> codes;
    for (const Bytes& request : harness::Requests(Callback::ResetFw)) codes.push_back(request[8]);
    return codes;
}

SD_UINT32 Write(int device, SD_UINT16 disableReset, const Bytes& data, SD_UINT32 region) {
    harness::ResetCallCounts();
    return SDUpdateOptionRomEx2(device, disableReset, data.data(), data.size(), region);
}

TEST(SdFlash, ListsAndReadsRegions) {
    const int device = OpenChip(0x2432);
    struct {
        SDM_OPT_ROM_LAYOUT layout;
        SDM_OPT_ROM_REGION more[6];
    } table{};
    EXPECT_EQ(SDGetOptionRomLayout(device, 0, &table.layout), 0x20000072U);
    ASSERT_EQ(table.layout.NoOfRegions, 7U);
    ASSERT_EQ(SDGetOptionRomLayout(device, 0, &table.layout), 0U);
    EXPECT_EQ(std::tuple(table.layout.Size, table.more[5].Region, table.more[5].Size), std::tuple(112U, 1U, 0x80000U));

    Bytes data(0x40001, kUntouched);
    EXPECT_EQ(SDGetOptionRomEx(device, 0, data.data(), data.size(), 0x99), 0x20000073U);
    EXPECT_EQ(SDGetOptionRomEx(device, 0, data.data(), 0x3FFFF, 7), 0x20000072U);
    ASSERT_EQ(SDGetOptionRomEx(device, 0, data.data(), data.size(), 7), 0U);
    EXPECT_EQ(Slice(data, 0, 0x40000), ReadRegion(0, 7));
    EXPECT_EQ(data.back(), kUntouched);
    AnswerStatus(Callback::ReadFlash, 2);
    EXPECT_EQ(SDGetOptionRomEx(device, 0, data.data(), data.size(), 7), 0x20000075U);
}

TEST(SdFlash, WritesARegionThenResetsOrRefreshesVersions) {
    const int device = OpenChip(0x2281);
    const Bytes data(100, 0x5A);
    EXPECT_EQ(Write(device, 0, data, 0x999), 0x20000075U);
    EXPECT_EQ(Write(device, 0, Bytes(0x40001), 1), 0x20000084U);
    EXPECT_EQ(CallCount(Callback::WriteFlash), 0U);

    ASSERT_EQ(Write(device, 0, data, 1), 0U);
    EXPECT_EQ(Slice(ReadRegion(0, 1), 0, 100), data);
    EXPECT_THAT(ResetSubCodes(), ElementsAre(1, 1));
    ASSERT_EQ(Write(device, 1, data, 9), 0U);
    EXPECT_THAT(ResetSubCodes(), ElementsAre(4, 4));
    ASSERT_EQ(Write(device, 1, data, 19), 0U);
    EXPECT_THAT(ResetSubCodes(), IsEmpty());

    AnswerStatus(Callback::WriteFlash, 39);
    EXPECT_EQ(Write(device, 0, data, 1), 0x20000113U);
    EXPECT_THAT(ResetSubCodes(), IsEmpty());
    ASSERT_EQ(Write(OpenChip(0x2532), 0, data, 1), 0U);
    EXPECT_THAT(ResetSubCodes(), IsEmpty());
}

TEST(SdFlash, BuildsOneCopyOfThePortAreasFromTheOther) {
    const int device = OpenChip(0x2281);
    harness::WriteRegion(0, 271, TextBytes("only in the second copy"));
    const Bytes partner = ReadRegion(0, 274);
    const Bytes data(512, 0x5A);
    EXPECT_EQ(Write(device, 0, Bytes(511), 214), 0x20000073U);
    ASSERT_EQ(Write(device, 0, data, 214), 0U);
    EXPECT_EQ(ReadRegion(0, 214), data);
    EXPECT_EQ(ReadRegion(0, 23), ReadRegion(0, 271));
    EXPECT_EQ(ReadRegion(0, 274), partner);
    EXPECT_THAT(ResetSubCodes(), IsEmpty());
    AnswerStatus(Callback::ReadFlash, 11);
    EXPECT_EQ(Write(device, 0, data, 274), 11U);
}

TEST(SdOnlineUpdate, NeedsTheTokenAndMatchingAttributes) {
    const int device = OpenChip(0x2281);
    const Bytes firmware = ReadRegion(0, 1);
    SD_UINT64 capabilities = 0x1;
    ASSERT_EQ(SDGetFlashUpdateCapabilities(device, 0, &capabilities), 0U);
    EXPECT_EQ(capabilities, 0x5U);
    EXPECT_EQ(Write(device, 0, firmware, 1), 0x200000C2U);
    EXPECT_EQ(Write(device, 0, ReadRegion(0, 20), 20), 0U);

    SD_INT32 token = 0;
    ASSERT_EQ(SDStartFlashUpdate(device, 0, &token), 0U);
    EXPECT_EQ(token, getpid());
    EXPECT_EQ(SDStartFlashUpdate(device, 0, &token), 0x200000C0U);
    ASSERT_EQ(Write(device, 0, firmware, 1), 0U);
    EXPECT_EQ(SDOnlineActivateFlashUpdate(device, 0), 0x20000100U);
    EXPECT_THAT(ResetSubCodes(), IsEmpty());

    ASSERT_EQ(SDSendFlashUpdateFWAttributes(device, 0, 0x10000D0D5, 20), 0U);
    ASSERT_EQ(SDOnlineActivateFlashUpdate(device, 0), 0U);
    EXPECT_EQ(LastRequest(Callback::FlashUpdateCaps, 8, 13), (Bytes{2, 0, 0, 0, 0xD5, 0xD0, 0, 0, 1, 0, 0, 0, 20}));
    EXPECT_THAT(ResetSubCodes(), ElementsAre(1, 1));

    EXPECT_EQ(SDEndFlashUpdate(device, 0, token + 1), 0x20000075U);
    EXPECT_EQ(SDEndFlashUpdate(device, 0, token), 0U);
    EXPECT_EQ(Write(device, 0, firmware, 1), 0U);
    ASSERT_EQ(SDStartFlashUpdate(device, 0, &token), 0U);
    support::Sleep(std::chrono::seconds(902));
    EXPECT_EQ(SDEndFlashUpdate(device, 0, token), 0x200000C1U);
}

constexpr size_t kBiosSize = 2048;
constexpr size_t kMarker = 0x100;

/// An x86 image of version 5.07 whose subsystem id and settings consist of `fill`.
Bytes Bios(uint8_t fill, size_t marker = kMarker, size_t size = kBiosSize) {
    Bytes image(size);
    const MutableByteView view(image);
    view.writeBytes(0, Bytes{0x55, 0xAA, kBiosSize / 512});
    view.writeBytes(24, Bytes{0x40, 0, 0, 0, 'S', 'V', 'I', 'D', fill, fill});
    view.writeBytes(0x40, TextBytes("PCIR"));
    view.writeBytes(0x40 + 16, Bytes{kBiosSize / 512, 0, 7, 5, 0, 0x80});
    view.writeBytes(marker, Bytes(514, fill));
    view.writeBytes(marker, TextBytes("MEHCP "));
    return image;
}

Bytes WriteBootCode(int device, Bytes image) {
    harness::WriteRegion(0, 7, Bios(0x11));
    EXPECT_EQ(SDUpdateOptionRomEx(device, 1, image.data(), image.size(), 7), 0U);
    return Slice(ReadRegion(0, 7), 0, image.size());
}

TEST(SdBootCode, KeepsTheBiosSettingsAndNotesTheVersionInTheVpd) {
    const Bytes written = WriteBootCode(OpenChip(0x2031), Bios(0x22, 0x200));
    EXPECT_EQ(Slice(written, 0, kBiosSize - 1), Slice(Bios(0x11, 0x200), 0, kBiosSize - 1));
    EXPECT_EQ(support::Sum8(written), 0);
    EXPECT_THAT(std::string(ByteView(ReadRegion(0, 22)).chars()), testing::HasSubstr(" 5.07"));
    EXPECT_THAT(ResetSubCodes(), ElementsAre(4, 4));
}

TEST(SdBootCode, TrustsNoLengthOfTheCallersImage) {
    const int device = OpenChip(0x2031);
    const Bytes settingsPastTheEnd = Bios(0x11 + 1, kBiosSize - 100, 2 * kBiosSize);
    EXPECT_EQ(Slice(WriteBootCode(device, settingsPastTheEnd), kBiosSize), Slice(settingsPastTheEnd, kBiosSize));
    for (const auto& [offset, length] : {std::pair{2, 0}, {2, 5}, {0x50, 0}, {0x50, 5}}) {
        Bytes image = Bios(0x22);
        image[offset] = length;
        EXPECT_EQ(WriteBootCode(device, image), image) << offset << " " << length;
    }
}

TEST(SdBootCode, PutsNoChecksumIntoTheNextImage) {
    Bytes chain = Bios(0x22, kMarker, 2 * kBiosSize);
    chain[2] += 1;
    chain[0x40 + 21] = 0;
    MutableByteView(chain).writeBytes(kBiosSize, Bios(0x33));
    EXPECT_EQ(WriteBootCode(OpenChip(0x2031), chain), chain);
}

TEST(SdBootCode, NotesTheVersionInTheFruOfTheOneBladeThatHasIt) {
    WriteBootCode(OpenChip(0x2532), Bios(0x22));
    EXPECT_EQ(CallCount(Callback::I2c), 0U);

    const int device = OpenChip(0x2532, 0, {{"/adapters/0/subsystem_id", "0x0175"}});
    Bytes image = WriteBootCode(device, Bios(0x22));
    EXPECT_EQ(CallCount(Callback::I2c), 1U) << "only firmware pulses the status register";
    EXPECT_EQ(LastRequest(Callback::I2c, 12, 8), (Bytes{0xA0, 0, 0x72, 0x04, 0, 0x20, 36, 0}));
    EXPECT_EQ(LastRequest(Callback::I2c, 20, 25), Slice(TextBytes("V:5.07,D:00000000,A:Y,T:B")));
    AnswerStatus(Callback::I2c, 11);
    EXPECT_EQ(SDUpdateOptionRomEx(device, 1, image.data(), image.size(), 7), 0x2000006FU);
}

TEST(SdFlash, BothWritersRereadTheConvergedVersionsUnlessTheResetIsDisabled) {
    const int device = OpenChip(0x8001);
    const auto flashMpiVersion = [&] {
        Bytes list(8 + 7 * 24);
        SD_UINT32 size = list.size();
        EXPECT_EQ(SDGetCnaPortData(device, 0, 3, list.data(), &size), 0U);
        return Slice(list, 8 + 2 * 24 + 8, 3);
    };
    const Bytes before = flashMpiVersion();
    Bytes mpi = ReadRegion(0, 64);
    MutableByteView(mpi).writeBytes(17, Bytes{9, 8, 7});
    ASSERT_EQ(Write(device, 1, mpi, 64), 0U);
    EXPECT_EQ(flashMpiVersion(), before);
    ASSERT_EQ(Write(device, 0, mpi, 64), 0U);
    EXPECT_EQ(flashMpiVersion(), (Bytes{9, 8, 7}));
    mpi[19] = 6;
    ASSERT_EQ(SDUpdateOptionRomEx(device, 0, mpi.data(), mpi.size(), 64), 0U);
    EXPECT_EQ(flashMpiVersion(), (Bytes{9, 8, 6}));
}

TEST(SdBootCode, IsMirroredOn8GbChipsAndRefusedForOtherRegions) {
    const int device = OpenChip(0x2532);
    Bytes image = WriteBootCode(device, Bios(0x22));
    EXPECT_EQ(harness::ReadFlash(0, 0x40000, kBiosSize), image);
    EXPECT_EQ(SDUpdateOptionRomEx(device, 0, image.data(), 16, 0x87), 0x20000064U);
    EXPECT_EQ(SDUpdateOptionRomEx(device, 0, image.data(), 16, 0x99), 0x20000075U);
    EXPECT_EQ(SDUpdateOptionRomEx(device, 0, image.data(), 0x40001, 7), 0x20000084U);
    AnswerStatus(Callback::WriteVpd, 1);
    EXPECT_EQ(SDUpdateOptionRomEx(device, 0, image.data(), image.size(), 7), 0x20000106U);
}

TEST(SdNvram, EachChipAndFunctionHasItsRegions) {
    struct Case {
        uint16_t chip, function, nvram, vpd, written;
        size_t vpdSize = 512;
    };
    for (const Case& c : {Case{0x2281, 2, 213, 212, 273},
                          {0x2261, 3, 215, 214, 215},
                          {0x2031, 3, 23, 22, 23},
                          {0x8001, 2, 21, 20, 21},
                          {0x8021, 7, 23, 129, 23, 1024},
                          {0x8031, 7, 172, 129, 172, 1024}}) {
        SCOPED_TRACE(c.chip);
        const int device = OpenChip(c.chip, 1, {{"/adapters/0/ports/1/function", std::to_string(c.function)}});
        harness::WriteRegion(0, c.nvram, TextBytes("this NVRAM"), 64);
        harness::WriteRegion(0, c.vpd, TextBytes("this VPD"), 400);
        Bytes data(4096, kUntouched);
        SD_UINT32 size = data.size();
        ASSERT_EQ(SDGetNVRam(device, 0, 1, data.data(), size), 0U);
        EXPECT_EQ(Slice(data, 0, 512), ReadRegion(0, c.nvram));
        EXPECT_EQ(data[512], kUntouched);
        ASSERT_EQ(SDGetVpd(device, 0, data.data(), &size), 0U);
        EXPECT_EQ(Slice(data, 0, c.vpdSize), ReadRegion(0, c.vpd));
        EXPECT_EQ(std::pair(data[c.vpdSize], size), std::pair(kUntouched, 4096U));

        Bytes image(512, 0x33);
        ASSERT_EQ(SDUpdateNVRam(device, 1, 3, image.data(), 512), 0U);
        EXPECT_EQ(ReadRegion(0, c.written), image);
        EXPECT_EQ(Slice(image, 0, 508), Bytes(508, 0x33));
        EXPECT_EQ(support::Sum32(image), 0U);
        EXPECT_THAT(ResetSubCodes(), IsEmpty());
        EXPECT_EQ(SDUpdateVpd(device, 0, data.data(), &size), 0x20000066U);
    }
}

TEST(SdNvram, FollowsTheActiveCopy) {
    const int device = OpenChip(0x2281);
    constexpr size_t kActiveVpdNvram = 10;
    harness::WriteRegion(0, 269, TextBytes("second"), 64);
    AnswerWith(Callback::ActiveRegions, kActiveVpdNvram, uint8_t{2});
    Bytes image(512);
    ASSERT_EQ(SDGetNVRam(device, 0, 1, image.data(), 512), 0U);
    EXPECT_EQ(image, ReadRegion(0, 269));
    ASSERT_EQ(SDUpdateNVRam(device, 0, 3, image.data(), 512), 0U);
    EXPECT_EQ(image, ReadRegion(0, 21));
    EXPECT_THAT(ResetSubCodes(), ElementsAre(1));

    AnswerWith(Callback::ActiveRegions, kActiveVpdNvram, uint8_t{0});
    EXPECT_EQ(SDUpdateNVRam(device, 0, 3, image.data(), 512), 0x20000104U);
    AnswerOnly(Callback::ActiveRegions, 23);
    EXPECT_EQ(SDGetNVRam(device, 0, 1, image.data(), 512), 23U);
    EXPECT_EQ(SDUpdateNVRam(device, 0, 3, image.data(), 512), 0x2000007BU);
    AnswerOnly(Callback::ResetFw, 11);
    EXPECT_EQ(SDReloadNvramAndInitFw(device, 0), 11U);
}

TEST(SdNvram, AWriteWithoutResetSaysSoOnEveryChip) {
    setenv("CV_FCAPI_DEBUG", "2", 1);
    for (const uint16_t chip : {0x2532, 0x2261, 0x2281}) {
        SCOPED_TRACE(testing::Message() << std::hex << chip);
        const int device = OpenChip(chip);
        Bytes image(512);
        ASSERT_EQ(SDGetNVRam(device, 0, 1, image.data(), 512), 0U);
        testing::internal::CaptureStderr();
        EXPECT_EQ(SDUpdateNVRam(device, 1, 3, image.data(), 512), 0U);
        EXPECT_TRUE(support::Contains(testing::internal::GetCapturedStderr(),
                                      "SDUpdateNVRam(1): Reset disabled by App for NVRAM ret=0\n"));
        EXPECT_THAT(ResetSubCodes(), IsEmpty());
    }
}

TEST(SdNvram, WritesNothingOfTheWrongSize) {
    setenv("CV_FCAPI_DEBUG", "4", 1);
    const int device = OpenChip(0x2261);
    Bytes image(1024);
    EXPECT_EQ(SDUpdateNVRam(device, 1, 3, image.data(), 1024), 0x20000084U);
    testing::internal::CaptureStderr();
    EXPECT_EQ(SDUpdateNVRam(device, 1, 3, image.data(), 508), 0x20000072U);
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("SDUpdateNVRam: small BufferSize, actual size=200h\n"));
    EXPECT_EQ(SDUpdateNVRam(device, 1, 3, image.data(), 2), 0x20000072U);
    EXPECT_EQ(CallCount(Callback::WriteFlash), 0U);
}

TEST(SdNvram, OlderChipsGoThroughTheDriverAndWaitWhileItIsBusy) {
    const int device = OpenChip(0x2532);
    Bytes image(512);
    harness::AnswerBusy(Callback::ReadNvram, 10);
    ASSERT_EQ(SDGetNVRam(device, 0, 1, image.data(), 512), 0U);
    ASSERT_EQ(SDSetVariableValue(device, image.data(), NVRAMVarFramePayloadSize, 1024), 0U);
    EXPECT_EQ(SDSetVariableValue(device, image.data(), NVRAMVarEnd, 1), 0x20000064U);
    ASSERT_EQ(SDUpdateNVRam(device, 0, 3, image.data(), 512), 0U);
    EXPECT_EQ(SDGetVariableValue(device, harness::ReadNvram(0).data(), NVRAMVarFramePayloadSize), 1024U);
    EXPECT_EQ(SDGetVariableValue(9, image.data(), NVRAMVarId), 0x2000006DU);
    harness::AnswerBusy(Callback::ReadNvram, 11);
    EXPECT_EQ(SDGetNVRam(device, 0, 1, image.data(), 512), 0x20000067U);

    const Bytes vpd(512, 0x44);
    SD_UINT32 size = 512;
    ASSERT_EQ(SDUpdateVpd(device, 0, vpd.data(), &size), 0U);
    image.assign(512, 0);
    size = 100;
    ASSERT_EQ(SDGetVpd(device, 0, image.data(), &size), 0U);
    EXPECT_EQ(Slice(image, 99, 2), (Bytes{0x44, 0}));
}

TEST(SdQos, TableGoesThroughFlashAndComesBackFromTheDriver) {
    const int device = OpenChip(0x2281, 1);
    struct Table {
        SDM_QOS_CONFIG config;
        SDM_QOS_ENTRY second;
    } table{.config = {.NumEntries = 2, .Entry = {{.Type = 1, .Val = 5}}}, .second = {.Type = 2, .Val = 40}};
    kDiskTarget.copyTo(table.second.WWPN);
    ASSERT_EQ(SDSetQoS(device, &table.config), 0U);
    const Bytes block = Slice(ReadRegion(0, 136), 0, 80);
    EXPECT_EQ(Slice(block, 0, 8), (Bytes{'V', 'Q', 'O', 'S', 1, 0, 80, 0}));
    EXPECT_EQ(Slice(block, 10, 10), (Bytes{2, 0, 32, 0, 0, 0, 0, 0, 5, 1}));
    EXPECT_EQ(support::Sum16(Slice(block, 0, 78)), 0);
    EXPECT_THAT(ResetSubCodes(), ElementsAre(5));

    table = {.config = {.NumEntries = 1}};
    EXPECT_EQ(SDGetQoS(device, &table.config), 0x20000072U);
    ASSERT_EQ(SDGetQoS(device, &table.config), 0U);
    EXPECT_EQ(std::tuple(table.second.Type, table.second.Val, Wwn(table.second.WWPN)), std::tuple(2, 40, kDiskTarget));

    table.config.NumEntries = 1024;
    EXPECT_EQ(SDSetQoS(device, &table.config), 0x20000084U);
    table.config.NumEntries = 0;
    ASSERT_EQ(SDSetQoS(device, &table.config), 0U);
    EXPECT_EQ(Slice(ReadRegion(0, 136), 16), Bytes(0x8000 - 16));
    EXPECT_EQ(SDSetQoS(OpenChip(0x2281, 0, {{"/adapters/0/omit_regions", "[135]"}}), &table.config), 0x200000ADU);
}

}  // namespace
}  // namespace api_testing
