// Whole images and image-status records on their way into flash.
#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/nvram/defaults.hpp"
#include "mgapi/common/src/nvram/hba_parameters.hpp"
#include "mgapi/core/image_status.hpp"
#include "mgapi/core/preserve.hpp"
#include "mgapi/core/region_update.hpp"
#include "support/checksum.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/mgapi/nvram/fixture.hpp"

namespace mgapi {
namespace {

using harness::PutFile;
using harness::ReadRegion;

/// Selectable boot from LUN 300 of some target, with the BIOS enabled.
void BootFromSan(Library& library) {
    harness::PatchNvram(0, 0x100, Bytes{0x08});
    harness::PatchNvram(0, 0x114, Bytes{0x50, 1, 2, 3, 4, 5, 6, 7, 0x2C, 0x01});
    library.refresh();
}

class EachFamily : public testing::TestWithParam<uint16_t> {};
INSTANTIATE_TEST_SUITE_P(Nvram, EachFamily, testing::Values(0x2532, 0x2031, 0x2261, 0x2281));

TEST_P(EachFamily, AFileChangesItsValuesButNoNameAndNoOtherPort) {
    const Library library(GetParam());
    const Bytes first = ReadNvram(0);
    Bytes expected = ReadNvram(1);
    const std::string file = PutFile("/tmp/new.dat", ChangedDefinition(library.port(0)));

    ASSERT_EQ(MGAPI_UpdateAdapterNVRAMFromFile(library.apiPort(1), file.c_str()), 0U);
    expected[kFrameSizeOffset + 1] = 0x04;
    support::SealSum32(expected, 508);
    EXPECT_EQ(ReadNvram(1), expected);
    EXPECT_EQ(Slice(library.port(1)->DeviceCurrentNVRAM, 0, 512), expected);
    EXPECT_EQ(ReadNvram(0), first);
}

TEST_P(EachFamily, RestoringBringsTheFactoryImageBack) {
    Library library(GetParam());
    const Bytes factory = ReadNvram(1);
    harness::PatchNvram(1, kFrameSizeOffset, Bytes{0, 2});
    library.refresh();
    ASSERT_EQ(MGAPI_RestoreDefaultNVRAM(library.apiPort(1)), 0U);
    EXPECT_EQ(ReadNvram(1), factory);
    EXPECT_EQ(Slice(library.port(1)->DeviceCurrentNVRAM, 0, 512), factory);
}

TEST(NvramFile, ABadFileIsNamedAndNothingIsWritten) {
    const Library library("single");
    const std::string good = ChangedDefinition(library.port());
    const struct {
        std::string text;
        int status;
        const char* message;
    } cases[] = {
        {"short", 6, "NVRAM file must be 256 or 512 bytes!"},
        {good.substr(0, good.find("Reset delay")), 13, "Selected file (/tmp/f) appears to be corrupted!"},
        {Replaced(good, "= 1024", "= 65536"), 15, "Selected file (/tmp/f) appears to have invalid data!"},
        {Replaced(good, "= 4215", "= 4216"), 5, "Incorrect file detected."},
    };
    for (const auto& [text, status, message] : cases) {
        const harness::ConsoleCapture console;
        EXPECT_EQ(UpdateAdapterNVRAMFromFile(library.port(), PutFile("/tmp/f", text)), status);
        EXPECT_THAT(console.text(), HasSubstr(message));
        EXPECT_EQ(MGAPI_UpdateAdapterNVRAMFromFile(library.apiPort(), "/tmp/f"), 6U);
    }
    static size_t fileSize;
    PutFile("/tmp/f", good);
    fileSize = good.size();
    {
        const harness::ConsoleCapture console;
        const harness::AllocationFailures refused([](size_t size) { return size == fileSize; });
        EXPECT_EQ(UpdateAdapterNVRAMFromFile(library.port(), "/tmp/f"), 115) << "no room for the file's copy";
        EXPECT_EQ(console.text(), "");
    }
    std::string templatePath;
    FindNVRAMDir(library.port(), templatePath, GetNvramSubsystemIds(*library.port()));
    fileSize = harness::FileContent(templatePath).size();
    {
        const harness::ConsoleCapture console;
        const harness::AllocationFailures refused([](size_t size) { return size == fileSize; });
        EXPECT_EQ(SaveSingleAdapterNVRAMToFile(library.port(), "/tmp/saved"), 115) << "no room for the template";
        EXPECT_EQ(console.text(), "");
    }
    EXPECT_FALSE(harness::Exists("/tmp/saved"));
    EXPECT_EQ(harness::CallCount(Callback::WriteFlash), 0U);

    const Bytes before = ReadNvram(0);
    harness::FailChannel(Callback::WriteFlash);
    EXPECT_EQ(UpdateAdapterNVRAMFromFile(library.port(), PutFile("/tmp/f", good)), 82);
    EXPECT_EQ(ReadNvram(0), before);
}

TEST(NvramWrite, WhatIsNotAnNvramImageIsNotStored) {
    const Library library("single");
    const Bytes before = harness::AdapterState();
    NvramImage image = library.port()->DeviceCurrentNVRAM;
    image[0] = 'X';
    EXPECT_EQ(updateNVRam(library.port(), UsedPart(*library.port(), image), BootSettings::FromPort), 82);
    EXPECT_EQ(harness::CallCount(Callback::WriteNvram), 0U);
    EXPECT_EQ(harness::AdapterState(), before);
}

TEST(NvramFile, APortThatBootsFromSanKeepsItsWholeLunAndIsNotRestarted) {
    Library library("single");
    const std::string file = PutFile("/tmp/f", ChangedDefinition(library.port()));
    ASSERT_EQ(UpdateAdapterNVRAMFromFile(library.port(), file), 0);
    EXPECT_EQ(IsNoRebootRequired(), 1U);

    BootFromSan(library);
    harness::ResetCallCounts();
    ASSERT_EQ(UpdateAdapterNVRAMFromFile(library.port(), file), 0);
    EXPECT_EQ(WordAt(ReadNvram(0), 0x11C), 300U);
    EXPECT_EQ(IsNoRebootRequired(), 0U);

    SetNoRebootRequired(1);
    ASSERT_EQ(RestoreNVRAMDefaultFromFlash(library.port()), 0);
    EXPECT_EQ(IsNoRebootRequired(), 0U);
    EXPECT_EQ(harness::CallCount(Callback::ResetFw), 0U);
}

TEST(NvramDefaults, MissingOrDamagedDefaultsWriteNothing) {
    Library library("demo");
    harness::WriteRegion(0, 0x191, Bytes{0x55}, 100);
    EXPECT_EQ(MGAPI_RestoreDefaultNVRAM(library.apiPort(0)), 116U);
    EXPECT_EQ(IsNvramRestoreDefaultFromFlashSupport(library.port(0)), 35);

    const Bytes bios = ReadRegion(1, 0x07);
    harness::WriteRegion(1, 0x07, Bytes{0}, support::ByteView(bios).chars().find("MEHCP "));
    std::fill_n(library.port(2)->DeviceCurrentNVRAM.begin() + 504, 4, 0);
    EXPECT_EQ(RestoreDefaultNVRAM(library.port(2)), 10);
    EXPECT_EQ(harness::CallCount(Callback::WriteFlash), 0U);
}

TEST(NvramCalls, MapRefusalsToTheirOwnStatuses) {
    const Library library("mixed");
    EXPECT_EQ(MGAPI_SaveSingleAdapterNVRAMToFile(library.apiPort(1), "/tmp/f"), 100U);
    EXPECT_EQ(MGAPI_RestoreDefaultNVRAM(library.apiPort(1)), 100U);
    EXPECT_EQ(MGAPI_SaveSingleAdapterNVRAMToFile(library.apiPort(0), "/no/folder/f"), 101U);
    EXPECT_EQ(MGAPI_UpdateAdapterFirmwareTableFromFile(library.apiPort(0), "/tmp/f"), 3U);
    PutFile("/tmp/f", "");
    EXPECT_EQ(MGAPI_UpdateAdapterFirmwareTableFromFile(library.apiPort(0), "/tmp/f"), 113U);
    EXPECT_EQ(MGAPI_UpdateAdapterPEPCfgFromFile(nullptr, "/tmp/f"), 62U);
    EXPECT_EQ(MGAPI_RestoreDefaultNVRAM(nullptr), 11U);
    EXPECT_EQ(MGAPI_UpdateHBAParameters(library.apiPort(0), nullptr), 6U);

    MGAPISDMDevice stranger = *library.apiPort(0);
    stranger.DeviceHandle = 999;
    char text[8] = "same";
    EXPECT_EQ(MGAPI_GetFCAdapterDecription(&stranger, text, sizeof text), 12U);
    EXPECT_STREQ(text, "same");
}

// A back end that refuses before its core routine runs does not log that routine as failed.
TEST(NvramCalls, ARefusalBeforeTheCoreIsNotLoggedAsItsFailure) {
    const Library library("mixed");
    PutFile("/tmp/f", "");
    harness::StartLibraryLog();
    EXPECT_EQ(MGAPI_UpdateAdapterFirmwareTableFromFile(library.apiPort(0), "/tmp/f"), 113U);
    EXPECT_EQ(MGAPI_UpdateHBAParameters(library.apiPort(0), nullptr), 6U);
    EXPECT_EQ(MGAPI_SaveSingleAdapterNVRAMToFile(library.apiPort(0), nullptr), 101U);
    const std::string log = harness::LibraryLog();
    EXPECT_THAT(log, testing::HasSubstr("Operation not supported on VESPER adapter"));
    EXPECT_THAT(log, testing::Not(testing::HasSubstr("call failed")));
}

TEST(NvramCalls, TheDescriptionIsTheEntrysCutTo128BytesAndAPortWithoutEntryLeavesTheBuffer) {
    const Library library;
    AdapterEntry* entry = FindAdapterInAdapterListBySDMDevice(library.port());
    ASSERT_NE(entry, nullptr);
    entry->Description = std::string(200, 'd');
    char text[256] = "same";
    EXPECT_EQ(MGAPI_GetFCAdapterDecription(library.apiPort(), text, sizeof text), 0U);
    EXPECT_EQ(std::string(text), std::string(127, 'd'));
    EXPECT_EQ(MGAPI_GetFCAdapterDecription(library.apiPort(), text, 4), 0U);
    EXPECT_STREQ(text, "ddd");

    GetAdapterList().clear();
    std::strcpy(text, "same");
    EXPECT_EQ(MGAPI_GetFCAdapterDecription(library.apiPort(), text, sizeof text), 0U);
    EXPECT_STREQ(text, "same");
    EXPECT_EQ(MGAPI_GetFCAdapterDecription(library.apiPort(), nullptr, sizeof text), MGAPI_INVALID_PARAMETER);
}

TEST(Preserve, TakesOnlyTheBytesAndBitsOfThePort) {
    NvramImage existing;
    existing.fill(0xFF);
    NvramImage image{};
    image[259] = 0x05;
    PreserveAltWWNNVRAMData(image, existing);
    EXPECT_EQ(Slice(image, 256, 4), (Bytes{0, 0xE0, 0, 0x06}));
    EXPECT_EQ(std::ranges::count(image, 0xFF), 16);
    PreserveFirmwareNVRAMData(1, image, existing);
    EXPECT_EQ(std::ranges::count(image, 0xFF), 16 + 128 + 15);
    PreserveFirmwareNVRAMData(2, image, existing);
    EXPECT_EQ(Slice(image, 475, 6), (Bytes{0, 0xFF, 0xFF, 0xFF, 0xFF, 0}));
}

TEST(ImageStatus, AnErasedRecordIsSignedAndTheGenerationWraps) {
    const Library library(uint16_t{0x2261});
    Bytes primary{1, 0xFE, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xDE, 0xFA, 0xCE, 0xFA};
    support::SealSum32(primary, 8);
    harness::WriteRegion(0, 0x95, primary);
    harness::WriteRegion(0, 0x96, Bytes(16, 0xFF));

    SD_ACTIVE_REGIONS regions{};
    ASSERT_EQ(CoreUpdateImageStatus(library.port(), regions, true), 0);
    EXPECT_TRUE(harness::ActiveCopies(0).secondImageSet);
    EXPECT_EQ(WordAt(ReadRegion(0, 0x96), 1), 1U);
    EXPECT_EQ(ReadRegion(0, 0x95)[0], 0);
    EXPECT_EQ(CoreUpdateAuxImageStatus(library.port(), regions, true, 2), -52);

    harness::CorruptFlashWrite({.times = 2});  // the device library writes once more what reads back different
    EXPECT_EQ(CoreUpdateImageStatus(library.port(), regions, true), -21);
    EXPECT_EQ(ReadRegion(0, 0x96)[0] & 1, 1) << "the set in use keeps its mark";
}

TEST(ImageStatus, NoRoomForARecordRegionIsOutOfMemoryAndNothingIsWritten) {
    const Library library("single");
    const Bytes records[] = {ReadRegion(0, 0x95), ReadRegion(0, 0x96), ReadRegion(0, 0x125), ReadRegion(0, 0x126)};
    const auto regionSized = [](size_t size) { return size == 0x10000; };
    SD_ACTIVE_REGIONS regions{};
    {
        const harness::AllocationFailures refused(regionSized);
        EXPECT_EQ(CoreUpdateImageStatus(library.port(), regions, false), -17);
        EXPECT_EQ(CoreUpdateAuxImageStatus(library.port(), regions, false, 2), -17);
        EXPECT_EQ(CoreCheckOptionRomData(library.port(), 0x95, 0x10000, records[0]), -17);
        ACTIVE_REGIONS active{};
        EXPECT_EQ(CoreGetAdapterFlashActiveRegions(library.port(), &active), -17);
    }
    EXPECT_EQ(ReadRegion(0, 0x95), records[0]);
    EXPECT_EQ(ReadRegion(0, 0x96), records[1]);
    EXPECT_EQ(ReadRegion(0, 0x125), records[2]);
    EXPECT_EQ(ReadRegion(0, 0x126), records[3]);
    EXPECT_EQ(CoreCheckOptionRomData(library.port(), 0x95, 0x10000, records[0]), 0)
        << "with room, the same check passes";
}

TEST(ImageStatus, AnAuxiliaryUpdateSwitchesOneArea) {
    const Library library("single");
    harness::WriteRegion(0, 0x126, Bytes(16, 0xFF));
    SD_ACTIVE_REGIONS regions{};
    for (const auto& [request, bitmap] : {std::pair{0x06U, 0x02}, {0x00U, 0x03}, {0x10U, 0x03}, {0x02U, 0x01}}) {
        ASSERT_EQ(CoreUpdateAuxImageStatus(library.port(), regions, true, request), 0);
        EXPECT_EQ(ReadRegion(0, 0x125)[5], bitmap) << request;
        EXPECT_EQ(harness::ActiveCopies(0).secondPortAreas, (bitmap & 2) != 0);
    }
}

}  // namespace
}  // namespace mgapi
