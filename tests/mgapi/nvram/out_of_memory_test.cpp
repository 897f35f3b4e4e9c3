// Running out of memory on the NVRAM paths that size a buffer by what the adapter says.
#include <algorithm>
#include <functional>
#include <vector>

#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/common/src/nvram/boot_requests.hpp"
#include "mgapi/common/src/nvram/bulk_update.hpp"
#include "mgapi/common/src/nvram/defaults.hpp"
#include "mgapi/common/src/nvram/manufacturing.hpp"
#include "mgapi/common/src/nvram/oem_templates.hpp"
#include "mgapi/common/src/nvram/options.hpp"
#include "mgapi/common/src/nvram/serial_number.hpp"
#include "mgapi/common/src/san/lun_names.hpp"
#include "mgapi/common/src/util/app_paths.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/nvram_image.hpp"
#include "support/text.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/mgapi/nvram/fixture.hpp"

namespace mgapi {
namespace {

using harness::PutFile;
using testing::ElementsAre;

// The sizes that the next harness::AllocationFailures refuses.
std::vector<size_t> g_refused;

bool Refused(size_t size) { return std::ranges::find(g_refused, size) != g_refused.end(); }

size_t RegionSize(const SDMDevice& port, uint32_t region) {
    RegionLayout layout;
    EXPECT_EQ(QueryRegionLayout(port, layout), SD_OK);
    return layout.sizeOf(region).value_or(0);
}

TEST(OutOfMemory, AManufacturingUpdateOrSaveWithoutRoomGives115AndWritesNothing) {
    const Library library(uint16_t{0x8031});
    PutFile("/tmp/f", ChangedDefinition(library.port(0)));
    constexpr const char* kNoBuffer = "Unable to allocate memory for temporary buffer!";
    const struct {
        const char* what;
        std::vector<size_t> refused;
        std::vector<std::string> lines;
    } cases[] = {
        {"the layout", {harness::LayoutRoom(*library.port(0))}, {}},
        {"the region",
         {RegionSize(*library.port(0), 0xAA), RegionSize(*library.port(1), 0xAC)},
         {kNoBuffer, kNoBuffer}},
    };
    for (const auto& [what, refused, lines] : cases) {
        SCOPED_TRACE(what);
        g_refused = refused;
        const harness::ConsoleCapture console;
        {
            const harness::AllocationFailures failures(Refused);
            EXPECT_EQ(XMFGUpdateNVRAMFromFileToHBAPort(library.port(0), "/tmp/f", 1, 3), 115);
            EXPECT_EQ(XMFGSaveAdapterNVRAMToFile(library.port(1), "/tmp/out", 1, 3), 115);
        }
        EXPECT_EQ(console.lines(), lines);
    }
    EXPECT_EQ(harness::CallCount(Callback::WriteFlash), 0U);
    EXPECT_FALSE(harness::Exists("/tmp/out"));
}

TEST(OutOfMemory, AGlobalUpdateWithoutRoomForTheLayoutGives115AndWritesNothing) {
    const Library library(uint16_t{0x2532});
    PutFile("/tmp/f", ChangedDefinition(library.port()));
    g_refused = {harness::LayoutRoom(*library.port())};
    const harness::ConsoleCapture console;
    {
        const harness::AllocationFailures failures(Refused);
        EXPECT_EQ(UpdateAdapterGlobalNVRAMFromFile(library.port(), "/tmp/f"), 115);
    }
    EXPECT_THAT(console.lines(), testing::Contains("Unable to allocate memory!"));
    EXPECT_EQ(harness::CallCount(Callback::WriteFlash), 0U);
}

TEST(OutOfMemory, AnEdcDisplayWithoutRoomForTheGlobalNvramGives115) {
    const Library library(uint16_t{0x2532}, {{"/adapters/0/subsystem_id", "0x0176"}});
    harness::WriteRegion(0, kRegionGlobalNvram, Bytes{'H', 'C', 'P', ' ', 0, 0, 0, 0, 0x10});
    g_refused = {RegionSize(*library.port(), kRegionGlobalNvram)};
    const harness::ConsoleCapture console;
    {
        const harness::AllocationFailures failures(Refused);
        EXPECT_EQ(DisplayAdapterEDCSettings(library.port(), true, true), 115);
    }
    EXPECT_THAT(console.lines(), ElementsAre("Unable to allocate memory!"));
}

TEST(OutOfMemory, ATemplateWithoutRoomForItsCopyGives115AndChangesNothing) {
    const Library library(uint16_t{0x2532});
    const std::string text = ChangedDefinition(library.port());
    TCLISetInstallationDir("/tmp/home");
    const NvramSubsystemIds ids = GetNvramSubsystemIds(*library.port());
    PutFile(support::Format("/tmp/home/nvramdefs/x%04xx%04x/nvram25.dat", ids.vendor, ids.device), text);
    PutFile(support::Format("/tmp/home/nvramdefs/x%04x/nvram25.dat", ids.device), text);
    PutFile("/tmp/home/nvramdefs/templates/HCP2532/IBM2532.DAT", text);
    const NvramImage cached = library.port()->DeviceCurrentNVRAM;
    const Bytes before = ReadNvram(0);
    g_refused = {text.size()};
    const std::function<int()> loads[] = {
        [&] { return programAdapterNOVRAM(library.port(), false); },
        [&] { return LoadHBAParametersFromTemplateFile(library.port(), kTemplateIbm); },
    };
    for (const auto& load : loads) {
        const harness::ConsoleCapture console;
        {
            const harness::AllocationFailures failures(Refused);
            EXPECT_EQ(load(), 115);
        }
        // A template is announced before it is read.
        ASSERT_FALSE(console.lines().empty());
        EXPECT_EQ(console.lines().back(), "Unable to allocate memory!");
    }
    EXPECT_EQ(library.port()->DeviceCurrentNVRAM, cached);
    EXPECT_EQ(ReadNvram(0), before);
}

TEST(OutOfMemory, ARestoreWithoutRoomForTheDefaultsGives115AndWritesNothing) {
    const struct {
        const char* what;
        uint16_t chip;
        std::vector<size_t> (*refused)(const SDMDevice& port);
    } cases[] = {
        {"the BIOS region", 0x2532,
         [](const SDMDevice& port) { return std::vector<size_t>{RegionSize(port, kRegionBootCode)}; }},
        // A layout without room leaves the largest BIOS region there is.
        {"the layout, then 1 MiB", 0x2532,
         [](const SDMDevice& port) {
             return std::vector<size_t>{harness::LayoutRoom(port), 0x100000};
         }},
        {"the layout of a port's own defaults", 0x2281,
         [](const SDMDevice& port) { return std::vector<size_t>{harness::LayoutRoom(port)}; }},
    };
    for (const auto& [what, chip, refused] : cases) {
        SCOPED_TRACE(what);
        Library library(chip);
        harness::PatchNvram(0, kFrameSizeOffset, Bytes{0, 2});
        library.refresh();
        const Bytes before = ReadNvram(0);
        g_refused = refused(*library.port());
        const harness::ConsoleCapture console;
        {
            const harness::AllocationFailures failures(Refused);
            EXPECT_EQ(RestoreDefaultNVRAM(library.port()), 115);
        }
        EXPECT_THAT(console.lines(), ElementsAre("Unable to allocate memory!"));
        EXPECT_EQ(ReadNvram(0), before);
    }
}

TEST(OutOfMemory, ARegionReaderWithoutRoomForTheLayoutGives115) {
    const Library library(uint16_t{0x2281});
    const SDMDevice* port = library.port();
    g_refused = {harness::LayoutRoom(*port)};
    Bytes buffer(512);
    uint32_t size = 1;
    const harness::AllocationFailures failures(Refused);
    EXPECT_EQ(getHBAOptionROMInfos(port, buffer, kRegionGlobalNvram), 115);
    EXPECT_EQ(GetOptionROMRegionSize(port, kRegionGlobalNvram, size), 115);
    EXPECT_EQ(size, 0U);
    EXPECT_EQ(GetOptionROMRegionData(port, buffer, kRegionGlobalNvram, size), 115);
    EXPECT_EQ(IsNvramRestoreDefaultFromFlashSupport(port), 115);
}

TEST(OutOfMemory, LunNamesWithoutRoomAreNotRecorded) {
    ASSERT_EQ(BuildUDevNameList(1, 2, "old"), 0);
    static int allocations;
    allocations = 0;
    {
        // The second name is the first to find no room.
        const harness::AllocationFailures failures([](size_t) { return ++allocations >= 2; });
        EXPECT_EQ(BuildUDevNameList(1, 3, "a; b; c"), 115);
        EXPECT_EQ(CreateUDevTargetLunList(1, 3, "a"), 115);
    }
    ASSERT_EQ(GetUdevNameList().size(), 1U);
    EXPECT_EQ(GetUdevNameList()[0].name, "old");
}

TEST(OutOfMemory, ABootDeviceRequestWithoutRoomIsNotRecorded) {
    const support::Wwn name = support::Wwn::fromNumber(0x2100001B32000001);
    {
        const harness::AllocationFailures failures([](size_t size) { return size == sizeof(sBootDevice); });
        EXPECT_EQ(AddBootDeviceToDeviceList(name, name, 1, 2, 0, 1, ADD_FROM_COMMAND_LINE), 115);
    }
    EXPECT_TRUE(g_SDMBootDeviceList.empty());
    EXPECT_EQ(AddBootDeviceToDeviceList(name, name, 1, 2, 0, 1, ADD_FROM_COMMAND_LINE), 0);
    EXPECT_EQ(g_SDMBootDeviceList.size(), 1U);
}

}  // namespace
}  // namespace mgapi
