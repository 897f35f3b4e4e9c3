#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "cvsdm/driver/records_flash.hpp"
#include "formats/flash_layout.hpp"
#include "mgapi/common/src/flash/adapter_update.hpp"
#include "mgapi/common/src/flash/anvil_update.hpp"
#include "mgapi/common/src/flash/bios_update.hpp"
#include "mgapi/common/src/flash/boot_repair.hpp"
#include "mgapi/common/src/flash/component_versions.hpp"
#include "mgapi/common/src/flash/flash_control.hpp"
#include "mgapi/common/src/flash/image_analysis.hpp"
#include "mgapi/common/src/flash/image_file.hpp"
#include "mgapi/common/src/flash/manufacturing_regions.hpp"
#include "mgapi/common/src/flash/memo_block.hpp"
#include "mgapi/common/src/flash/older_converged_update.hpp"
#include "mgapi/common/src/flash/online_update.hpp"
#include "mgapi/common/src/flash/option_rom_update.hpp"
#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/common/src/flash/region_layout.hpp"
#include "mgapi/common/src/flash/two_set.hpp"
#include "mgapi/common/src/flash/update_request.hpp"
#include "mgapi/common/src/flash/wizard.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/app_paths.hpp"
#include "platform/sim/image/flash_image.hpp"
#include "support/text.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/mgapi/devices.hpp"
#include "tests/harness/system.hpp"

namespace mgapi {
namespace {

using harness::Callback;
using harness::Library;
using support::Bytes;
using support::ByteView;

constexpr uint16_t kVesper = 0x2281, kAnvil = 0x2261, k8Gb = 0x2532;
constexpr const char* kImage = "/tmp/image.bin";

Bytes Image() {
    cvsim::Adapter adapter = harness::DescribedHost().adapters.at(0);
    adapter.versions.firmware = {9, 12, 3};
    adapter.versions.image = {2, 7, 1};
    return cvsim::BuildUpdateImage(adapter);
}
void Put(ByteView image) { harness::PutFile(kImage, image.chars()); }
uint64_t Writes() { return harness::CallCount(Callback::WriteFlash); }

TEST(RegionAccess, EachReaderHasItsOwnAnswers) {
    Library library(kVesper);
    Bytes buffer(harness::FlashRegion(0, 0x01).size, 0x77);
    uint32_t size = 1;
    EXPECT_EQ(getHBAOptionROMInfos(library.port(), buffer, 0x7777), 0);
    EXPECT_TRUE(support::AllBytesAre(buffer, 0x77));
    EXPECT_EQ(GetOptionROMRegionSize(library.port(), 0x7777, size), 37);
    EXPECT_EQ(GetOptionROMRegionData(library.port(), buffer, 0x7777, size), 36);
    EXPECT_EQ(GetOptionROMRegionData(library.port(), {}, 0x01, size), 115);
    EXPECT_EQ(size, buffer.size());

    harness::FailChannel(Callback::ReadFlash, {.times = 29});
    EXPECT_EQ(GetOptionROMRegionData(library.port(), buffer, 0x01, size), 0);
    EXPECT_TRUE(buffer == harness::ReadRegion(0, 0x01));
    harness::FailChannel(Callback::ReadFlash, {.times = 30});
    EXPECT_EQ(getHBAOptionROMInfos(library.port(), buffer, 0x01), 37);

    // A scratch read is not cleared first, so a failed one gives the size but none of the bytes, nor the last read's.
    RegionScratch scratch;
    EXPECT_EQ(ReadRegionScratch(library.port(), 0x01, scratch), 0);
    EXPECT_TRUE(support::SameBytes(scratch.bytes(), harness::ReadRegion(0, 0x01)));
    harness::FailChannel(Callback::ReadFlash, {.times = 30});
    EXPECT_EQ(ReadRegionScratch(library.port(), 0x01, scratch), 36);
    EXPECT_EQ(scratch.size(), buffer.size());
    EXPECT_TRUE(scratch.bytes().empty());
}

size_t g_refusedSize = 0;
size_t g_refusedLayout = 0;

/// The room for the port's layout cannot be had while it lives.
struct NoRoomForLayout {
    explicit NoRoomForLayout(const SDMDevice& port) : room(g_refusedLayout = harness::LayoutRoom(port)) {}
    const size_t room;
    const harness::AllocationFailures refused{[](size_t asked) { return asked == g_refusedLayout; }};
};

/// A routine that ends with 115 when one buffer cannot be had, and its last console line then (none: not checked).
struct OutOfMemoryCase {
    uint16_t chip;
    const char* name;
    int (*read)(SDMDevice* port);
    const char* message;
};

// The region count is the device's word: a layout that there is no room for is out of memory wherever it is read.
TEST(RegionAccess, ALayoutWithoutRoomIsOutOfMemory) {
    const OutOfMemoryCase cases[] = {
        {kVesper, "getHBAOptionROMInfos",
         [](SDMDevice* port) {
             Bytes buffer(0x100);
             return getHBAOptionROMInfos(port, buffer, 0x01);
         },
         nullptr},
        {kVesper, "GetOptionROMRegionSize",
         [](SDMDevice* port) {
             uint32_t size = 0;
             return GetOptionROMRegionSize(port, 0x01, size);
         },
         nullptr},
        {kVesper, "GetOptionROMRegionData",
         [](SDMDevice* port) {
             uint32_t size = 0;
             Bytes buffer(0x100);
             return GetOptionROMRegionData(port, buffer, 0x01, size);
         },
         nullptr},
        {kVesper, "GetOptionRomRegionLayout",
         [](SDMDevice* port) {
             RegionLayout layout;
             uint32_t size = 0;
             return GetOptionRomRegionLayout(port, layout, 0x01, size);
         },
         nullptr},
        {kVesper, "VesperOnlineFlashUpdate",
         [](SDMDevice* port) { return VesperOnlineFlashUpdate(port, kImage, 1, 0); },
         "Unable to allocate memory for read buffer!"},
        {kAnvil, "AnvilFlashUpdate", [](SDMDevice* port) { return AnvilFlashUpdate(port, kImage, 1); },
         "Unable to allocate memory for read buffer!"},
        {k8Gb, "OptionROMRegionUpdate", [](SDMDevice* port) { return OptionROMRegionUpdate(port, kImage); }, nullptr},
        {k8Gb, "doOptionROMUpdate", [](SDMDevice* port) { return doOptionROMUpdate(port, kImage); }, nullptr},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        Library library(each.chip);
        Put(Image());
        addUserOptionROMRequest("all", kImage);
        harness::ConsoleCapture console;
        {
            const NoRoomForLayout noRoom(*library.port());
            EXPECT_EQ(each.read(library.port()), 115);
        }
        if (each.message) {
            EXPECT_EQ(console.lines().back(), each.message);
        }
    }
    EXPECT_EQ(Writes(), 0U);

    // Only sizing a region, it finds no room to prove it readable.
    Library library(kVesper);
    uint32_t size = 0;
    ASSERT_EQ(GetOptionROMRegionSize(library.port(), 0x01, size), 0);
    g_refusedSize = size;
    const harness::AllocationFailures refused([](size_t asked) { return asked == g_refusedSize; });
    EXPECT_EQ(GetOptionROMRegionSize(library.port(), 0x01, size), 36);
    EXPECT_EQ(size, 0U);
}

// The image file is the user's: one that cannot be held is out of memory for every reader of a whole file.
TEST(ImageFile, AFileThatCannotBeHeldIsOutOfMemory) {
    constexpr const char* kNoReadBuffer = "Unable to allocate memory for read buffer!";
    const OutOfMemoryCase cases[] = {
        {kVesper, "AnalyzeFlashImageFile", [](SDMDevice* port) { return AnalyzeFlashImageFile(port, kImage, false); },
         kNoReadBuffer},
        {k8Gb, "OptionROMRegionUpdate", [](SDMDevice* port) { return OptionROMRegionUpdate(port, kImage); },
         kNoReadBuffer},
        {kVesper, "getImageVersionInFromFile",
         [](SDMDevice*) {
             MultibootVersions versions{};
             return getImageVersionInFromFile(kImage, versions);
         },
         nullptr},
        {kVesper, "getMBImageVersionInFirmwareFromFile",
         [](SDMDevice*) {
             MultibootVersions versions{};
             return getMBImageVersionInFirmwareFromFile(kImage, versions);
         },
         nullptr},
        {kVesper, "ReadFirmwareHeaderFile", [](SDMDevice*) { return ReadFirmwareHeaderFile(kImage, 0x80); }, nullptr},
        {kVesper, "GetExistingAndNewFlashImageVersions",
         [](SDMDevice* port) {
             MultibootVersions versions{};
             return GetExistingAndNewFlashImageVersions(port, kImage, versions);
         },
         nullptr},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        Library library(each.chip);
        const Bytes image = Image();
        g_refusedSize = image.size();
        Put(image);
        addUserOptionROMRequest("all", kImage);
        harness::ConsoleCapture console;
        {
            const harness::AllocationFailures refused([](size_t asked) { return asked == g_refusedSize; });
            EXPECT_EQ(each.read(library.port()), 115);
        }
        if (each.message) {
            EXPECT_EQ(console.lines().back(), each.message);
        }
    }
    EXPECT_EQ(Writes(), 0U);
}

// A whole option ROM and a whole flash are read into buffers of their own.
TEST(BiosUpdate, ABufferThatCannotBeHadIsOutOfMemory) {
    Library library(k8Gb);
    Put(Image());
    addUserOptionROMRequest("all", kImage);
    harness::ConsoleCapture console;
    g_refusedSize = 0x20000;
    {
        const harness::AllocationFailures refused([](size_t asked) { return asked == g_refusedSize; });
        EXPECT_EQ(DoStdBiosUpdate(library.port(), kImage), 115);
    }
    EXPECT_EQ(console.lines().back(), "Unable to allocate memory for read buffer!");

    // The first buffer of the flash's size is the one that sizes it.
    uint32_t flash = 0;
    ASSERT_EQ(GetOptionROMRegionSize(library.port(), 0xFF, flash), 0);
    g_refusedSize = flash;
    {
        static int seen;
        seen = 0;
        const harness::AllocationFailures refused([](size_t asked) { return asked == g_refusedSize && ++seen == 2; });
        EXPECT_EQ(SaveFlashToFile(library.port(), "/tmp/saved.bin"), 115);
    }
    EXPECT_FALSE(harness::Exists("/tmp/saved.bin"));
    EXPECT_EQ(Writes(), 0U);
}

// Each of these reads or fills one whole region; a buffer of its size that cannot be had changes nothing.
TEST(RegionAccess, ARegionBufferWithoutRoomHasEachRoutinesAnswer) {
    const struct {
        uint16_t chip;
        uint16_t region;
        const char* name;
        int (*call)(SDMDevice* port);
        int status;
        int turn = 1;  ///< of the allocations of the region's size, the one refused
        const char* message = nullptr;
    } cases[] = {
        // The first buffer of the region's size proves the region readable.
        {kVesper, 0x01, "XMFGEraseAdapterFlashRegion",
         [](SDMDevice* port) { return XMFGEraseAdapterFlashRegion(port, 0x01); }, 115, 2},
        {kAnvil, 0x95, "GetAdapterFlashActiveRegionInfo",
         [](SDMDevice* port) {
             uint8_t mask = 0;
             uint16_t generation = 0;
             return GetAdapterFlashActiveRegionInfo(port, 0x95, mask, generation);
         },
         -1},
        // Without the status record the set that runs is unknown, and the idle set's boot code could be repaired.
        {kAnvil, 0x95, "FixAdapterOptionRomBootCode", [](SDMDevice* port) { return FixAdapterOptionRomBootCode(port); },
         115},
        // The size query reads the region into a scratch buffer of its own first; the second buffer is the save's.
        {kVesper, 0x01, "XMFGSaveAdapterFlashRegionToFile",
         [](SDMDevice* port) { return XMFGSaveAdapterFlashRegionToFile(port, 0x01, "/tmp/saved.bin"); }, 115, 2,
         "Unable to allocate memory!"},
        {kVesper, 0x07, "checkAdapterBios", [](SDMDevice* port) { return checkAdapterBios(port); }, 115},
        // Sound records keep what they held; the reader does not answer 0 as though it had filled them.
        {kVesper, 0xDF, "GetAdapterFlashMemoBlock",
         [](SDMDevice* port) {
             SFlashMemoBlock block{};
             return GetAdapterFlashMemoBlock(port, &block);
         },
         115},
        {kVesper, 0xDF, "RetrieveFFVVersionFromAdapter",
         [](SDMDevice* port) {
             std::string text;
             return RetrieveFFVVersionFromAdapter(port, text, false);
         },
         115},
        {0x8031, 0x70, "getCRBInitVersionFromAdapter",
         [](SDMDevice* port) {
             MultibootVersions versions{};
             return getCRBInitVersionFromAdapter(port, versions);
         },
         8},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        Library library(each.chip);
        g_refusedSize = harness::FlashRegion(0, each.region).size;
        static int turn, seen;
        std::tie(turn, seen) = std::pair(each.turn, 0);
        harness::ConsoleCapture console;
        {
            const harness::AllocationFailures refused(
                [](size_t asked) { return asked == g_refusedSize && ++seen == turn; });
            EXPECT_EQ(each.call(library.port()), each.status);
        }
        if (each.message) {
            EXPECT_EQ(console.lines().back(), each.message);
        }
        EXPECT_EQ(Writes(), 0U);
        EXPECT_NE(each.call(library.port()), each.status) << "with room";
    }
}

// Firmware that can be activated online marks its regions in the high half of their codes.
TEST(RegionAccess, KnowsARegionByTheLowHalfOfItsCode) {
    harness::CreateHostWithChip(kVesper);
    auto rows = formats::ParseFlashLayout(harness::ReadRegion(0, 0x1C)).rows;
    for (formats::FlashRegion& row : rows) row.code = row.region() | 0x20000;
    harness::WriteRegion(0, 0x1C, formats::BuildFlashLayout(rows));
    Library library(harness::ExistingHost{});
    uint32_t size = 0;
    EXPECT_EQ(GetOptionROMRegionSize(library.port(), 0x01, size), 0);
    EXPECT_EQ(size, harness::FlashRegion(0, 0x01).size);

    Put(Image());
    addUserOptionROMRequest("all", kImage);
    EXPECT_EQ(VesperOnlineFlashUpdate(library.port(), kImage, 1, 0), 201);
    EXPECT_TRUE(harness::ActiveCopies(0).secondImageSet);
}

TEST(UpdateRequest, KeywordsAddUpWithinTheirLimits) {
    const struct {
        const char* keyword;
        size_t size;
        int status;
        uint32_t region;
    } cases[] = {{"all", 0x10000, 0, 0},    {"all", 0x10001, 0, 0xFF}, {"fw", 0x40001, 30, 0xFF},
                 {"FW2700", 0x40001, 0, 1}, {"boot", 0x40001, 31, 1},  {"fw27", 1, 0, 1},
                 {"fw8300fcoe", 1, 0, 0xA4}};
    EXPECT_EQ(getUserOptionROMReq(), nullptr);
    for (const auto& each : cases) {
        Put(Bytes(each.size));
        EXPECT_EQ(addUserOptionROMRequest(each.keyword, kImage), each.status) << each.keyword;
        EXPECT_EQ(getUserOptionROMReq()->Region, each.region) << each.keyword;
    }
    EXPECT_EQ(addUserOptionROMRequest("all", "/tmp/none"), 1);
    addUserOptionROMRequest("region", "0x2b");
    EXPECT_EQ(getUserOptionROMReq()->Region, 0x2BU);

    freeUserOptionROMReq();
    const harness::AllocationFailures refused([](size_t asked) { return asked == sizeof(OptionROMUserRequest); });
    EXPECT_EQ(addUserOptionROMRequest("all", kImage), 115);
    EXPECT_EQ(getUserOptionROMReq(), nullptr);
}

TEST(TwoSets, EachMappingMovesItsOwnRegions) {
    EXPECT_EQ(GetActualRegionToUpdate(0xD3, 2), 0xD3U);
    EXPECT_EQ(GetActualRegionToUpdate(0xE1, 2), 0xE5U);
    EXPECT_EQ(GetAnvilFlashImageILTRegion(0xD3, 2), 0xF0U);
    EXPECT_EQ(GetActiveRegionNumber(0xBA, 2), 0x10BU);
    EXPECT_EQ(GetActiveRegionNumber(0xDF, 2), 0xDFU);
    std::vector<uint32_t> list(17, 1);
    InitOnlineFlashUpdateSequenceForVesperAdapter(list, 2);
    EXPECT_EQ(list, (std::vector<uint32_t>{0x9F, 0x09, 0x0A, 0x105, 0xF1, 0x106, 0x107, 0x108, 0xF0, 0x109, 0x10A,
                                           0x10B, 0x02, 0x124, 0x96, 0x126, 0}));
}

TEST(TwoSets, ListsFollowTheirSet) {
    using Builder = void (*)(std::span<uint32_t>, int);
    const std::tuple<Builder, int, std::vector<uint32_t>> cases[] = {
        {InitImageStatusFlashUpdateSequence, 1, {0x95, 0x96, 0}},
        {InitImageStatusFlashUpdateSequence, 2, {0x96, 0x95, 0}},
        {InitImageStatusFlashUpdateSequence, 0, {0x96, 0x95, 0}},
        {InitAnvilVpdUpdateSequence, 2, {0x14, 0x16, 0xD4, 0xD6}},
        {InitAnvilVpdUpdateSequence, 3, {0x50, 0x52, 0xD8, 0xDA}},
        {InitOnlineFlashUpdateSequenceForVesperAdapter, 3, {0, 0, 0}},
        {InitAnvilSecuredOnlineFlashUpdateSequence, 2, {0x9F, 0x09, 0xD3, 0xE5, 0xD1, 0x68, 0x02, 0x95, 0x96, 0x50}},
    };
    for (const auto& [build, set, expected] : cases) {
        std::vector<uint32_t> list(expected.size(), 1);
        build(list, set);
        EXPECT_EQ(list, expected) << set;
    }
}

TEST(TwoSets, TheStatusRecordsTellWhichSetStarts) {
    Library library(kVesper);
    const auto maskOf = [&](int set) {
        uint8_t mask = 7;
        const int status = GetAdapterImageStatusMask(library.port(), set, mask);
        return std::pair{status, mask};
    };
    const auto runningCopyOf = [&](uint32_t region) {
        uint32_t running = 0;
        EXPECT_EQ(GetActiveRegionNumberFromHBA(library.port(), region, running), 0);
        return running;
    };
    EXPECT_TRUE(isSecuredFlashUpdateSupported(library.port()));
    EXPECT_EQ(maskOf(1), (std::pair<int, uint8_t>{0, 1}));
    EXPECT_EQ(maskOf(2), (std::pair<int, uint8_t>{0, 0}));
    EXPECT_EQ(runningCopyOf(0xD3), 0xD3U);

    ASSERT_EQ(SetAdapterActiveRegion(library.port(), 2, 0), 0);
    EXPECT_EQ(maskOf(1), (std::pair<int, uint8_t>{0, 0}));
    EXPECT_EQ(runningCopyOf(0xD3), 0xF0U);

    // A record that cannot be trusted counts as marked.
    harness::WriteRegion(0, 0x95, Bytes(16, 0xFF));
    EXPECT_EQ(maskOf(1), (std::pair<int, uint8_t>{22, 7}));
    EXPECT_EQ(runningCopyOf(0xD3), 0xD3U);

    g_refusedSize = harness::FlashRegion(0, 0x95).size;
    const harness::AllocationFailures refused([](size_t asked) { return asked == g_refusedSize; });
    EXPECT_EQ(maskOf(1), (std::pair<int, uint8_t>{115, 7}));
}

TEST(TwoSets, OlderChipsHaveNoStatusRecords) {
    const Library library(k8Gb);
    uint8_t mask = 0;
    EXPECT_EQ(GetAdapterImageStatusMask(nullptr, 1, mask), 8);
    EXPECT_EQ(GetAdapterImageStatusMask(library.port(), 1, mask), 7);
    EXPECT_FALSE(isSecuredFlashUpdateSupported(library.port()));
    EXPECT_EQ(SetAdapterActiveRegion(library.port(), 2, 0), 121);
}

TEST(VesperUpdate, SaysWhyItWroteNothing) {
    Library library(kVesper);
    Put(Image());
    harness::ConsoleCapture console;
    addUserOptionROMRequest("region", "7");
    EXPECT_EQ(VesperOnlineFlashUpdate(library.port(), kImage, 0, 0), 34);
    EXPECT_EQ(console.lines().back(),
              "Unable to complete flash update on HBA Instance 0. Not all regions updated (0 of 13).");
    EXPECT_FALSE(harness::Exists("/tmp/cvfu_CFD2001S00001"));
    EXPECT_EQ(VesperOnlineFlashUpdate(nullptr, kImage, 0, 0), 8);

    addUserOptionROMRequest("all", kImage);
    Put(ByteView(cvsim::WrapInPldmPackage(Image())).clamp(0, 36));
    EXPECT_EQ(VesperOnlineFlashUpdate(library.port(), kImage, 0, 0), 33);
    library.port()->DeviceChipProperty.SubSystemID ^= 1;
    EXPECT_EQ(VesperOnlineFlashUpdate(library.port(), kImage, 0, 0), 11);
    EXPECT_EQ(Writes(), 0U);
}

// The file's buffer and the copy of the boot code that is kept are both read buffers.
TEST(VesperUpdate, ABufferThatCannotBeHadEndsItBeforeAnyWrite) {
    Library library(kVesper);
    const Bytes image = Image();
    Put(image);
    uint32_t bootCode = 0;
    ASSERT_EQ(GetOptionROMRegionSize(library.port(), 0x07, bootCode), 0);
    ASSERT_NE(bootCode, image.size());
    for (const size_t size : {image.size(), size_t{bootCode}}) {
        harness::ConsoleCapture console;
        g_refusedSize = size;
        {
            const harness::AllocationFailures refused([](size_t asked) { return asked == g_refusedSize; });
            EXPECT_EQ(VesperOnlineFlashUpdate(library.port(), kImage, 0, 0), 115) << size;
        }
        EXPECT_EQ(console.lines().back(), "Unable to allocate memory for read buffer!");
    }
    EXPECT_EQ(Writes(), 0U);
}

// A region's write buffer that cannot be had ends the update as a failure, not as an update with a region missing.
TEST(VesperUpdate, ARegionBufferThatCannotBeHadEndsIt) {
    Library library(kVesper);
    Put(Image());
    uint32_t firmware = 0;
    ASSERT_EQ(GetOptionROMRegionSize(library.port(), 0x01, firmware), 0);
    harness::ConsoleCapture console;
    g_refusedSize = firmware;
    {
        const harness::AllocationFailures refused([](size_t asked) { return asked == g_refusedSize; });
        EXPECT_EQ(VesperOnlineFlashUpdate(library.port(), kImage, 0, 0), 115);
    }
    EXPECT_EQ(console.lines().back(), "Unable to allocate memory for read buffer!");
}

TEST(VesperUpdate, ActivatesUnlessToldNotTo) {
    Library library(kVesper);
    Put(Image());
    uint16_t ports = 0;
    EXPECT_EQ(updateOptionROMSingleHBA(library.port(), kImage, ports, false, 1), 201);
    EXPECT_EQ(ports, 1);
    EXPECT_EQ(VesperOnlineFlashUpdate(library.port(), kImage, 0, 0), 0);
    EXPECT_EQ(updateOptionROMSingleHBA(library.port(1), kImage, ports, false, 1), 16);
    EXPECT_EQ(ports, 0);
}

// A port whose NVRAM read failed at start-up keeps a blank cached image, whose ids are zeros.
TEST(VesperUpdate, ComparesTheIdsOfTheNvramEvenWhenItsCachedImageStayedBlank) {
    Library library(kVesper);
    Put(Image());
    addUserOptionROMRequest("all", kImage);
    library.port()->DeviceCurrentNVRAM.fill(0);
    EXPECT_EQ(VesperOnlineFlashUpdate(library.port(), kImage, 1, 0), 201);
}

// The firmware alone goes to the running set, which the driver tells when the status record cannot be read.
TEST(FirmwareUpdate, AsksTheDriverWhichSetRunsWhenItsRecordIsUnreadable) {
    constexpr size_t kStart = offsetof(cvsdm::cv_flash_cb, data) + offsetof(cvsdm::cv_flash_data, start_addr);
    const struct {
        std::optional<uint8_t> activeGlobalRegions;  // the driver's answer, or its own
        bool nothingAnswers;                         // neither the driver nor the flash
        int status;
        uint16_t written;
    } cases[] = {{std::nullopt, false, 0, 0x01}, {SD_ACTIVE_SECONDARY, false, 0, 0x02}, {std::nullopt, true, 36, 0}};
    for (const auto& each : cases) {
        Library library(kVesper);
        Put(harness::ReadRegion(0, 0x01));
        addUserOptionROMRequest("fw2800", kImage);
        harness::WriteRegion(0, 0x95, Bytes(16, 0xFF));
        harness::WriteRegion(0, 0x96, Bytes(16, 0xFF));
        if (each.activeGlobalRegions) {
            harness::PatchAnswer(Callback::ActiveRegions, offsetof(cvsdm::cv_get_active_regions_cb, data),
                                 Bytes{*each.activeGlobalRegions});
        }
        if (each.nothingAnswers) {
            harness::FailChannel(Callback::ActiveRegions);
            harness::FailChannel(Callback::ReadFlash);
        }
        harness::ConsoleCapture console;
        uint16_t ports = 0;
        EXPECT_EQ(updateOptionROMSingleHBA(library.port(), kImage, ports, false, 1), each.status) << each.written;
        const auto writes = harness::Requests(Callback::WriteFlash);
        if (each.written == 0) {
            EXPECT_TRUE(writes.empty());
            EXPECT_EQ(console.lines().back(), "Unable to update firmware on selected HBA (Instance 0 - CVE2872)!");
            continue;
        }
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(ByteView(writes.back()).read<support::le64>(kStart)->value(),
                  harness::FlashRegion(0, each.written).start);
    }
}

// The idle set's memo block; a region that the layout lists without a size has no room for one.
TEST(VesperUpdate, WritesNoMemoBlockThatHasNoRegion) {
    const struct {
        bool listed;
        int status;
    } cases[] = {{true, 526}, {false, 37}};
    for (const auto& [listed, status] : cases) {
        harness::CreateHostWithChip(kVesper);
        auto rows = formats::ParseFlashLayout(harness::ReadRegion(0, 0x1C)).rows;
        const auto idle = std::ranges::find(rows, 0x124U, &formats::FlashRegion::region);
        ASSERT_NE(idle, rows.end());
        if (listed) {
            idle->size = 0;
        } else {
            rows.erase(idle);
        }
        harness::WriteRegion(0, 0x1C, formats::BuildFlashLayout(rows));
        const Library library(harness::ExistingHost{});
        const uint64_t before = Writes();
        EXPECT_EQ(UpdateVesperFlashMemoBlockRegion(library.port(), FlashComponentVersion{}), status) << listed;
        EXPECT_EQ(Writes(), before);
    }
}

TEST(AnvilUpdate, OfflineLeavesSet2OnlyOnceSet1IsWhole) {
    Library library(kAnvil);
    Put(Image());
    ASSERT_EQ(AnvilOnlineFlashUpdate(library.port(), kImage, 1), 201);
    harness::FailChannel(Callback::WriteFlash, {.call = 2});
    EXPECT_EQ(AnvilFlashUpdate(library.port(), kImage, 0), 458);
    EXPECT_TRUE(harness::ActiveCopies(0).secondImageSet);

    harness::ClearFaults();
    harness::ConsoleCapture console;
    EXPECT_EQ(AnvilFlashUpdate(library.port(), kImage, 0), 0);
    EXPECT_FALSE(harness::ActiveCopies(0).secondImageSet);
    EXPECT_EQ(console.lines().back(),
              "Flash update complete. You must reboot in order for the changes to become effective.");
}

// The status records are written as whole regions, before any other region: no room for one ends the update there.
TEST(AnvilUpdate, AStatusRecordWithoutRoomEndsItBeforeAnyWrite) {
    Library library(kAnvil);
    Put(Image());
    // Both sound and neither marked, so that the update rewrites them.
    harness::WriteRegion(0, 0x95, cvsim::BuildStatusRecord(0xFACEFADE, false, 3));
    harness::WriteRegion(0, 0x96, cvsim::BuildStatusRecord(0xFACEFADE, false, 2));
    g_refusedSize = harness::FlashRegion(0, 0x95).size;
    static int seen;
    seen = 0;
    harness::ConsoleCapture console;
    {
        // The first two buffers of that size hold the records as they are read.
        const harness::AllocationFailures refused([](size_t asked) { return asked == g_refusedSize && ++seen > 2; });
        EXPECT_EQ(AnvilFlashUpdate(library.port(), kImage, 0), 115);
    }
    EXPECT_EQ(console.lines().back(), "Unable to allocate memory for read buffer!");
    EXPECT_EQ(Writes(), 0U);
}

TEST(AnvilUpdate, OnlineRebuildsAnInvalidSet1Record) {
    Library library(kAnvil);
    Put(Image());
    ASSERT_EQ(SetAdapterActiveRegion(library.port(), 2, 0), 0);
    harness::WriteRegion(0, 0x95, Bytes(16, 0xFF));
    EXPECT_EQ(AnvilOnlineFlashUpdate(library.port(), kImage, 1), 201);
    EXPECT_FALSE(harness::ActiveCopies(0).secondImageSet);
}

/// The 1-based index, among the flash writes of a run, of the first one that starts at `region`.
size_t FirstWriteOf(const std::vector<Bytes>& requests, uint16_t region) {
    const uint64_t address = harness::FlashRegion(0, region).start;
    for (size_t i = 0; i < requests.size(); ++i) {
        const auto start =
            ByteView(requests[i])
                .read<support::le64>(offsetof(cvsdm::cv_flash_cb, data) + offsetof(cvsdm::cv_flash_data, start_addr));
        if (start && start->value() == address) return i + 1;
    }
    return 0;
}

// Only a row's refusal for the firmware lockdown gives that status; a record's keeps its own, after the same text.
// The set written stays unmarked, and the one that ran goes on running.
TEST(AnvilUpdate, OnlineALockedDownStatusRecordEndsItWithTheRecordsStatus) {
    constexpr uint32_t kDriverLockdown = 39;
    for (const bool set2Runs : {false, true}) {
        SCOPED_TRACE(set2Runs);
        Library library(kAnvil);
        Put(Image());
        addUserOptionROMRequest("all", kImage);
        // The record of the set that is written goes first; a run that succeeds finds which write that is.
        const uint16_t firstRecord = set2Runs ? 0x95 : 0x96;
        ASSERT_EQ(SetAdapterActiveRegion(library.port(), set2Runs ? 2 : 1, 0), 0);
        harness::ResetCallCounts();
        ASSERT_EQ(AnvilOnlineFlashUpdate(library.port(), kImage, 1), 201);
        const size_t call = FirstWriteOf(harness::Requests(Callback::WriteFlash), firstRecord);
        ASSERT_NE(call, 0U);
        ASSERT_EQ(SetAdapterActiveRegion(library.port(), set2Runs ? 2 : 1, 0), 0);

        const Bytes before = harness::ReadWholeFlash(0);
        harness::ResetCallCounts();
        harness::AnswerStatus(Callback::WriteFlash, kDriverLockdown, {.call = static_cast<uint32_t>(call), .times = 1});
        harness::ConsoleCapture console;
        EXPECT_EQ(AnvilOnlineFlashUpdate(library.port(), kImage, 1), set2Runs ? 514 : 515);
        const std::string progress = console.diagnostics();
        EXPECT_TRUE(progress.ends_with(set2Runs ? "Updating Adapter Primary Image Status... "
                                                : "Updating Adapter Secondary Image Status... "))
            << progress.substr(progress.size() - 100);
        EXPECT_TRUE(console.lines().back().ends_with("Firmware lockdown mode enabled!")) << console.text();
        EXPECT_EQ(harness::ActiveCopies(0).secondImageSet, set2Runs);
        // The rows went into the idle set again, the same as the first run wrote; the running set and both records
        // are as they were.
        const std::vector<uint16_t> running =
            set2Runs ? std::vector<uint16_t>{0x02, 0x09, 0x95, 0x96} : std::vector<uint16_t>{0x01, 0x07, 0x95, 0x96};
        const std::vector<uint16_t> changed = harness::ChangedRegions(0, before);
        for (const uint16_t region : running) EXPECT_EQ(std::ranges::count(changed, region), 0) << region;
        harness::ClearFaults();
    }
}

// The versions go into the VPD regions that are sound, whichever of the list they are: a blank one is passed over,
// and the one behind it is not left with the versions before.
TEST(AnvilUpdate, OnlineRecordsTheVersionsInEverySoundVpdRegion) {
    Library library(kAnvil);
    Put(Image());
    addUserOptionROMRequest("all", kImage);
    const Bytes blank(harness::FlashRegion(0, 0x14).size, 0xFF);
    harness::WriteRegion(0, 0x14, blank);
    const Bytes before = harness::ReadWholeFlash(0);
    harness::ConsoleCapture console;
    EXPECT_EQ(AnvilOnlineFlashUpdate(library.port(), kImage, 1), 201);
    const std::string progress = console.diagnostics();
    EXPECT_EQ(progress.find("Updating Adapter FC VPD 0... "), std::string::npos);
    EXPECT_NE(progress.find("Updating Adapter FC VPD 3... "), std::string::npos);
    EXPECT_TRUE(harness::ReadRegion(0, 0x14) == blank);
    const std::vector<uint16_t> changed = harness::ChangedRegions(0, before);
    for (const uint16_t vpd : {0x16, 0xD4, 0xD6}) {
        EXPECT_NE(std::ranges::find(changed, vpd), changed.end()) << vpd;
    }
    EXPECT_EQ(console.lines().back(),
              "Flash update complete. You must reboot in order for the changes to become effective.");
}

TEST(TwoSets, TheXmlReportOfTheActiveRegionsIsAnInfoElement) {
    Library library(kAnvil);
    bXmlOutPut = 1;
    harness::ConsoleCapture console;
    EXPECT_EQ(DisplayAdapterActiveRegions(library.port()), 0);
    bXmlOutPut = 0;
    const auto lines = console.lines();
    const auto open = std::ranges::find(lines, "<Info>");
    ASSERT_NE(open, lines.end()) << console.text();
    EXPECT_TRUE((open + 1)->starts_with("\t\t<Model>")) << *(open + 1);
    EXPECT_NE(std::ranges::find(open, lines.end(), "\t\t<ActiveFBC>0</ActiveFBC>"), lines.end());
    EXPECT_NE(std::ranges::find(open, lines.end(), "</Info>"), lines.end());
    EXPECT_EQ(harness::XmlDocumentFault(console.text()), "");
}

// Another process's update can finish between the choice of the set to write and the taking of the token: then that
// set starts, and writing it would leave the adapter without a whole set until this update ends.
TEST(TwoSetUpdate, WritesNothingWhenAnotherUpdateSwitchedSetsMeanwhile) {
    const struct {
        uint16_t chip;
        Callback stale;  // the first answer of the running set
        size_t offset;
        Bytes bytes;
        uint32_t call;
        int (*update)(SDMDevice*);
    } cases[] = {
        {kVesper, Callback::ActiveRegions, offsetof(cvsdm::cv_get_active_regions_cb, data), Bytes{SD_ACTIVE_PRIMARY}, 1,
         [](SDMDevice* port) { return VesperOnlineFlashUpdate(port, kImage, 1, 0); }},
        // An unreadable set-2 record makes set 1 the running one.
        {kAnvil, Callback::ReadFlash, offsetof(cvsdm::cv_flash_cb, data) + offsetof(cvsdm::cv_flash_data, data),
         Bytes(16, 0xFF), 2, [](SDMDevice* port) { return AnvilOnlineFlashUpdate(port, kImage, 1); }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.chip);
        Library library(each.chip);
        Put(Image());
        addUserOptionROMRequest("all", kImage);
        ASSERT_EQ(SetAdapterActiveRegion(library.port(), 2, 0), 0);
        const uint64_t before = Writes();
        harness::PatchAnswer(each.stale, each.offset, each.bytes, {.call = each.call, .times = 1});
        EXPECT_EQ(each.update(library.port()), 525);
        EXPECT_EQ(Writes(), before);
        EXPECT_TRUE(harness::ActiveCopies(0).secondImageSet);
        EXPECT_FALSE(harness::Exists("/tmp/cvfu_CFD2001S00001"));
    }
}

TEST(OptionRomUpdate, RefusesWhatIsNotAWholeSoundImage) {
    Library library(k8Gb);
    const Bytes image = Image();
    const auto update = [&](ByteView file) {
        Put(file);
        addUserOptionROMRequest("all", kImage);
        return OptionROMRegionUpdate(library.port(), kImage);
    };
    EXPECT_EQ(update(ByteView(image).clamp(0, image.size() - 1)), 32);
    Bytes endless = image;
    const size_t data = ByteView(image).read<support::le16>(0x18)->value();
    endless[data + 0x10] = endless[data + 0x11] = 0;
    EXPECT_EQ(update(endless), 22);
    EXPECT_EQ(ReadImagePciHeader(nullptr, endless), 22);
    Bytes unmarked = image;
    unmarked[data] = 'X';
    EXPECT_EQ(update(unmarked), 23);
    EXPECT_EQ(Writes(), 0U);
    EXPECT_EQ(AnalyzeFlashImageFile(library.port(), kImage, false), 121);
    EXPECT_EQ(dumpFlashBufferToFile(endless, "/dev/full"), 170);
}

TEST(OptionRomUpdate, TakesEachRegionFromItsOwnPlaceInTheFile) {
    harness::CreateHostWithChip(k8Gb);
    auto rows = formats::ParseFlashLayout(harness::ReadRegion(0, 0x1C)).rows;
    // The firmware rows come before the boot code.
    std::stable_partition(rows.begin(), rows.end(),
                          [](const formats::FlashRegion& row) { return row.region() == 0x01; });
    harness::WriteRegion(0, 0x1C, formats::BuildFlashLayout(rows));
    Library library(harness::ExistingHost{});
    const Bytes image = Image();
    RegionLayout layout;
    ASSERT_EQ(QueryRegionLayout(*library.port(), layout), 0U);
    ASSERT_EQ(layout.entries.at(0).code, 0x01U);
    Put(image);
    addUserOptionROMRequest("all", kImage);
    EXPECT_EQ(OptionROMRegionUpdate(library.port(), kImage), 0);
    for (const auto& [region, offset] : {std::pair<uint16_t, size_t>{0x07, 0}, {0x01, 0x80000}}) {
        const Bytes flash = harness::ReadRegion(0, region);
        EXPECT_EQ(ByteView(flash).clamp(0, 0x100).chars(), ByteView(image).clamp(offset, 0x100).chars()) << region;
    }
}

// The older update writes the whole image in one call; a write that the flash stored wrongly is no success.
TEST(OptionRomUpdate, TheUpdateInOnePieceReadsBackWhatItWrote) {
    Library library(k8Gb);
    Bytes bootCode = Image();
    bootCode.resize(harness::FlashRegion(0, 0x07).size);
    Put(bootCode);
    harness::ConsoleCapture console;
    const auto update = [&] {
        console.clear();
        addUserOptionROMRequest("region", "0x07");
        return doOptionROMUpdate(library.port(), kImage);
    };
    harness::CorruptFlashWrite({.times = 2});  // the device library writes once more what reads back different
    EXPECT_EQ(update(), 34);
    EXPECT_TRUE(support::Contains(console.text(), "with error (0x20000101) (Data compare failed)!")) << console.text();
    EXPECT_NE(harness::ReadRegion(0, 0x07), bootCode) << "the write took place";
    EXPECT_EQ(update(), 0);
    EXPECT_EQ(harness::ReadRegion(0, 0x07), bootCode);
}

TEST(ImageAnalysis, TellsCompatibleFromForeignAndCut) {
    Library library(kVesper);
    const Bytes image = Image();
    for (const bool showTable : {false, true}) {
        Put(cvsim::WrapInPldmPackage(image));
        EXPECT_EQ(AnalyzeFlashImageFile(library.port(), kImage, showTable), 0);
        SDMDevice other = *library.port();
        other.DeviceChipProperty.SubSystemID ^= 1;
        EXPECT_EQ(AnalyzeFlashImageFile(&other, kImage, showTable), 5);
    }
    Put(ByteView(image).clamp(0, image.size() - 1));
    EXPECT_EQ(AnalyzeFlashImageFile(library.port(), kImage, true), 33);
    Bytes shortTable = image;  // says it ends behind its first row
    shortTable.at(6) = 32;
    shortTable.at(7) = 0;
    Put(shortTable);
    EXPECT_EQ(AnalyzeFlashImageFile(library.port(), kImage, true), 33);
    Put(Bytes(100, 1));
    EXPECT_EQ(AnalyzeFlashImageFile(library.port(), kImage, true), 450);
}

TEST(Wizard, CountsAFailedAdapterAsFailed) {
    Library library(kVesper);
    const CHIPPROPERTY& chip = library.port()->DeviceChipProperty;
    g_FlashVersionCfgFileName = harness::PutFile("/tmp/flashcfg", "0x0001,0x0002,M,1.0,1.0,1.0,1.0.0,/tmp/x,2.7.1\n");
    EXPECT_EQ(updateFlashWizardSingleHBA(library.port()), 334);
    EXPECT_EQ(updateFlashWizardAllHBAs(), 331);

    harness::PutFile("/tmp/flashcfg", support::Format("0x%04x,0x%04x,M,1.0,1.0,1.0,1.0.0,%s,2.7.1\n", chip.SubSystemID,
                                                      chip.SubVendorID, kImage));
    Put(Bytes(100));
    EXPECT_EQ(updateFlashWizardAllHBAs(), 333);
    EXPECT_EQ(DUPupdateFlashWizard(1), 333);
    Put(Image());
    EXPECT_EQ(DoFlashUpdateAllAdaptersFromFile(kImage, 1, flash_family::kTundra, false), 34);
    EXPECT_EQ(Writes(), 0U);
    EXPECT_EQ(updateFlashWizardAllHBAs(), 0);
    EXPECT_TRUE(harness::ActiveCopies(0).secondImageSet);
}

// Adapters whose serial numbers cannot be read are not one adapter: once the first is updated, the next is updated too.
TEST(Wizard, UpdatesEveryAdapterWithoutASerialNumber) {
    Library library("demo",
                    {{"/adapters/0/serial", ""}, {"/adapters/1/serial", ""}, {"/adapters/1/device_id", "0x2281"}});
    const CHIPPROPERTY& chip = library.port()->DeviceChipProperty;
    g_FlashVersionCfgFileName = harness::PutFile(
        "/tmp/flashcfg",
        support::Format("0x%04x,0x%04x,M,1.0,1.0,1.0,1.0.0,%s,2.7.1\n", chip.SubSystemID, chip.SubVendorID, kImage));
    Put(Image());
    EXPECT_EQ(updateFlashWizardAllHBAs(), 0);
    for (const size_t adapter : {0, 1}) EXPECT_TRUE(harness::ActiveCopies(adapter).secondImageSet) << adapter;
}

// A virtual port belongs to the adapter of the port before it: with every port asked for it is offered the image
// too, in an element of its own, and refused; else it is passed over with the other ports of its adapter.
TEST(Wizard, TheWholeImageUpdateOffersAVirtualPortAsAPortOfItsAdapter) {
    Library library(kVesper, {{"/adapters/0/ports/0/virtual_ports",
                               R"([{"wwpn": "28:01:00:00:00:00:00:09", "port_id": "0x010101"}])"}});
    Put(Image());
    bXmlOutPut = 1;
    for (const auto& [allPorts, elements] : {std::pair{true, 3}, {false, 1}}) {
        harness::ConsoleCapture console;
        EXPECT_EQ(DoFlashUpdateAllAdaptersFromFile(kImage, 1, flash_family::kTundra, allPorts), 34);
        const std::string text = console.text();
        EXPECT_EQ(harness::XmlDocumentFault(text), "");
        int opened = 0;
        for (size_t at = text.find("<HBA> "); at != std::string::npos; at = text.find("<HBA> ", at + 1)) ++opened;
        EXPECT_EQ(opened, elements) << text;
        EXPECT_EQ(text.find("28-01-00-00-00-00-00-09") != std::string::npos, allPorts) << text;
    }
    EXPECT_EQ(Writes(), 0U);
}

// The configuration file is the user's: a list that finds no room is released whole, earlier records included.
TEST(Wizard, AConfigurationWithoutRoomIsOutOfMemory) {
    Library library(kVesper);
    g_FlashVersionCfgFileName = harness::PutFile("/tmp/flashcfg", "0x0001,0x0002,M,1.0,1.0,1.0,1.0.0,/tmp/x,2.7.1\n");
    harness::ConsoleCapture console;
    g_refusedSize = sizeof(FlashCtrVersion);
    {
        const harness::AllocationFailures refused([](size_t asked) { return asked == g_refusedSize; });
        EXPECT_EQ(updateFlashWizardSingleHBA(library.port()), 115);
    }
    EXPECT_EQ(console.lines().back(), "Unable to allocate memory!");

    ASSERT_EQ(BuildFlashCtrListFromFile(g_FlashVersionCfgFileName), 0);
    g_refusedSize = 2 * sizeof(FlashCtrVersion);
    {
        const harness::AllocationFailures refused([](size_t asked) { return asked == g_refusedSize; });
        EXPECT_EQ(BuildFlashCtrListFromFile(g_FlashVersionCfgFileName), 115);
    }
    EXPECT_TRUE(g_VersionCtrEntryList.empty());
}

TEST(AdapterUpdate, OffersTheImageToEveryPhysicalPortAndWritesThroughTheFirst) {
    for (const uint16_t chip : {0x8021, 0x8044, 0x2031}) {
        SCOPED_TRACE(testing::Message() << std::hex << chip);
        Library library(chip);
        // The Steppe update asks for this preference before it writes.
        harness::UseConfiguration("node.hba.utility.flash.enable=1\n");
        Put(Image());
        harness::StartLibraryLog();
        const MGAPI_STATUS status = MGAPI_doOptionROMUpdate(library.apiPort(0), kImage, 0);

        // Each port that takes part is asked whether it carries the adapter's flash.
        const std::string log = harness::LibraryLog();
        const std::regex asked(
            R"(CheckPortUpdateOption: HBA instance \d+ \(\w+\) Port (\d+) [-0-9A-F]+: updateStatus)");
        std::vector<int> walked;
        for (auto line = std::sregex_iterator(log.begin(), log.end(), asked); line != std::sregex_iterator(); ++line)
            walked.push_back(std::stoi((*line)[1]));
        EXPECT_EQ(walked, (std::vector<int>{1, 2})) << log;
        EXPECT_EQ(status, MGAPI_SUCCESS) << log;
    }
}

// A Steppe adapter is written only when the configuration says exactly 1; otherwise it is not supported, and its
// flash stays as it was.
TEST(AdapterUpdate, WritesASteppeAdapterOnlyWhenTheConfigurationAllowsIt) {
    const struct {
        const char* configuration;  // none: no file
        int status;
    } cases[] = {{nullptr, 19},
                 {"node.hba.utility.flash.enable=0\n", 19},
                 {"node.hba.utility.flash.enable=2\n", 19},
                 {"node.hba.utility.flash.enable=1\n", 0}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.configuration ? each.configuration : "no configuration file");
        Library library(0x8044);
        if (each.configuration) harness::UseConfiguration(each.configuration);
        Put(Image());
        harness::ConsoleCapture console;
        uint16_t ports = 7;
        EXPECT_EQ(updateOptionROMSingleHBA(library.port(), kImage, ports, false, 1), each.status);
        if (each.status != 0) {
            EXPECT_EQ(ports, 0);
            EXPECT_EQ(Writes(), 0U);
            EXPECT_EQ(console.lines().back(), "Flash update is not supported with this HBA (Instance 0 - CVE8442)!");
        } else {
            EXPECT_EQ(ports, 1);
            EXPECT_NE(Writes(), 0U);
        }
    }
}

}  // namespace
}  // namespace mgapi
