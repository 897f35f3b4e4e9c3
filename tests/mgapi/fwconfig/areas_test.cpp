#include "tests/mgapi/fwconfig/areas.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <cvsdm/sd_api.h>

#include "formats/flash_layout.hpp"
#include "mgapi/common/src/flash/component_versions.hpp"
#include "mgapi/common/src/flash/manufacturing_regions.hpp"
#include "mgapi/common/src/flash/manufacturing_update.hpp"
#include "mgapi/common/src/flash/memo_block.hpp"
#include "mgapi/common/src/flash/region_layout.hpp"
#include "mgapi/common/src/fwconfig/board_config.hpp"
#include "mgapi/common/src/fwconfig/converged_board.hpp"
#include "mgapi/common/src/fwconfig/preload.hpp"
#include "platform/sim/image/flash_image.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/mgapi/devices.hpp"

namespace {

using namespace harness;
using namespace mgapi;
using support::Bytes;
using support::ByteView;

constexpr uint16_t kAnvil = 0x2261, kVesper = 0x2281, kTundra = 0x2031, kTundraCna = 0x8031;

uint64_t Writes() { return CallCount(Callback::WriteFlash); }

TEST(BoardSettings, ChangeOnlyTheirBitsAndSurviveANewBoardConfiguration) {
    const Library library(kAnvil);
    Bytes expected = ReadRegion(0, 0xBA);
    const Bytes newer = AreaWithVersion(0xBA, 0x1300, 1);
    ASSERT_EQ(MGAPI_FCSetFECSupportInfo(library.apiPort(1), 1), 0U);
    ASSERT_EQ(MGAPI_FCSetBBCSupportInfo(library.apiPort(1), 1, 9), 0U);
    EXPECT_EQ(MGAPI_FCSetBBCSupportInfo(library.apiPort(1), 1, 16), 0xFFFFFFFFU);
    expected[822 + 960] = 0x02;
    expected[818 + 960] = 0x89;
    support::SealSum32(std::span(expected).first(0x1200), 8);
    EXPECT_TRUE(ReadRegion(0, 0xBA) == expected);

    ASSERT_EQ(UpdateAdapterSerdesRegionFromFile(library.port(), DataFile(newer)), 0);
    EXPECT_EQ(ReadRegion(0, 0xBA)[7], newer[7]);
    MG_UINT32 fec = 0;
    MG_UINT8 on = 0, scn = 0, state = 0, negotiated = 0;
    char reason[16];
    EXPECT_EQ(MGAPI_FCGetFECSupportInfo(library.apiPort(1), &fec), 0U);
    EXPECT_EQ(fec, 2U);
    ChangeHost({{"/adapters/0/ports/1/link", "down"}});
    EXPECT_EQ(MGAPI_FCGetBBCSupportInfoEx(library.apiPort(1), &on, &scn, &state, &negotiated, reason, 16), 0U);
    EXPECT_EQ((Bytes{on, scn, state}), (Bytes{1, 9, 0}));
    EXPECT_STREQ(reason, "Link Down");
}

TEST(BoardSettings, RefuseAPortThatTheBoardOrTheListLacks) {
    const Library library(kVesper);
    MGAPISDMDevice copy = *library.apiPort();
    copy.DeviceFlashSequenceNumber = 5;
    MG_UINT32 fec = 7;
    MG_UINT8 byte = 7;
    EXPECT_EQ(MGAPI_FCGetFECSupportInfo(&copy, &fec), 36U);
    EXPECT_EQ(MGAPI_FCGetBBCSupportInfo(&copy, &byte, &byte), 36U);
    EXPECT_EQ(MGAPI_FCGetBBCSupportInfoEx(&copy, &byte, &byte, &byte, &byte, nullptr, 0), 36U);
    EXPECT_EQ(fec + byte, 14U);
    copy.DevicePortProperty.WWN[7] ^= 0xFF;
    EXPECT_EQ(MGAPI_ResetFECCounters(&copy), 2U);
}

TEST(ConfigAreas, NothingIsWrittenFromAnUnsoundFileOrIntoAnUnsoundArea) {
    const Library library(kAnvil);
    const Bytes good = AreaWithVersion(0x13, 0x800, 1);
    const struct {
        size_t offset;
        bool resealed;
        int status;
    } kDamage[] = {{0, true, 35}, {15, true, 13}, {100, false, 14}, {18, true, 11}};
    for (const auto& [offset, resealed, status] : kDamage) {
        Bytes bad = good;
        bad[offset] ^= 0x40;
        if (resealed) support::SealSum32(bad, 8);
        WriteRegion(0, 0x13, good);
        EXPECT_EQ(UpdateAdapterFirmwareTableFromFile(library.port(), DataFile(bad)), status);
        WriteRegion(0, 0x13, bad);
        EXPECT_EQ(UpdateAdapterFirmwareTableFromFile(library.port(), DataFile(good)), status);
    }
    EXPECT_EQ(Writes(), 0U);
}

TEST(ConfigAreas, ASavedFileRestoresTheAreaAndABadWriteIsNoticed) {
    const Library library(0x2532);
    const Bytes before = ReadRegion(0, 0x13);
    ASSERT_EQ(SaveAdapterFirmwareTableToFile(library.port(), "/tmp/saved.dat"), 0);
    ASSERT_EQ(UpdateAdapterFirmwareTableFromFile(library.port(), DataFile(AreaWithVersion(0x13, 0x800, 1))), 0);
    ASSERT_EQ(UpdateAdapterFirmwareTableFromFile(library.port(), "/tmp/saved.dat"), 0);
    EXPECT_TRUE(ReadRegion(0, 0x13) == before);
    CorruptFlashWrite({});
    EXPECT_EQ(UpdateAdapterFirmwareTableFromFile(library.port(), "/tmp/area.dat"), 526);
}

TEST(ConfigAreas, OnlyANewerPepConfigurationIsWritten) {
    const Library library(kAnvil);
    const std::string older = DataFile(AreaWithVersion(0xCF, 0x800, 0), "/tmp/older.dat");
    const std::string newer = DataFile(AreaWithVersion(0xCF, 0x800, 1));
    EXPECT_EQ(ComparePEPBoardConfigVersion(library.port(), newer.c_str()), 0x8002);
    EXPECT_EQ(UpdateAdapterPEPBoardConfigFromFile(library.port(1), newer, false, 7), 215);
    EXPECT_EQ(UpdateAdapterPEPBoardConfigFromFile(library.port(), newer, false, 7), 0);
    EXPECT_EQ(UpdateAdapterPEPBoardConfigFromFile(library.port(), newer, false, 7), 214);
    EXPECT_EQ(UpdateAdapterPEPBoardConfigFromFile(library.port(), older, false, 7), 213);
    EXPECT_EQ(ComparePEPBoardConfigVersion(library.port(), newer.c_str()), 0x8001);
}

TEST(ConfigAreas, AConvergedPortHasAPersonalityBridgingSettingsAndAMacAddress) {
    const Library library(kTundraCna);
    MG_UINT8 personality = 1;
    EXPECT_EQ(MGAPI_CheckTundraPersonalityChangeOption(library.apiPort()), 1);
    ASSERT_EQ(MGAPI_ChangePersonalityType(library.apiPort(), 0), 0U);
    EXPECT_EQ(MGAPI_GetPersonalityType(library.apiPort(1), &personality), 0U);
    EXPECT_EQ(personality, 0);

    MacAddress mac{};
    EXPECT_EQ(GetTundraENodeMacAddrFromBrdCfg(library.port(1), mac), 0);
    EXPECT_EQ(mac, (MacAddress{0x00, 0x0E, 0x1E, 0, 0, 8}));

    MGAPI_DataCenterBridgingParams params{};
    ASSERT_EQ(MGAPI_GetMpiConfigTableParams(library.apiPort(1), &params), 0U);
    FailChannel(Callback::ReadFlash);
    params = {};
    EXPECT_EQ(MGAPI_GetMpiConfigTableParams(library.apiPort(1), &params), 0U) << "served from the caller's copy";
    EXPECT_EQ(params.SANBandwidthPerc, 50U);
}

TEST(ConfigBuffers, AreStampedWithinTheirOwnLengthOnly) {
    CreateHostWithChip(kVesper);
    const sHbaIdentifiers ids{.vendorId = 0x1122, .deviceId = 0x3344};
    Bytes board = AreaWithVersion(0xBA, 0x1300, 0);
    Bytes pep = AreaWithVersion(0xCF, 0x800, 0);
    Bytes preload = AreaWithVersion(0x13, 0x800, 0);
    EXPECT_EQ(UpdateFWAPreloadBuffer(std::span(preload).first(0x400), &ids), 22);
    EXPECT_EQ(UpdatePEPBrdCfgBuffer(std::span(pep).first(0x400), &ids), 22);
    EXPECT_EQ(UpdateFBCBuffer(std::span(board).first(0x1200), &ids), 22);
    ASSERT_EQ(UpdateFBCBuffer(board, &ids), 0);
    ASSERT_EQ(UpdatePEPBrdCfgBuffer(pep, &ids), 0);
    EXPECT_EQ(support::HexText(ByteView(board).clamp(0x1210, 4)), "22114433");
    EXPECT_EQ(support::HexText(ByteView(pep).clamp(264, 4)), "44332211");
    EXPECT_EQ(support::Sum32(board) | support::Sum32(pep), 0U);
}

// Such an adapter has no block: the writer writes none and answers so, and the update that calls it goes on.
TEST(MemoBlock, ARegionThatTheLayoutLacksOrListsWithoutASizeHoldsNone) {
    for (const bool listed : {true, false}) {
        SCOPED_TRACE(listed ? "listed without a size" : "not listed");
        harness::CreateHostWithChip(kAnvil);
        auto rows = formats::ParseFlashLayout(ReadRegion(0, 0x1C)).rows;
        const auto row = std::ranges::find(rows, 0xDFU, &formats::FlashRegion::region);
        if (listed) {
            row->size = 0;
        } else {
            rows.erase(row);
        }
        WriteRegion(0, 0x1C, formats::BuildFlashLayout(rows));
        const Library library(harness::ExistingHost{});
        SFlashMemoBlock block{};
        block.version = 7;
        EXPECT_EQ(GetAdapterFlashMemoBlock(library.port(), &block), 37);
        EXPECT_EQ(block.version, 7U);
        std::string text = "old";
        EXPECT_EQ(RetrieveFFVVersionFromAdapter(library.port(), text, false), 37);
        EXPECT_EQ(text, "");

        ResetCallCounts();
        const MultibootVersions versions{};
        EXPECT_EQ(RewriteOnlyMemoBlock(*library.port(), &versions), 37);
        EXPECT_EQ(CallCount(Callback::WriteFlash), 0U);
    }
}

// A refused write is made once more; one that the device library already found read back different twice is not,
// and a region that cannot be read is told apart from a block that the flash did not take.
TEST(MemoBlock, ARefusedWriteIsMadeOnceMoreAndOneThatDidNotHoldFails) {
    const Library library(kAnvil);
    const MultibootVersions versions{};
    FailChannel(Callback::WriteFlash, {.times = 1});
    EXPECT_EQ(RewriteOnlyMemoBlock(*library.port(), &versions), 0);
    SFlashMemoBlock block{};
    EXPECT_EQ(GetAdapterFlashMemoBlock(library.port(), &block), 0);

    ClearFaults();
    ResetCallCounts();
    CorruptFlashWrite({.times = 2});
    EXPECT_EQ(RewriteOnlyMemoBlock(*library.port(), &versions), 526);
    EXPECT_EQ(CallCount(Callback::WriteFlash), 2U);
    EXPECT_EQ(UpdateFlashMemoBlockRegion(library.port(), &versions), 0) << "the fault is spent";

    FailChannel(Callback::ReadFlash);
    EXPECT_EQ(RewriteOnlyMemoBlock(*library.port(), &versions), 36);
    EXPECT_EQ(UpdateFlashMemoBlockRegion(library.port(), &versions), 526);
}

// The family version reader tells a block that cannot be read from one that the adapter does not have.
TEST(MemoBlock, TheFamilyVersionOfARegionThatCannotBeReadIsTheReadsFailure) {
    const Library library(kVesper);
    FailChannel(Callback::ReadFlash);
    std::string text = "old";
    EXPECT_EQ(RetrieveFFVVersionFromAdapter(library.port(), text, false), 36);
    EXPECT_EQ(text, "");
    EXPECT_EQ(RetrieveFFVVersionFromAdapter(library.port(), text, true), 36);
}

TEST(MemoBlock, AnErasedRegionBecomesANewBlock) {
    const Library library(kAnvil);
    ASSERT_EQ(XMFGEraseAdapterFlashRegion(library.port(), 0xDF), 0);
    SFlashMemoBlock block{};
    EXPECT_EQ(GetAdapterFlashMemoBlock(library.port(), &block), 35);

    MGAPI_SetToolID(11);
    MGAPI_SetToolVersion(1, 0, 45, 0);
    MultibootVersions versions{.ImageBuildMonth = 7, .ImageBuildDay = 4, .ImageBuildYear = 2021};
    multiboot::kNewImage.store(versions, {1, 2, 3});
    multiboot::kNewFamily.store(versions, {9, 8, 7, 6});
    ASSERT_EQ(UpdateFlashMemoBlockRegion(library.port(), &versions), 0);
    const Bytes region = ReadRegion(0, 0xDF);
    EXPECT_EQ(support::HexText(ByteView(region).clamp(0, 12)), "464D42530C00000003000000");
    EXPECT_EQ(support::HexText(ByteView(region).clamp(16, 8)), "09080706010203FF");
    EXPECT_TRUE(ByteView(region).matches(24, "20210704ECLI"));
    EXPECT_EQ(support::HexText(ByteView(region).clamp(43, 6)), "FF01002D00FF");
    std::string text;
    EXPECT_EQ(RetrieveMBIVersionFromAdapter(library.port(), text), 0);
    EXPECT_EQ(text, "010203");
    EXPECT_EQ(RetrieveFFVVersionFromAdapter(library.port(), text, true), 0);
    EXPECT_EQ(text, "09.08.07");
}

TEST(Manufacturing, WritesOnlyFirmwareThatFits) {
    const Library library(kTundraCna);
    Bytes firmware = ReadRegion(0, 0xA4);
    support::WriteFile("/tmp/fcoe.bin", firmware);
    EXPECT_EQ(XMFGFlashRegionUpdate(library.port(), "/tmp/fcoe.bin", 1), 30);
    EXPECT_EQ(XMFGFlashRegionUpdate(library.port(), "/tmp/fcoe.bin", 3), 36);
    firmware.push_back(0);
    support::WriteFile("/tmp/long.bin", firmware);
    EXPECT_EQ(XMFGFlashRegionUpdate(library.port(), "/tmp/long.bin", 0xA4), 27);
    EXPECT_EQ(XMFGUpdateAdapterFlashRegionFromBinFile(library.port(), 0xA4, "/tmp/long.bin"), 27);
    EXPECT_EQ(XMFGEraseNicBootCodeHBAPort(library.port(), 7), 217);
    EXPECT_EQ(XMFGUpdateFlashFromFileToAllHBAs("/tmp/fcoe.bin", 4, 0xFFFF), 19);
    EXPECT_EQ(Writes(), 0U);
    EXPECT_EQ(XMFGFlashRegionUpdate(library.port(), "/tmp/fcoe.bin", 0xA4), 0);
    EXPECT_GT(Writes(), 0U);
}

TEST(Manufacturing, LeavesTheFirmwareAloneWhileAnUpdateHoldsTheToken) {
    const Library library(kAnvil);
    support::WriteFile("/tmp/fw.bin", ReadRegion(0, 0x01));
    SD_INT32 token = 0;
    ASSERT_EQ(SDStartFlashUpdate(library.port()->DeviceHandle, 0, &token), 0U);
    EXPECT_EQ(XMFGFlashRegionUpdate(library.port(), "/tmp/fw.bin", 1), 525);
    EXPECT_EQ(Writes(), 0U);
    ASSERT_EQ(SDEndFlashUpdate(library.port()->DeviceHandle, 0, token), 0U);
    EXPECT_EQ(XMFGFlashRegionUpdate(library.port(), "/tmp/fw.bin", 1), 0);
    EXPECT_GT(Writes(), 0U);
}

TEST(Manufacturing, SavesOncePerAdapterIntoTheCurrentFolder) {
    const Library library(kTundra, {{"/adapters/0/model", "A/B"}, {"/adapters/0/serial", "S/1"}});
    EXPECT_EQ(XMFGSaveAllAdaptersFlashRegionToFile(0x13, "r.bin"), 0);
    EXPECT_TRUE(support::ReadFile("A_B_S_1_r.bin") == ReadRegion(0, 0x13));
}

TEST(Manufacturing, AnAdapterThatFailsIsNotHiddenByTheNextOne) {
    const Library library("demo", {{"/adapters/1/omit_regions", "[19]"}});
    EXPECT_EQ(XMFGSaveAllAdaptersFlashRegionToFile(0x13, "r.bin"), 37);
    const auto saved = std::ranges::count_if(std::filesystem::directory_iterator("."), [](const auto& entry) {
        return entry.path().filename().string().ends_with("_r.bin");
    });
    EXPECT_EQ(saved, 1) << "the second adapter is still saved";
    EXPECT_EQ(XMFGEraseAdapterFlashRegion(library.port(2), 0x13), 38);
    EXPECT_EQ(Writes(), 0U);
}

size_t SavedFiles() {
    return static_cast<size_t>(std::ranges::count_if(std::filesystem::directory_iterator("."), [](const auto& entry) {
        return entry.path().filename().string().ends_with("_r.bin");
    }));
}

TEST(Manufacturing, TakesSerialNumbersThatDifferOnlyInCaseForOneAdapter) {
    const Library library("demo", {{"/adapters/0/serial", "cfd77"}, {"/adapters/1/serial", "CFD77"}});
    EXPECT_EQ(XMFGSaveAllAdaptersFlashRegionToFile(0x13, "r.bin"), 0);
    EXPECT_EQ(SavedFiles(), 1U) << "one adapter, saved once";
}

TEST(Manufacturing, ARegionThatSizesButCannotBeReadIsAFailedRequest) {
    const Library library(kTundra);
    support::WriteFile("/tmp/part.bin", Bytes(16, 0x5A));
    const Bytes before = ReadRegion(0, 0x13);
    // The first read proves the region readable; the second, of its data, fails.
    for (const uint32_t call : {1U, 2U}) {
        const ConsoleCapture console;
        ResetCallCounts();
        FailChannel(Callback::ReadFlash, {.call = call});
        EXPECT_NE(XMFGSaveAdapterFlashRegionToFile(library.port(), 0x13, "/tmp/saved.bin"), 0);
        ClearFaults();
        ResetCallCounts();
        FailChannel(Callback::ReadFlash, {.call = call});
        EXPECT_NE(XMFGUpdateAdapterFlashRegionFromBinFile(library.port(), 0x13, "/tmp/part.bin"), 0);
        const std::string expected =
            call == 1 ? "Unable to find valid region of adapter" : "Unable to complete request!";
        const auto lines = console.lines();
        EXPECT_EQ(std::ranges::count_if(lines, [&](const std::string& line) { return line.starts_with(expected); }), 2)
            << "read " << call << ": " << console.text();
        // The data is read after the announcement, which a region that cannot even be sized never gets.
        const auto announced = std::ranges::count_if(
            lines, [](const std::string& line) { return line.find("..., please wait") != std::string::npos; });
        EXPECT_EQ(announced, call == 1 ? 0 : 2) << console.text();
        if (call == 2) {
            EXPECT_LT(console.text().find("please wait"), console.text().find(expected));
        }
        ClearFaults();
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/saved.bin"));
    EXPECT_TRUE(ReadRegion(0, 0x13) == before);
    EXPECT_EQ(Writes(), 0U);
}

/// Writes /tmp/image.bin: the simulated host's update image for its first adapter, newer than what that adapter runs.
void WriteNewerUpdateImage() {
    cvsim::Adapter adapter = DescribedHost().adapters.at(0);
    adapter.versions.firmware = {9, 12, 3};
    adapter.versions.image = {2, 7, 1};
    support::WriteFile("/tmp/image.bin", cvsim::BuildUpdateImage(adapter));
}

TEST(Manufacturing, AFamilyUpdateCountsAWriteThatAwaitsAReboot) {
    // Every family's summary takes the same view of a port; only Vesper's update leaves activation to a reboot here.
    const Library library(kVesper);
    WriteNewerUpdateImage();
    EXPECT_EQ(XMFGUpdateFlashFromFileToAllHBAs("/tmp/image.bin", 9, 0xFFFF), 201);
    EXPECT_GT(Writes(), 0U);
}

TEST(Manufacturing, AppliesANewerPayloadOnceAndReportsAFailedFlash) {
    const Library library(kAnvil);
    EXPECT_EQ(DoConfigUpdatesSingleHBA(library.port(), nullptr, 7), 0);
    const CHIPPROPERTY& chip = library.port()->DeviceChipProperty;
    const std::string folder = support::Format("x%04Xx%04X", chip.SubVendorID, chip.SubSystemID);
    std::filesystem::create_directory(folder);
    DataFile(AreaWithVersion(0x13, 0x800, 1), folder + "/V27FWA.dat");
    EXPECT_EQ(DoConfigUpdatesAllHBAs(nullptr, false, 7), 201);
    EXPECT_EQ(DoConfigUpdatesAllHBAs(nullptr, false, 7), 215);
    EXPECT_EQ(DoConfigUpdatesSingleHBA(library.port(), "/tmp/missing.bin", 7), 34);
    EXPECT_EQ(DoConfigUpdatesAllHBAs("/tmp/missing.bin", false, 7), 34);
    // The image flash serves no second Anvil type, so it neither opens the image nor fails.
    EXPECT_EQ(DoConfigUpdatesSingleHBA(library.port(), "/tmp/missing.bin", 8), 0);
    EXPECT_EQ(DoConfigUpdatesAllHBAs("/tmp/missing.bin", false, 8), 215);
}

// The second Anvil type updates the areas and writes no image; the first writes both.
TEST(Manufacturing, TheSecondAnvilTypeFlashesNoImage) {
    const Library library(kAnvil);
    WriteNewerUpdateImage();
    const CHIPPROPERTY& chip = library.port()->DeviceChipProperty;
    const std::string folder = support::Format("x%04Xx%04X", chip.SubVendorID, chip.SubSystemID);
    std::filesystem::create_directory(folder);
    DataFile(AreaWithVersion(0x13, 0x800, 1), folder + "/V27FWA.dat");

    Bytes before = ReadWholeFlash(0);
    EXPECT_EQ(DoConfigUpdatesSingleHBA(library.port(), "/tmp/image.bin", 8), 201);
    EXPECT_EQ(ChangedRegions(0, before), std::vector<uint16_t>{0x13});
    before = ReadWholeFlash(0);
    EXPECT_EQ(DoConfigUpdatesAllHBAs("/tmp/image.bin", false, 8), 215);
    EXPECT_EQ(ChangedRegions(0, before), std::vector<uint16_t>{});

    EXPECT_EQ(DoConfigUpdatesSingleHBA(library.port(), "/tmp/image.bin", 7), 201);
    const std::vector<uint16_t> changed = ChangedRegions(0, before);
    EXPECT_NE(std::ranges::find(changed, uint16_t{0x02}), changed.end()) << "the idle set's firmware";
}

}  // namespace
