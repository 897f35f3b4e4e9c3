// The engine's exported entries, over an adapter in memory and over the library's own binding.
#include <gmock/gmock.h>

#include <map>
#include <set>

#include "mgapi/api_call.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/cvfu/combining.hpp"
#include "mgapi/cvfu/fc_binding.hpp"
#include "mgapi/cvfu/registry.hpp"
#include "mgapi/cvfu/sequences.hpp"
#include "mgapi/cvfu/utilities.hpp"
#include "support/checksum.hpp"
#include "support/text.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/harness/images.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/mgapi/devices.hpp"

namespace mgapi {
namespace {

using namespace harness;
using namespace std::string_literals;
using support::Bytes;
using support::ByteView;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

std::vector<uint32_t> g_progress;

struct MemoryAdapter {
    /// Has the flash of `chip`, and is registered as its function `function`.
    MemoryAdapter(uint16_t chip, uint16_t revision, uint16_t function = 0)
        : adapter(ImageAdapter(chip, revision)), deviceId(function != 0 ? function : chip) {
        for (const cvsim::Region& region : cvsim::LayoutOf(cvsim::FamilyOf(chip))) {
            using enum cvsim::Content;
            if (region.content != Nvram && region.content != FcoeNvram)
                flash[region.code] = cvsim::BuildRegion(adapter, region);
            flash[region.code].resize(region.size, 0xFF);
        }
        RegisterDevice({deviceId, read, write, layout, [](int, char* line) { log().emplace_back(line); }, nullptr});
        adapter.versions = {.image = {5, 12, 3}, .firmware = {8, 1, 5}, .bios = {3, 70}, .nic = {2, 4, 7}};
        image = cvsim::PlanImage(adapter);
    }

    /// What the engine logged, of every adapter.
    static std::vector<std::string>& log() {
        static std::vector<std::string> lines;
        return lines;
    }

    static CVFU_STATUS read(void* port, int region, int size, unsigned char* buffer) {
        auto& self = *static_cast<MemoryAdapter*>(port);
        if (self.unreadable.contains(region)) return 77;
        support::CopyBytes({buffer, static_cast<size_t>(size)}, self.flash.at(region));
        return 0;
    }

    static CVFU_STATUS write(void* port, int region, int size, unsigned char* buffer) {
        auto& self = *static_cast<MemoryAdapter*>(port);
        if (self.unwritable.contains(region)) return 78;
        EXPECT_EQ(self.flash.at(region).size(), static_cast<size_t>(size));
        self.flash.at(region).assign(buffer, buffer + size);
        self.written.push_back(region);
        return 0;
    }

    static CVFU_STATUS layout(void* port, CVFU_FLASH_LAYOUT_TABLE** table, int* size) {
        const auto& flash = static_cast<MemoryAdapter*>(port)->flash;
        *size = static_cast<int>(16 + 8 * flash.size());
        *table = static_cast<CVFU_FLASH_LAYOUT_TABLE*>(std::calloc(1, static_cast<size_t>(*size)));
        cvfu_flash_layout_table_region* next = (*table)->Region;
        for (const auto& [code, bytes] : flash)
            *next++ = {static_cast<uint32_t>(code), static_cast<uint32_t>(bytes.size())};
        (*table)->NoOfRegions = static_cast<uint32_t>(flash.size());
        return 0;
    }

    CVFU_STATUS update() { return update(image.assemble()); }
    CVFU_STATUS update(Bytes bytes) {
        unsigned char model[] = "CV0000";
        g_progress.clear();
        return cvfuUpdateFirmwareImage2(this, deviceId, adapter.chipRevision, kImageSubsystemId, 0x1077, model,
                                        static_cast<int>(bytes.size()), bytes.data(),
                                        [](uint32_t step) { g_progress.push_back(step); });
    }

    std::string text(int region) const { return std::string(ByteView(flash.at(region)).chars()); }

    cvsim::Adapter adapter;
    uint16_t deviceId;
    cvsim::FlashImage image;
    std::map<int, Bytes> flash;
    std::set<int> unreadable, unwritable;
    std::vector<int> written;
};

TEST(EngineUpdate, WritesEachFamilysRegionsInOrder) {
    const struct {
        uint16_t chip, revision;
        int fcoe;
        std::vector<int> regions;
        std::vector<uint32_t> progress;
    } cases[] = {
        {0x8021, 0x58, 0x07, {0x07, 0x4F, 0x2E, 0x70, 0x72, 0x73, 0x97, 0x81}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {0x8021, 0x54, 0x07, {0x07, 0x4F, 0x2E, 0x70, 0x72, 0x73, 0x74, 0x81}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {0x8031,
         2,
         0xA2,
         {0x07, 0x2E, 0xA2, 0x4F, 0x70, 0x72, 0x73, 0xA4, 0x01, 0x97, 0x14, 0x16, 0x81},
         {1, 11, 4, 2, 3, 5, 6, 7, 12, 13, 8, 14, 15, 9, 10}},
        {0x8044,
         1,
         0xA2,
         {0x2E, 0xA2, 0x4F, 0x70, 0x72, 0x73, 0x97, 0xA3, 0xB1, 0x81},
         {1, 4, 2, 3, 5, 6, 7, 8, 16, 17, 9, 10}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.chip);
        MemoryAdapter card(each.chip, each.revision);
        const size_t defaults = card.text(each.fcoe).find("MEHCP ") + 40;
        card.flash[each.fcoe].at(defaults) = 0x5A;

        ASSERT_EQ(card.update(), 0);
        EXPECT_EQ(card.written, each.regions);
        EXPECT_EQ(g_progress, each.progress);
        EXPECT_EQ(card.flash[0x72], card.image.component(0x72).bytes);
        EXPECT_EQ(card.flash[each.fcoe][defaults], 0x5A);
        EXPECT_EQ(TextAt(card.flash[0x2E], card.image.component(0x2E).bytes.size(), 4), "VILT");
        EXPECT_EQ(card.flash[0x2E].back(), 0xFF);
        EXPECT_THAT(card.text(0x81), testing::AllOf(HasSubstr("RM\x06"
                                                              "051203"),
                                                    HasSubstr("V4\x05"
                                                              "03.70")));

        CVFU_FW_IMAGE_VERSIONS versions;
        ASSERT_EQ(cvfuGetFlashVersions(&card, each.chip, 0, &versions), 0);
        EXPECT_STREQ(versions.MultiBootVersion, "5.12.03");
        EXPECT_STREQ(versions.FCoEBiosBoot, "3.70");
        EXPECT_STREQ(versions.PegTune, "2.4.7");
        EXPECT_STREQ(versions.FCBiosBoot, each.chip == 0x8031 ? "3.70" : "");
    }
}

TEST(EngineUpdate, WritesEveryRowForTheAdapterInTableOrder) {
    MemoryAdapter card(0x8021, 0x58);
    const auto variant = [&](uint16_t cardTypes, uint16_t revision, uint8_t mark) {
        cvsim::ImageComponent nic = card.image.component(0x2E);
        nic.cardTypes = cardTypes;
        nic.chipRevision = revision;
        nic.bytes.at(0x60) = mark;
        return nic;
    };
    card.image.components.push_back(variant(0, 0x58, 0x5A));
    card.image.components.push_back(variant(0, 0x54, 0x54));
    card.image.components.push_back(variant(2, 0, 0x02));
    ASSERT_EQ(card.update(), 0);
    EXPECT_EQ(std::ranges::count(card.written, 0x2E), 2);
    EXPECT_EQ(card.flash[0x2E].at(0x60), 0x5A);
}

TEST(EngineUpdate, RefusesWithTheFlashUntouched) {
    MemoryAdapter card(0x8031, 2);
    Bytes whole = card.image.assemble();
    EXPECT_EQ(cvfuValidateFirmwareImage(0x8031, kImageSubsystemId, 0x1077, 2, 100, whole.data()), 25);
    EXPECT_EQ(card.update(Bytes(whole.begin(), whole.begin() + 390)), 25);
    // Written as far as its own length says, the table would lose its rows and card lists.
    EXPECT_EQ(card.update(Patched(whole, 6, {32, 0})), 25);
    EXPECT_EQ(cvfuValidateFirmwareImage(0x8031, kImageSubsystemId, 0x1077, 2, static_cast<int>(whole.size()),
                                        Patched(whole, 6, {0x97, 0x01}).data()),
              25);
    EXPECT_EQ(card.update(Bytes(whole.begin(), whole.end() - 1)), 9);
    EXPECT_EQ(card.update(Patched(whole, 0, {'X'})), 6);
    EXPECT_EQ(card.update(cvsim::BuildUpdateImage(ImageAdapter(0x8044))), 5);
    EXPECT_THAT(g_progress, ElementsAre(1, 10));

    // The count of rows must not pass for the failure's own number.
    auto many = card.image;
    many.components.resize(255, {.code = 0x20, .bytes = {1}});
    many.component(0x73).bytes[0] ^= 1;
    EXPECT_EQ(card.update(many.assemble()), 9);

    card.flash[0x97].resize(16);
    EXPECT_EQ(card.update(), 24);
    // Boot code needs room for the layout table behind it; the first misfit in writing order gives the status.
    card.flash[0x4F].resize(card.image.component(0x4F).bytes.size());
    EXPECT_EQ(card.update(), 22);
    card.adapter.chipRevision = 3;
    EXPECT_EQ(card.update(), 3);
    card.deviceId = 0x2031;
    EXPECT_EQ(card.update(), 2);
    EXPECT_THAT(card.written, IsEmpty());
}

TEST(EngineUpdate, FailingCallbacks) {
    const struct {
        uint16_t chip, function;
        int unreadable, unwritable, status;
        size_t writes;
    } cases[] = {
        {0x8021, 0, 0x07, 0, 23, 0},     {0x8021, 0, 0, 0x4F, 22, 1}, {0x8021, 0, 0, 0x70, 20, 3},
        {0x8021, 0x8022, 0, 0x70, 0, 7}, {0x8021, 0, 0, 0x81, 0, 7},  {0x8031, 0, 0x07, 0, 29, 0},
        {0x8031, 0, 0xA2, 0, 23, 2},     {0x8031, 0, 0, 0x01, 30, 8}, {0x8044, 0, 0x4F, 0, 0, 10},
        {0x8044, 0, 0, 0xB1, 35, 8},     {0x8044, 0, 0, 0x81, 39, 9},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(&each - cases);
        MemoryAdapter card(each.chip, each.chip == 0x8021 ? 0x58 : 1, each.function);
        card.unreadable = {each.unreadable};
        card.unwritable = {each.unwritable};
        EXPECT_EQ(card.update(), each.status);
        EXPECT_EQ(card.written.size(), each.writes);
    }
}

TEST(EngineUpdate, AnEmptyLayoutAndFirmwareThatRefusesCrbInit) {
    for (const auto& [chip, status] : {std::pair<uint16_t, int>{0x8031, 37}, {0x8044, 1}}) {
        MemoryAdapter card(chip, 1);
        card.flash.clear();
        EXPECT_EQ(card.update(), status);
    }
    // Releases 5.2.x and 5.6.2 cannot take a new CRBinit; a firmware region that cannot be read counts as 0.0.0.
    const struct {
        uint8_t major, minor, sub;
        bool written;
    } releases[] = {{5, 6, 2, false}, {5, 2, 7, false}, {5, 6, 3, true}, {5, 3, 0, true}, {0, 0, 0, true}};
    for (const auto& [major, minor, sub, written] : releases) {
        SCOPED_TRACE(testing::Message() << +major << "." << +minor << "." << +sub);
        MemoryAdapter card(0x8031, 1, 0x8032);
        card.flash[0x97] = Patched(card.flash[0x97], 4, {major, minor, sub, 0});
        if (major == 0) card.unreadable = {0x97};
        EXPECT_EQ(card.update(), 0);
        EXPECT_EQ(std::ranges::count(card.written, 0x70), written ? 1 : 0);
    }
}

// Steppe carries the adapter's defaults over before it logs the buffer it built, and logs its VPD row, which it
// leaves to the VPD step.
TEST(EngineUpdate, SteppeLogsEachRegionStepInItsOrder) {
    using testing::StartsWith;
    MemoryAdapter card(0x8044, 1);
    card.image.components.push_back({.code = 0x81, .bytes = Bytes(64, 0x5A)});
    card.unreadable = {0x4F};
    MemoryAdapter::log().clear();
    ASSERT_EQ(card.update(), 0);
    const std::vector<std::string>& log = MemoryAdapter::log();
    const auto linesOf = [&](const std::string& first, const std::string& last) {
        const auto begin = std::ranges::find_if(log, [&](const std::string& line) { return line.starts_with(first); });
        const auto end = std::find(begin, log.end(), last);
        return std::vector<std::string>(begin, end == log.end() ? end : end + 1);
    };
    const std::string routine = "cvfuFlashUpdateSteppe: ";
    EXPECT_THAT(
        linesOf(routine + "Updating Region 0x4f...", routine + "Region 0x4f successfully updated."),
        ElementsAre(
            StartsWith(routine + "Updating Region 0x4f..."), StartsWith(routine + "Region No=0x4f ROM RegionSize=0x"),
            StartsWith(routine + "***** iltLen=0x"), routine + "Region No=0x4f cvfuReadFlashRegion() failed",
            StartsWith(routine + "***** regionLen+iltLen=0x"), StartsWith(routine + "Updating region code=0x4f size="),
            routine + "Region 0x4f successfully updated."));
    const size_t vpd = card.flash[0x81].size();
    const std::string vpdStep = routine + support::Format("Region No=0x81 Region Size=0x%zx (%zu)", vpd, vpd);
    EXPECT_THAT(
        linesOf(routine + "Updating Region 0x81...", vpdStep),
        ElementsAre(StartsWith(routine + "Updating Region 0x81..."),
                    testing::AllOf(
                        StartsWith(routine + support::Format("Region No=0x81 ROM RegionSize=0x%zx ILT Offset=0x", vpd)),
                        testing::EndsWith(" ILT RegionSize=0x40")),
                    vpdStep));
}

TEST(EngineUpdate, EachPlainCopyLogsThatItFinished) {
    MemoryAdapter card(0x8021, 0x58);
    MemoryAdapter::log().clear();
    ASSERT_EQ(card.update(), 0);
    const std::vector<std::string>& log = MemoryAdapter::log();
    for (const char* routine : {"UpdateK4KCRBInitRegion", "UpdateK4KBootLoaderRegion", "UpdateK4KPegTuneRegion"}) {
        EXPECT_EQ(std::ranges::count(log, routine + ": Finished!"s), 1) << routine;
    }
}

TEST(EngineUpdate, EachConfigurationCopyOfK4KLogsThatItFinished) {
    static std::vector<std::string> lines;
    g_cvfuLogMsg = [](int, char* line) { lines.emplace_back(line); };
    const support::Bytes image(16, 0xA5);
    support::Bytes combined(16, 0);
    const cvfuHbaIdentifiers adapter{};
    const std::pair<uint16_t, const char*> copies[] = {{0x70, "UpdateK4KCRBInitRegion"},
                                                       {0x71, "UpdateK4KBoardConfigRegion"},
                                                       {0x72, "UpdateK4KBootLoaderRegion"},
                                                       {0x73, "UpdateK4KPegTuneRegion"}};
    for (const auto& [region, routine] : copies) {
        lines.clear();
        const ILT_Region_t row{.regionType = region, .offsetLo = 4, .sizeLo = 8};
        EXPECT_EQ(cvfuCombineK4KImage(combined, row, image, adapter), 0) << routine;
        EXPECT_EQ(std::ranges::count(lines, routine + ": Finished!"s), 1) << routine;
    }
    EXPECT_EQ(combined, (support::Bytes{0, 0, 0, 0, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0, 0, 0, 0}));
    g_cvfuLogMsg = nullptr;
}

// A buffer that cannot be had ends the update with 4, its exit line and its last progress step, whether the region
// loop wants it or the validation before it: passing over the region would report an update as done that left it
// alone.
TEST(EngineUpdate, ABufferThatCannotBeAllocatedEndsTheUpdate) {
    static size_t refused = 0;
    static bool once = false;
    const struct {
        const char* name;
        size_t size;  ///< 0 for region 0x72's
        bool once;    ///< only the first of that size once the validation has begun
        std::vector<int> written;
        std::vector<uint32_t> progress;
    } cases[] = {
        {"region", 0, false, {0x07, 0x4F, 0x2E, 0x70}, {1, 2, 3, 4, 5, 6, 10}},
        // The sequence that the validation builds, of seven region codes.
        {"validation", 7 * sizeof(uint32_t), true, {}, {1, 10}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        MemoryAdapter card(0x8021, 0x58);
        refused = each.size != 0 ? each.size : card.flash.at(0x72).size();
        once = each.once;
        ASSERT_EQ(card.flash.at(0x73).size(), card.flash.at(0x72).size());
        const std::map<int, Bytes> before = card.flash;
        Bytes bytes = card.image.assemble();
        g_progress.reserve(16);
        MemoryAdapter::log().clear();
        MemoryAdapter::log().reserve(4096);
        CVFU_STATUS status = 0;
        {
            const harness::AllocationFailures failures([](size_t size) {
                if (size != refused || (once && g_progress.empty())) return false;
                if (once) refused = 0;
                return true;
            });
            status = card.update(std::move(bytes));
        }
        EXPECT_EQ(status, 4);
        EXPECT_EQ(card.written, each.written);
        EXPECT_EQ(g_progress, each.progress);
        EXPECT_THAT(MemoryAdapter::log(), testing::Contains("cvfuFlashUpdateK4K: exit (FlashUpdStat=4, VpdUpdStat=0)"));
        if (each.written.empty()) {
            EXPECT_EQ(card.flash, before);
        }
    }
}

// What the validation and the combining refuse, the public entry reports with the exit line, and writes nothing.
TEST(EngineUpdate, AComponentThatCannotBeCombinedIsWrittenNowhere) {
    MemoryAdapter card(0x8021, 0x58);
    // The FCoE boot code's BIOS image says it has no length: its checksum has nowhere to go when it is stamped.
    card.image.component(0x07).bytes.at(2) = 0;
    const std::map<int, Bytes> before = card.flash;
    MemoryAdapter::log().clear();
    EXPECT_EQ(card.update(), 8);
    EXPECT_THAT(card.written, IsEmpty());
    EXPECT_EQ(card.flash, before);
    EXPECT_THAT(g_progress, ElementsAre(1, 10));
    EXPECT_THAT(MemoryAdapter::log(), testing::IsSupersetOf({
                                          "UpdateAllPciHeaders: Unable to Compute Checksum for BIOS",
                                          "cvfuFlashUpdateK4K: Failed to modify all images!",
                                          "cvfuFlashUpdateK4K: exit (FlashUpdStat=8, VpdUpdStat=0)",
                                      }));
}

// A host may hand a table back with its failure; the engine frees it as it would any other.
TEST(EngineUpdate, ALayoutThatComesWithAFailureIsFreed) {
    MemoryAdapter card(0x8044, 1);
    RegisterDevice({0x8043, nullptr, nullptr,
                    [](void* port, CVFU_FLASH_LAYOUT_TABLE** table, int* size) {
                        MemoryAdapter::layout(port, table, size);
                        return CVFU_STATUS{1};
                    },
                    nullptr, nullptr});
    card.deviceId = 0x8043;
    EXPECT_EQ(card.update(), 1);
    EXPECT_THAT(card.written, IsEmpty());
}

// A host whose count runs past the size it gave has its table refused: the entries beyond that size are not read.
TEST(EngineUpdate, ALayoutThatCountsMoreRegionsThanItHoldsIsRefused) {
    MemoryAdapter card(0x8044, 1);
    RegisterDevice({0x8042, MemoryAdapter::read, MemoryAdapter::write,
                    [](void* port, CVFU_FLASH_LAYOUT_TABLE** table, int* size) {
                        const CVFU_STATUS status = MemoryAdapter::layout(port, table, size);
                        *size = static_cast<int>(offsetof(CVFU_FLASH_LAYOUT_TABLE, Region) +
                                                 sizeof(cvfu_flash_layout_table_region) * ((*table)->NoOfRegions - 1));
                        return status;
                    },
                    nullptr, nullptr});
    const uint32_t last = static_cast<uint32_t>(card.flash.rbegin()->first);
    unsigned size = 0;
    unsigned char* buffer = nullptr;
    EXPECT_EQ(cvfuMakeFlashRegionBuffer(&card, 0x8044, last, &size, &buffer), 0);
    std::free(buffer);
    EXPECT_EQ(cvfuMakeFlashRegionBuffer(&card, 0x8042, last, &size, &buffer), 1);
    card.deviceId = 0x8042;
    EXPECT_EQ(card.update(), 1);
    EXPECT_THAT(card.written, IsEmpty());
}

// Only a buffer that is not there is refused; one of no bytes, for a region of that size, goes to the host.
TEST(EngineUpdate, TheK4KWritersHandAnEmptyBufferOn) {
    MemoryAdapter card(0x8021, 0x58);
    const HostPort port{&card, *SelectDevice(0x8021)};
    card.flash[0x2E].clear();
    card.flash[0x97].clear();
    Bytes empty;
    empty.reserve(1);
    EXPECT_EQ(cvfuEthernetUpdateK4KOptionRom(port, empty, 0x2E), 0);
    EXPECT_EQ(cvfuFCUpdateK4KOptionRom(port, 0x58, empty, 0x97), 0);
    EXPECT_THAT(card.written, ElementsAre(0x2E, 0x97));
    card.unwritable = {0x2E, 0x97};
    EXPECT_EQ(cvfuEthernetUpdateK4KOptionRom(port, empty, 0x2E), 78);
    EXPECT_EQ(cvfuFCUpdateK4KOptionRom(port, 0x58, empty, 0x97), 78);
    EXPECT_EQ(cvfuEthernetUpdateK4KOptionRom(port, {}, 0x2E), 0);
    EXPECT_EQ(cvfuFCUpdateK4KOptionRom(port, 0x58, {}, 0x97), 1);
}

TEST(EngineUpdate, FindsTheKeywordForTheImageVersion) {
    // Without "RM", K4K writes the image version into the keyword that holds "FFV", Tundra into "V9" first;
    // a VPD with neither is left as it was.
    const std::string keywords = "V9\006000000VA\013FFV00.00.00RV\001\000"s;
    const struct {
        uint16_t chip, revision;
        std::string keywords, after;
    } cases[] = {
        {0x8021, 0x58, keywords, "V9\006000000VA\013FFV05.12.03"},
        {0x8031, 2, keywords, "V9\006051203VA\013FFV00.00.00"},
        {0x8021, 0x58, "V6\013FFV00.00.00RV\001\000"s, "V6\013FFV05.12.03"},
        {0x8021, 0x58, "YA\003abcRV\001\000"s, ""},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.chip);
        MemoryAdapter card(each.chip, each.revision);
        const std::string vpd = "\x82\x02\0ID\x90"s + char(each.keywords.size()) + '\0' + each.keywords + "\x78";
        Bytes& region = card.flash[0x81];
        const size_t size = region.size();
        region.assign(vpd.begin(), vpd.end());
        region.resize(size, 0xFF);
        ASSERT_EQ(card.update(), 0);
        EXPECT_EQ(std::ranges::count(card.written, 0x81), each.after.empty() ? 0 : 1);
        if (!each.after.empty()) {
            EXPECT_EQ(TextAt(region, 8, each.after.size()), each.after);
        }
    }
}

TEST(EngineQueries, AnImagesFcoeVersionsLeaveItsFibreChannelOnesAlone) {
    cvsim::Adapter other = ImageAdapter(0x8031);
    other.versions = {.firmware = {7, 0, 1}, .bios = {2, 9}};
    cvsim::FlashImage image = cvsim::PlanImage(ImageAdapter(0x8031));
    for (const uint16_t code : {0xA2, 0xA4}) image.component(code) = cvsim::PlanImage(other).component(code);
    Bytes bytes = image.assemble();

    MGAPI_IMAGEVERSIONS versions;
    ASSERT_EQ(MGAPI_FCGetFlashImageVersion(&versions, bytes.data(), bytes.size()), 0U);
    EXPECT_STREQ(versions.FCBiosBoot, "3.62");
    EXPECT_STREQ(versions.FCoEBiosBoot, "2.9");
    EXPECT_STREQ(versions.FCFirmwareVersion, "9.10.05");
    EXPECT_STREQ(versions.FCoEFirmwareVersions, "7.00.01");
    EXPECT_STREQ(versions.NicBiosBoot, "0.0.3.3e");

    bytes = Patched(Bytes(0xC0002), 0xBFFC0, {'V', 'M', 'B', 'V', 1, 2, 3});
    ASSERT_EQ(MGAPI_FCGetFlashImageVersion(&versions, bytes.data(), 0xC0002), 0U);
    EXPECT_STREQ(versions.ImageVersionF2, "1.02.03");
    EXPECT_EQ(MGAPI_FCGetFlashImageVersion(&versions, bytes.data(), 0xC0001), 58U);
}

TEST(EngineQueries, SupportedAdapters) {
    const auto query = [](ByteView bytes) {
        MGAPI_IMAGE_SUPPORTED_ADAPTER_ENTRY* cards = nullptr;
        MG_UINT32 count = 0;
        char* chips = nullptr;
        if (const auto status =
                MGAPI_FCGetFlashImageSupportedAdapters(&cards, &count, &chips, bytes.data(), bytes.size()))
            return std::to_string(status);
        std::ostringstream text;
        for (const auto& card : std::span(cards, count))
            text << std::hex << card.deviceID << "/" << card.subsystemDeviceID << " ";
        text << chips;
        MGAPI_FreeMem(cards);
        MGAPI_FreeMem(chips);
        return text.str();
    };
    cvsim::FlashImage image = cvsim::PlanImage(ImageAdapter(0x8021));
    image.component(0x70).chipRevision = 0x54;
    image.cardLists.push_back(
        {1, {{0x1077, 0x8020, 0x1077, 7}, {0x1077, 0x8020, 0x1077, 7}, {0x1077, 0x8020, 0x1077, 8}}});
    EXPECT_EQ(query(image.assemble()), "8020/7 8020/8 B0, C0");
    EXPECT_EQ(query(support::TextBytes("..HCP24xx Firmware")), "2432/ffff 2422/ffff NA");
    EXPECT_EQ(query(support::TextBytes("..HCP25xx Firmwar")), "25");
}

TEST(EngineQueries, PortBootInfoKeepsTheFirstFailure) {
    MemoryAdapter card(0x8021, 0x58);
    card.flash[0x65] = Patched(Bytes(4096), 944 + 1024, {0x11, 0x02});
    card.flash[0x17] = Patched(Bytes(512), 256, {0x08});
    CVFU_BOOTINFO_T info;
    const auto query = [&](uint32_t port) {
        const CVFU_STATUS status = cvfuGetPortBootInfo(&card, 0x8021, port, &info);
        return std::tuple<int, int, int, int>(status, info.ISCSIFlags, info.ISCSIMode, info.FCBFSEnabled);
    };
    EXPECT_EQ(query(1), std::tuple(0, 0x211, 2, 1));
    EXPECT_EQ(query(5), std::tuple(0, 0xFF00, 4, 1));
    card.unreadable = {0x65};
    EXPECT_EQ(query(1), std::tuple(77, 0, 0, 1));
}

TEST(EngineBoardConfig, AppliesOnlyAWholeFileForThisAdapter) {
    MemoryAdapter card(0x8021, 0x58);
    card.flash[0x71] = Bytes(20, 0xEE);
    const auto apply = [&](std::string text, bool replace = false) {
        auto* bytes = reinterpret_cast<unsigned char*>(text.data());
        const auto size = static_cast<int>(text.size());
        return replace ? cvfuReplaceBoardConfigData(&card, 0x8021, size, bytes)
                       : cvfuUpdateBoardConfigData(&card, 0x8021, 0x123, 0x1077, size, bytes);
    };
    const std::string ids = "; ids\r\nSUBVEND_SUBDEV_0 [0-FFFFFFFFh] = 01231077\nDEVICE_ID_0 [0-65535] = 8021\n";
    const std::string sum = ids + "W [0-FFFFh] = 0x1234\nCHECKSUM [0-4294967295] = 5\n";
    for (const char* bad :
         {"X = 1", "[0-1] = 1", " [0-1] = 1", "X [1-7] = 1", "X [0-ffh] = 1", "X [0-10] = 1", "X [0-1] 1",
          "X [0-1] = ", "X [0-31] = 1", "Q [0-1] = FF", "X [0-h] = 1", "W [0-FFFFh] = 10000",
          // A decimal bound past 32 bits would be cut to 32, misplacing what follows whatever the value.
          "MAC_ADDRESS_0 [0-281474976710655] = 001122334455", "MAC_ADDRESS_0 [0-281474976710655] = 0"}) {
        EXPECT_EQ(apply(sum + bad), 9) << bad;
    }
    // The sum must be a word of the region's words, else it spills over the next field or does not add up.
    EXPECT_EQ(apply(ids + "CHECKSUM [0-FFFFh] = 0\nW [0-FFFFh] = 1234\n"), 9);
    EXPECT_EQ(apply(ids + "B [0-255] = 1\nCHECKSUM [0-FFFFFFFFh] = 0\n"), 9);
    EXPECT_EQ(apply(ids + "W [0-FFFFh] = 1234\nCHECKSUM [0-FFFFh] = 0\n"), 9);
    EXPECT_EQ(apply(ids), 9);
    EXPECT_EQ(apply("DEVICE_ID_0 [0-65535] = 8021"), 5);
    EXPECT_EQ(apply(sum, /*replace=*/true), 9);
    EXPECT_THAT(card.written, IsEmpty());

    // A MAC address whose bound gives its whole width keeps the adapter's own.
    const Bytes board = card.flash[0x71];
    ASSERT_EQ(apply(ids + "MAC_ADDRESS_0 [0-FFFFFFFFFFFFh] = 001122334455\nCHECKSUM [0-FFFFFFFFh] = 0\n"), 0);
    EXPECT_THAT(ByteView(card.flash[0x71]).subspan(4, 8), testing::Each(0xEE));
    EXPECT_EQ(support::Sum32(card.flash[0x71]), 0U);
    card.flash[0x71] = board;
    card.written.clear();

    ASSERT_EQ(apply(sum + "P [0-7] = 5\nQ [0-1] = 0\nR [0-15] = 3\nX [0-255] = 10"), 0);
    const ByteView region(card.flash[0x71]);
    EXPECT_THAT(region.first(8), ElementsAre(0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0x34, 0x12));
    EXPECT_THAT(region.subspan(12, 3), ElementsAre(0x35, 0x10, 0xEE));
    EXPECT_EQ(support::Sum32(region), 0U);
}

TEST(EngineBoardConfig, LogsEachIdComparison) {
    MemoryAdapter card(0x0101, 0x58);
    card.flash[0x71] = Bytes(20);
    std::string text =
        "SUBVEND_SUBDEV_0 [0-FFFFFFFFh] = 01231077\nDEVICE_ID_0 [0-65535] = 8021\n"
        "DEVICE_ID_1 [0-65535] = 101\nCHECKSUM [0-4294967295] = 5\n";
    EXPECT_EQ(cvfuUpdateBoardConfigData(&card, 0x0101, 0x123, 0x1077, static_cast<int>(text.size()),
                                        reinterpret_cast<unsigned char*>(text.data())),
              0);
    EXPECT_THAT(MemoryAdapter::log(),
                testing::IsSupersetOf({
                    "cvfuUpdateBoardConfigData() - match ssidsvid 0x1231077 for SUBVEND_SUBDEV_0",
                    "cvfuUpdateBoardConfigData() - mismatch deviceID 0x101 for DEVICE_ID_0 entry=0x8021",
                    "cvfuUpdateBoardConfigData() - match deviceID 0x 101 for DEVICE_ID_1",
                }));
}

TEST(EngineBinding, UpdatesASimulatedAdapter) {
    const Library library(uint16_t{0x8031});
    fcCVFUInit();
    EXPECT_EQ(gDeviceUpdateFunctionCount, 4);
    cvsim::Adapter adapter = DescribedHost().adapters.at(0);
    adapter.versions = {.image = {5, 12, 3}, .firmware = {8, 1, 5}, .bios = {3, 70}};
    Bytes image = cvsim::BuildUpdateImage(adapter);
    const auto update = [&] {
        unsigned char model[] = "CVE8362";
        return cvfuUpdateFirmwareImage(library.apiPort(), 0x8031, 2, adapter.subsystemId, 0x1077, model,
                                       static_cast<int>(image.size()), image.data());
    };
    ASSERT_EQ(update(), 0);

    MGAPI_IMAGEVERSIONS versions;
    ASSERT_EQ(MGAPI_FCGetAdapterVersions(library.apiPort(), &versions), 0U);
    EXPECT_STREQ(versions.ImageVersion, "5.12.3");
    EXPECT_STREQ(versions.NICFirmwareVersion, "8.1.5");
    EXPECT_STREQ(versions.FCBiosBoot, "3.70");

    FailChannel(Callback::WriteFlash);
    EXPECT_EQ(update(), 29);
    for (const auto& [engine, api] : {std::pair{8, 37U}, {10, 52U}, {15, 47U}, {26, 59U}, {35, 61U}, {-1, 37U}})
        EXPECT_EQ(fcCVFUStatusToCNAStatus(engine), api);
}

TEST(EngineBinding, AWriteReachesThePortByItsHandleAlone) {
    const Library library(uint16_t{0x8031});
    StartLibraryLog();
    const uint32_t size = FlashRegion(0, 0x71).size;
    Bytes written(size, 0x5A);
    // Nothing of the record but its handle need name a port of the local list.
    MGAPISDMDevice handleOnly{};
    handleOnly.DeviceHandle = library.apiPort()->DeviceHandle;
    Bytes before = ReadWholeFlash(0);
    EXPECT_EQ(fcCVFUWriteFlashRegion(&handleOnly, 0x71, static_cast<int>(size), written.data()), 0);
    EXPECT_THAT(ChangedRegions(0, before), ElementsAre(0x71));
    EXPECT_EQ(ReadRegion(0, 0x71), written);

    // A port that the device library knows but the local list lacks is written all the same.
    MGAPISDMDevice listed = *library.apiPort();
    SDMDeviceList& local = GetMyDeviceList();
    std::erase_if(
        local, [&](const SDMDevice& port) { return static_cast<MG_UINT32>(port.DeviceHandle) == listed.DeviceHandle; });
    ASSERT_EQ(GetSDMDeviceByHandle(listed.DeviceHandle), nullptr);
    std::ranges::fill(written, 0x3C);
    before = ReadWholeFlash(0);
    EXPECT_EQ(fcCVFUWriteFlashRegion(&listed, 0x71, static_cast<int>(size), written.data()), 0);
    EXPECT_THAT(ChangedRegions(0, before), ElementsAre(0x71));
    EXPECT_EQ(ReadRegion(0, 0x71), written);

    // A handle that no port has is refused by the device library, and the refusal is logged with its status.
    MGAPISDMDevice stranger = *library.apiPort();
    stranger.DeviceHandle = 0x7777;
    Bytes other(size, 0xA5);
    before = ReadWholeFlash(0);
    EXPECT_EQ(fcCVFUWriteFlashRegion(&stranger, 0x71, static_cast<int>(size), other.data()), 1);
    EXPECT_THAT(LibraryLog(), HasSubstr("fcCVFUWriteFlashRegion: AppUpdateOptionRomEx2( x71, " + std::to_string(size) +
                                        " ) failed with error 536871021"));
    EXPECT_THAT(ChangedRegions(0, before), IsEmpty());
    EXPECT_EQ(fcCVFUWriteFlashRegion(nullptr, 0x71, static_cast<int>(size), other.data()), 1);
}

// A size below 0, or bytes that are not there, would reach the device library as an empty write of the region.
TEST(EngineBinding, AWriteOfNoBytesThatItWasNotAskedForReachesNoDevice) {
    const Library library(uint16_t{0x8031});
    StartLibraryLog();
    const uint32_t size = FlashRegion(0, 0x71).size;
    Bytes data(size, 0x5A);
    const struct {
        int size;
        unsigned char* data;
    } cases[] = {{-1, data.data()}, {-static_cast<int>(size), data.data()}, {static_cast<int>(size), nullptr}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.size);
        const Bytes before = ReadWholeFlash(0);
        ResetCallCounts();
        EXPECT_EQ(fcCVFUWriteFlashRegion(library.apiPort(), 0x71, each.size, each.data), 1);
        EXPECT_EQ(CallCount(Callback::WriteFlash), 0U);
        EXPECT_THAT(ChangedRegions(0, before), IsEmpty());
    }
    // The device library is not even asked: it would take an empty write as done.
    EXPECT_THAT(LibraryLog(), testing::Not(HasSubstr("AppUpdateOptionRomEx2")));
    unsigned char none = 0;
    EXPECT_EQ(fcCVFUReadFlashRegion(library.apiPort(), 0x71, -1, &none), 1);
}

TEST(EngineBinding, ReadsTheRunningFirmwareVersionFromTheDriversText) {
    const struct {
        const char* text;
        unsigned major, minor, sub;
        CVFU_STATUS status;
    } cases[] = {{"8.1.5", 8, 1, 5, 0}, {"8.1", 8, 1, 0, 1}, {"", 0, 0, 0, 1}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.text);
        MGAPISDMDevice port{};
        support::SetFieldText(port.DeviceNodeProperty.FirmwareVersion, each.text);
        unsigned major = 9, minor = 9, sub = 9;
        EXPECT_EQ(fcCVFUGetRunningFirmwareVersion(&port, &major, &minor, &sub), each.status);
        EXPECT_EQ(std::tuple(major, minor, sub), std::tuple(each.major, each.minor, each.sub));
    }
}

}  // namespace
}  // namespace mgapi
