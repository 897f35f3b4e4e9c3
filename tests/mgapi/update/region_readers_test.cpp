// The region readers under a layout query that the device library refuses, and their log lines.
#include <cvsdm/sd_api.h>
#include <cvsdm/sd_status.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <span>
#include <string_view>

#include "mgapi/common/src/flash/adapter_update.hpp"
#include "mgapi/common/src/flash/anvil_update.hpp"
#include "mgapi/common/src/flash/online_update.hpp"
#include "mgapi/common/src/flash/option_rom_update.hpp"
#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/common/src/flash/region_layout.hpp"
#include "mgapi/common/src/flash/update_request.hpp"
#include "mgapi/core/status.hpp"
#include "platform/sim/image/flash_image.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/mgapi/devices.hpp"
#include "tests/harness/system.hpp"

namespace {

// The answer of the query that asks for the regions, once they are counted; SD_OK passes every call on.
SD_UINT32 g_refusal = SD_OK;

}  // namespace

extern "C" SD_UINT32 SDGetOptionRomLayout(int Device, SD_UINT16 Port, PSDM_OPT_ROM_LAYOUT pLayout) {
    using Query = SD_UINT32 (*)(int, SD_UINT16, PSDM_OPT_ROM_LAYOUT);
    static const auto query = reinterpret_cast<Query>(dlsym(RTLD_NEXT, "SDGetOptionRomLayout"));
    if (g_refusal != SD_OK && pLayout != nullptr && pLayout->NoOfRegions != 0) return g_refusal;
    return query(Device, Port, pLayout);
}

namespace mgapi {
namespace {

using support::Bytes;

constexpr uint16_t kVesper = 0x2281, kAnvil = 0x2261, k8Gb = 0x2532;
constexpr const char* kImage = "/tmp/image.bin";

struct Reader {
    uint16_t chip;
    const char* name;
    int (*read)(SDMDevice* port);
    int layoutUnreadable;  ///< 0: an update procedure, whose answer is compared with another refusal's
};

int ReadWhole(SDMDevice* port) {
    Bytes data;
    return ReadWholeRegion(port, 0x01, data);
}
int ReadWholeOrNothing(SDMDevice* port) {
    Bytes data;
    return ReadWholeRegionOrNothing(port, 0x01, data);
}
int ReadScratch(SDMDevice* port) {
    RegionScratch scratch;
    return ReadRegionScratch(port, 0x01, scratch);
}
int ReadInfos(SDMDevice* port) {
    Bytes buffer(harness::FlashRegion(0, 0x01).size);
    return getHBAOptionROMInfos(port, buffer, 0x01);
}
int SizeRegion(SDMDevice* port) {
    uint32_t size = 0;
    return GetOptionROMRegionSize(port, 0x01, size);
}
int ReadData(SDMDevice* port) {
    uint32_t size = 0;
    Bytes buffer(harness::FlashRegion(0, 0x01).size);
    return GetOptionROMRegionData(port, buffer, 0x01, size);
}
int LoadLayoutOf(SDMDevice* port) {
    RegionLayout layout;
    return LoadRegionLayout(*port, layout);
}
int FindInLayout(SDMDevice* port) {
    RegionLayout layout;
    uint32_t size = 0;
    return GetOptionRomRegionLayout(port, layout, 0x01, size);
}

constexpr Reader kReaders[] = {
    {kVesper, "getHBAOptionROMInfos", ReadInfos, kLayoutUnreadable},
    {kVesper, "GetOptionROMRegionSize", SizeRegion, kLayoutUnreadable},
    {kVesper, "GetOptionROMRegionData", ReadData, kLayoutUnreadable},
    {kVesper, "ReadWholeRegion", ReadWhole, kLayoutUnreadable},
    {kVesper, "ReadWholeRegionOrNothing", ReadWholeOrNothing, kLayoutUnreadable},
    {kVesper, "ReadRegionScratch", ReadScratch, kLayoutUnreadable},
    {kVesper, "LoadRegionLayout", LoadLayoutOf, kLayoutUnreadable},
    {kVesper, "GetOptionRomRegionLayout", FindInLayout, kRegionUnreadable},
    {kVesper, "VesperOnlineFlashUpdate", [](SDMDevice* port) { return VesperOnlineFlashUpdate(port, kImage, 1, 0); },
     0},
    {kAnvil, "AnvilFlashUpdate", [](SDMDevice* port) { return AnvilFlashUpdate(port, kImage, 1); }, 0},
    {k8Gb, "OptionROMRegionUpdate", [](SDMDevice* port) { return OptionROMRegionUpdate(port, kImage); }, 0},
    {k8Gb, "doOptionROMUpdate", [](SDMDevice* port) { return doOptionROMUpdate(port, kImage); }, 0},
};

int Answer(const Reader& reader, SD_UINT32 refusal) {
    harness::Library library(reader.chip);
    const harness::ConsoleCapture console;
    cvsim::Adapter adapter = harness::DescribedHost().adapters.at(0);
    harness::PutFile(kImage, support::ByteView(cvsim::BuildUpdateImage(adapter)).chars());
    addUserOptionROMRequest("all", kImage);
    g_refusal = refusal;
    const int status = reader.read(library.port());
    g_refusal = SD_OK;
    return status;
}

// The device library's own "Out of memory" from the query is a layout that could not be read, as any other refusal
// is, and not a buffer of ours that there was no room for.
TEST(RegionReaders, TheDeviceLibrarysOutOfMemoryIsALayoutThatCannotBeRead) {
    for (const Reader& reader : kReaders) {
        SCOPED_TRACE(reader.name);
        const int status = Answer(reader, SD_ERR_NO_MEMORY);
        EXPECT_NE(status, kOutOfMemory);
        if (reader.layoutUnreadable != 0) {
            EXPECT_EQ(status, reader.layoutUnreadable);
        } else {
            EXPECT_EQ(status, Answer(reader, SD_ERR_INVALID_REQUEST));
        }
    }
    EXPECT_EQ(harness::CallCount(harness::Callback::WriteFlash), 0U);
}

// A reader's waits and failures are logged under its own name, not under that of the size query.
TEST(RegionReaders, EachLogsUnderItsOwnName) {
    harness::Library library(kVesper);
    harness::StartLibraryLog();
    constexpr std::string_view kSizeQuery = "GetOptionROMRegionSize: ";
    for (const Reader& reader : std::span(kReaders).first(6)) {
        SCOPED_TRACE(reader.name);
        const size_t before = harness::LibraryLog().size();
        harness::FailChannel(harness::Callback::ReadFlash, {.times = 1});
        EXPECT_EQ(reader.read(library.port()), kSuccess);
        const std::string log = harness::LibraryLog().substr(before);
        EXPECT_NE(log.find(std::string(reader.name) + ": Waiting for HCP reset"), std::string::npos) << log;
        if (reader.name != kSizeQuery.substr(0, kSizeQuery.size() - 2)) {
            EXPECT_EQ(log.find(kSizeQuery), std::string::npos) << log;
        }
    }
}

}  // namespace
}  // namespace mgapi
