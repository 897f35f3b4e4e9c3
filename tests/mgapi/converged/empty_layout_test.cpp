// An adapter whose flash layout lists no region. Our device library refuses such an adapter when it loads, so here
// the layout call answers so for the ports that are already known. Such a layout sizes every region as empty, and a
// write of nothing must not pass for an erase or an update.
#include <cvsdm/sd_api.h>
#include <cvsdm/sd_status.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <tuple>

#include "mgapi/common/src/cna/dcbx_update.hpp"
#include "mgapi/common/src/cna/iscsi_areas.hpp"
#include "mgapi/common/src/cna/iscsi_updates.hpp"
#include "mgapi/common/src/flash/component_versions.hpp"
#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/common/src/fwconfig/personality.hpp"
#include "mgapi/common/src/fwconfig/update_type.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/mgapi/devices.hpp"
#include "tests/mgapi/fwconfig/areas.hpp"

namespace {

bool g_emptyLayout = false;

}  // namespace

extern "C" SD_UINT32 SDGetOptionRomLayout(int Device, SD_UINT16 Port, PSDM_OPT_ROM_LAYOUT pLayout) {
    using Query = SD_UINT32 (*)(int, SD_UINT16, PSDM_OPT_ROM_LAYOUT);
    static const auto query = reinterpret_cast<Query>(dlsym(RTLD_NEXT, "SDGetOptionRomLayout"));
    if (!g_emptyLayout) return query(Device, Port, pLayout);
    pLayout->NoOfRegions = 0;
    pLayout->Size = 0;
    return SD_OK;
}

namespace mgapi {
namespace {

using namespace harness;

constexpr uint16_t kK4k = 0x8021, kTundra = 0x8031;
constexpr uint32_t kDriverUse = 0x6E, kIscsiParameters = 0x65;

TEST(EmptyLayout, EveryRegionIsEmptyAndNothingIsWrittenOrCalledDone) {
    const Library library(kK4k);
    const std::string file = DataFile(support::Bytes(2048, 0));
    g_emptyLayout = true;
    uint32_t size = 1;
    EXPECT_EQ(GetOptionROMRegionSize(library.port(0), kDriverUse, size), kSuccess);
    EXPECT_EQ(size, 0U);

    const std::pair<const char*, std::function<int(SDMDevice*)>> operations[] = {
        {"erase", [](SDMDevice* port) { return XMFGEraseiSCSIDriverRegionK4KHBAPort(port, kUpdateTypeK4K); }},
        {"DCBX",
         [&](SDMDevice* port) {
             return XMFGUpdateDCBXParametersFromFileToK4KHBAPort(port, file.c_str(), kUpdateTypeK4K);
         }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        ResetCallCounts();
        const ConsoleCapture console;
        EXPECT_NE(operation(library.port(0)), kSuccess);
        EXPECT_FALSE(support::Contains(console.text(), "Success")) << console.text();
        EXPECT_EQ(CallCount(Callback::WriteFlash), 0U);
    }
}

// Reading a region whole sizes it and then reads it; with no region to read the read fails, and nothing that a
// caller takes from it changes.
TEST(EmptyLayout, AWholeRegionCannotBeRead) {
    using Query = int (*)(const Library&, uint8_t&);
    const std::tuple<const char*, uint16_t, Query> queries[] = {
        {"iSCSI boot mode", kK4k,
         [](const Library& library, uint8_t& value) { return GetiSCSIBootConfigInfo(library.port(1), value); }},
        {"feature mask", kTundra,
         [](const Library& library, uint8_t& value) { return GetAdapterFeatureMask(library.port(0), value); }},
    };
    for (const auto& [name, chip, query] : queries) {
        SCOPED_TRACE(name);
        const Library library(chip);
        g_emptyLayout = true;
        support::Bytes data{1};
        EXPECT_EQ(ReadWholeRegion(library.port(0), kIscsiParameters, data), kRegionInvalid);
        EXPECT_TRUE(data.empty());
        uint8_t value = 9;
        EXPECT_EQ(query(library, value), kRegionInvalid);
        EXPECT_EQ(value, 9);
        g_emptyLayout = false;
    }
}

// The version reader reads only the regions that size as more than nothing, so every component is empty: each keeps
// what the record held, and that is no failure.
TEST(EmptyLayout, EveryComponentVersionIsKept) {
    for (const uint16_t chip : {kK4k, kTundra}) {
        SCOPED_TRACE(chip);
        const Library library(chip);
        g_emptyLayout = true;
        FlashComponentVersion versions;
        std::memset(&versions, 0x5A, sizeof versions);
        const FlashComponentVersion before = versions;
        EXPECT_EQ(GetAdapterFlashComponentsVersion(library.port(0), versions), kSuccess);
        EXPECT_EQ(std::memcmp(&versions, &before, sizeof versions), 0);
        g_emptyLayout = false;
    }
}

}  // namespace
}  // namespace mgapi
