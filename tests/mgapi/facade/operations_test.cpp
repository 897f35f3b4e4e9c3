#include <unistd.h>

#include "mgapi/core/adapter_operations.hpp"
#include "mgapi/core/file_operations.hpp"
#include "support/checksum.hpp"
#include "support/text.hpp"
#include "tests/harness/system.hpp"
#include "tests/mgapi/facade/fakes.hpp"

namespace mgapi {
namespace {

using namespace support;
using testing::_;
using testing::DoAll;
using testing::Return;
using testing::SetArgReferee;

class Operations : public FacadeTest {
protected:
    SDMDevice& port = addPort(0x2261);
};

Bytes BoardConfig(uint8_t fill, uint32_t words = 1024) {
    Bytes image(4100, fill);
    MutableByteView(image).write(0, le32(0x28464243));
    MutableByteView(image).write(12, le32(words));
    return image;
}

TEST_F(Operations, CarryBoardSettingsOverAndSealAllWords) {
    port.DeviceChipProperty.SubSystemID = 0x029B;
    Bytes image = BoardConfig(0x54);
    Bytes expected = image;
    expected[448] = 0xAB;
    expected[449] = 0x55;
    for (size_t p = 0; p < 4; ++p) {
        expected[818 + 960 * p] = 0xAB;
        expected[822 + 960 * p] = 0x56;
    }
    MutableByteView(expected).write(16, le32(0x029B1077));
    SealSum32(MutableByteView(expected).first(4096), 8);

    ASSERT_EQ(CorePreserveFCBrdCfgData(&port, BoardConfig(0xAB), image), 0);
    EXPECT_EQ(image, expected);
}

TEST_F(Operations, LeaveABadBoardConfigurationUntouched) {
    const Bytes current = BoardConfig(0xAB);
    for (const Bytes& bad :
         {Bytes(), Bytes(4100), BoardConfig(0, 1026), BoardConfig(0, 0x40000400), BoardConfig(0, 2)}) {
        Bytes image = bad;
        EXPECT_EQ(CorePreserveFCBrdCfgData(&port, current, image), -1);
        EXPECT_EQ(image, bad);
    }
    Bytes image = BoardConfig(0);
    EXPECT_EQ(CorePreserveFCBrdCfgData(&port, ByteView(current).first(3702), image), -1);
    EXPECT_EQ(CorePreserveFCBrdCfgData(&addPort(0x2031), current, image), -1);
}

Bytes BiosImage(uint16_t vendor) {
    Bytes image(1024);
    const MutableByteView view(image);
    view.writeBytes(0, Bytes{0x55, 0xAA, 2});
    view.write(0x18, le16(0x40));
    view.writeBytes(0x1C, TextBytes("SVID"));
    view.write(0x20, le16(vendor));
    view.writeBytes(0x40, TextBytes("PCIR"));
    view.write(0x50, le16(2));
    image[0x55] = 0x80;
    return image;
}

TEST_F(Operations, CarryTheVendorIdIntoAnOptionRomWithAValidChecksum) {
    const Bytes current = BiosImage(0x103C);
    Bytes image = BiosImage(0x1077);
    ASSERT_EQ(CorePreserveHCPDefaults(&port, current, image), 0);
    EXPECT_EQ(image[0x20], 0x3C);
    EXPECT_EQ(Sum8(image), 0);
    EXPECT_EQ(CorePreserveHCPDefaults(&addPort(0x2432), current, image), -1);

    const std::vector<std::pair<size_t, uint8_t>> faults[] = {
        {{2, 0}}, {{2, 3}}, {{0x19, 0x7F}}, {{0x55, 0}}, {{0x55, 0}, {0x50, 0}}, {{0x55, 0}, {0x50, 0}, {0x54, 3}}};
    for (const auto& fault : faults) {
        image = BiosImage(0x1077);
        for (const auto& [offset, value] : fault) image[offset] = value;
        EXPECT_EQ(CorePreserveHCPDefaults(&port, current, image), -1) << fault.back().first;
    }
}

TEST_F(Operations, RecogniseAPldmPackage) {
    Bytes package{0xF0, 0x18, 0x87, 0x8C, 0xCB, 0x7D, 0x49, 0x43, 0x98, 0x00,
                  0xA0, 0x2F, 0x05, 0x9A, 0xCA, 0x02, 1,    0x40, 0x01};
    package.resize(36, 0xFF);
    EXPECT_TRUE(CoreIsPLDMFwImage(package));
    EXPECT_EQ(CoreGetPLDMFwImageHeaderSize(package), 0x140);
    EXPECT_FALSE(CoreIsPLDMFwImage(ByteView(package).first(17)));
    EXPECT_EQ(CoreGetPLDMFwImageHeaderSize(ByteView(package).first(19)), 0) << "the size, but not the whole header";
    package[15] = 3;
    EXPECT_EQ(CoreGetPLDMFwImageHeaderSize(package), 0);
}

TEST_F(Operations, TellWhyThereIsNoLockdownState) {
    SYSTEM_LOCKDOWN_INFO info{};
    EXPECT_EQ(CoreGetAdapterLockDownState(&port, &info), -56);
    port.DeviceDriverProperty.Attributes = 1U << 25;
    EXPECT_EQ(CoreGetAdapterLockDownState(&port, &info), -55);
    info.HCPFwLockdown = 1;
    EXPECT_CALL(below, getLockdown).WillOnce(Return(0x20000113)).WillOnce(Return(0x20000066));
    EXPECT_EQ(CoreGetAdapterLockDownState(&port, &info), 0);
    EXPECT_EQ(CoreGetAdapterLockDownState(&port, &info), -55);
}

TEST_F(Operations, ReadTheCongestionProfileFromWhereTheNvramSays) {
    SCMRProfile profile{};
    EXPECT_EQ(CoreGetSCMRProfile(&addPort(0x2031), &profile), -58);
    port.DeviceCurrentNVRAM[137] = 1;
    port.DeviceCurrentNVRAM[141] = 4;
    EXPECT_EQ(CoreGetSCMRProfile(&port, &profile), -1);
    EXPECT_EQ(profile.DisableScm, 1);

    port.DeviceDriverProperty.Attributes = 1U << 28;
    EXPECT_CALL(below, sendScm(testing::Field(&SCMHOSTCONFIG::Controls, 8)))
        .WillOnce(DoAll(SetArgReferee<0>(SCMHOSTCONFIG{8, {0xFE, 2}}), Return(0)));
    EXPECT_EQ(CoreGetSCMRProfile(&port, &profile), 0);
    EXPECT_THAT(profile, testing::FieldsAre(1, 0, 2, _));
    port.DeviceCurrentNVRAM[138] = 1;
    EXPECT_EQ(CoreGetSCMRProfile(&port, &profile), 0);
    EXPECT_THAT(profile, testing::FieldsAre(1, 1, 4, _));
    EXPECT_CALL(below, getNvram).WillOnce(Return(1));
    EXPECT_EQ(CoreGetSCMRProfile(&port, &profile), -59);
}

TEST_F(Operations, StoreACongestionProfileOnlyWhenTheAdapterTookIt) {
    port.DeviceDriverProperty.Attributes = 1U << 28;
    const SCMRProfile profile{.DisableScm = 1, .ControlFlag = 1, .Profile = 3};
    Bytes expected(512);
    expected[138] = 1;
    expected[141] = 3;
    EXPECT_CALL(below, sendScm(testing::FieldsAre(4, testing::FieldsAre(1, 3, _), _)))
        .WillOnce(Return(1))
        .WillRepeatedly(Return(0));
    EXPECT_CALL(below, updateNvram(expected)).WillOnce(Return(0)).WillOnce(Return(1));
    EXPECT_EQ(CoreSetSCMRProfile(&port, &profile), -1);
    EXPECT_EQ(CoreSetSCMRProfile(&port, &profile), 0);
    EXPECT_EQ(CoreSetSCMRProfile(&port, &profile), -1);
}

TEST_F(Operations, AnnounceAVersionOnI2cAndReportTheFirstFailure) {
    Bytes record(36);
    CopyBytes(record, TextBytes("V:1.02.03,D:20260102,A:Y,T:M"));
    const auto update = [](uint32_t region) {
        return CoreHandleVersionInI2cVpdOverAll(1, region, "1.02.03", "20260102");
    };
    const testing::InSequence inOrder;
    EXPECT_CALL(below, writeI2c(0xA0, 0x406, 0x1000, record)).Times(1);
    EXPECT_CALL(below, readI2c(0xE0, 0, 0x1001, _)).WillOnce(Return(7));
    EXPECT_CALL(below, writeI2c(0xA0, 0x406, 0x1000, record)).Times(1);
    EXPECT_CALL(below, readI2c).WillOnce([](int, int, int, MutableByteView data) {
        data[0] = 0x93;
        return SD_OK;
    });
    EXPECT_CALL(below, writeI2c(0xE0, 1, 0x1001, Bytes{0x83})).WillOnce(Return(9));
    EXPECT_CALL(below, writeI2c(0xE0, 1, 0x1001, Bytes{0x93}));
    EXPECT_EQ(update(21), 0U);
    EXPECT_EQ(update(20), 7U);
    EXPECT_EQ(update(20), 9U);
}

TEST_F(Operations, AnnounceNothingAfterAFailedStatusReadAndCutALongVersion) {
    Bytes written;
    EXPECT_CALL(below, writeI2c(0xA0, 0x406, 0x1000, _)).WillOnce(DoAll(testing::SaveArg<3>(&written), Return(0)));
    EXPECT_CALL(below, readI2c).WillOnce(Return(7));
    EXPECT_CALL(below, writeI2c(0xE0, _, _, _)).Times(0);
    EXPECT_EQ(CoreHandleVersionInI2cVpdOverAll(1, 20, std::string(40, '9'), "20260102"), 7U);
    ASSERT_EQ(written.size(), 36U);
    EXPECT_EQ(support::FieldText(written), "V:" + std::string(33, '9'));
}

TEST_F(Operations, CopyADumpFileForTheClient) {
    const std::string path = harness::PutFile("/var/tmp/fw.1.dmp", "dump");
    EXPECT_CALL(below, getFwDump)
        .WillOnce([&](MutableByteView buffer, SD_UINT32& size) {
            SetFieldText(buffer, path);
            size = 4;
            return 0x20000110;
        })
        .WillOnce(Return(0x2000007B))
        .WillOnce(Return(0x20000075));
    Bytes name(260);
    int32_t size = 0;
    EXPECT_EQ(CoreGetDumpDataSize(&port, name, size), 0x20000110);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(FieldText(name), ".dmp");
    EXPECT_EQ(harness::FileContent(".dmp"), "dump");
    EXPECT_EQ(CoreGetDumpDataSize(&port, name, size), 0x2000007B);
    EXPECT_EQ(size, -1);
    EXPECT_EQ(CoreGetDumpDataSize(&port, name, size), -1);
    EXPECT_EQ(CoreGetFirmwareDumpData(&port, name, 3), 0x20000066U);
    EXPECT_EQ(CoreGetFirmwareDumpData(&port, name, 4), 0x2000006DU);
}

TEST_F(Operations, SizeALunForAnyBlockSize) {
    const std::tuple<uint64_t, uint32_t, uint32_t> cases[] = {
        {2097151, 512, 1023},           {2560, 4096, 10}, {100, 0, 0}, {80, 131072, 10}, {1ULL << 33, 65536, 1U << 29},
        {(1ULL << 62) + 3, 1U << 21, 6}};
    for (const auto& [address, block, megabytes] : cases)
        EXPECT_EQ(CoreCalcLunSize(address, block), megabytes) << block;
}

TEST_F(Operations, ReportACopyThatWasNotWrittenAndTestPermissions) {
    const std::string source = harness::PutFile("/tmp/source", std::string(100'000, 'x'));
    EXPECT_EQ(CoreCopyFile(source, "/dev/full"), -1);
    EXPECT_EQ(CoreCopyFile("/tmp/none", "/tmp/copy"), -1);
    EXPECT_EQ(CoreGetFilePermission(source.c_str(), 6), 6);
    EXPECT_EQ(CoreGetFilePermission(source.c_str(), 1), -1);
    EXPECT_EQ(CoreGetFilePermission(source.c_str(), 3), -1);
    ASSERT_EQ(truncate(source.c_str(), 409'600'001), 0);
    Bytes content;
    EXPECT_EQ(CoreCopyFile(source, "/tmp/copy"), -1);
    EXPECT_EQ(CoreReadFileToBuffer(content, source), -1);
    EXPECT_FALSE(harness::Exists("/tmp/copy"));
}

TEST_F(Operations, ReplaceTextWithinOneLinesRoom) {
    const auto replaced = [](const std::string& source, const char* unwanted, const char* wanted) {
        std::string result;
        return CoreReplaceString(source, unwanted, wanted, result) == 0 ? result : "refused";
    };
    EXPECT_EQ(replaced("abcXabc", "abc", "Z"), "ZXZ");
    EXPECT_EQ(replaced("aa", "a", "aa"), "aaaa");
    EXPECT_EQ(replaced(std::string(509, '-') + "a", "a", "bb").size(), 511U);
    EXPECT_EQ(replaced(std::string(510, '-') + "a", "a", "bb"), "refused");
    EXPECT_EQ(replaced(std::string(513, '-'), "a", ""), "refused");
    EXPECT_EQ(replaced("abc", "", "x"), "refused");
}

}  // namespace
}  // namespace mgapi
