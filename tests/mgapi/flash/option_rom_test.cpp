#include <gmock/gmock.h>

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/flash/bios_update.hpp"
#include "mgapi/common/src/flash/boot_repair.hpp"
#include "support/checksum.hpp"
#include "tests/harness/images.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/mgapi/devices.hpp"

namespace mgapi {
namespace {

using namespace harness;
using support::Bytes;

struct Repair {
    uint16_t deviceId;
    uint32_t firstSetIdle;  ///< the signature of an unmarked record for the first set, or 0
    uint16_t repaired, untouched;
};

class BootRepair : public testing::TestWithParam<Repair> {};

TEST_P(BootRepair, RestampsTheRunningBootCodeOnceAndKeepsItsDefaults) {
    const Repair& repair = GetParam();
    Library library(repair.deviceId);
    if (repair.firstSetIdle != 0) WriteRegion(0, 0x95, cvsim::BuildStatusRecord(repair.firstSetIdle, false, 1));
    const Bytes foreign = Patched(BootChain(0x2532), 0x300, {0xEE});
    for (const uint16_t region : {repair.repaired, repair.untouched}) WriteRegion(0, region, foreign);
    const ConsoleCapture console;

    EXPECT_EQ(FixAllAdaptersOptionRomBootCode(), 0);

    EXPECT_EQ(console.text(), "Updating Adapter FC Boot Code... Success\n");
    const Bytes repaired = ReadRegion(0, repair.repaired);
    EXPECT_EQ(WordAt(repaired, kEfiImage + kRomDeviceId), repair.deviceId);
    EXPECT_EQ(repaired[0x300], 0xEE);
    EXPECT_EQ(support::Sum8(support::ByteView(repaired).first(kFCodeImage)), 0);
    EXPECT_EQ(TextAt(ReadRegion(0, repair.untouched), 0, foreign.size()), TextAt(foreign, 0, foreign.size()));
}

INSTANTIATE_TEST_SUITE_P(Families, BootRepair,
                         testing::Values(Repair{0x8031, 0, 0xA2, 0x07}, Repair{0x2281, 0, 0x07, 0x09},
                                         Repair{0x2281, 0xFACEFADF, 0x09, 0x07},
                                         Repair{0x2261, 0xFACEFADE, 0x09, 0x07}));

// An adapter whose serial number cannot be read is an adapter of its own: it is repaired, and so is the next one
// that gives none.
TEST(BootRepair, AnAdapterWithoutASerialNumberIsRepairedToo) {
    Library library("mixed", {{"/adapters/0/serial", ""}, {"/adapters/6/serial", ""}});
    ASSERT_EQ(GetAdapterSerialNo(library.port(0)), "");
    const Bytes foreign = Patched(BootChain(0x2532), 0x300, {0xEE});
    for (const size_t adapter : {0, 6}) WriteRegion(adapter, 0x07, foreign);
    const ConsoleCapture console;

    EXPECT_EQ(FixAllAdaptersOptionRomBootCode(), 0);

    for (const auto& [adapter, deviceId] : {std::pair<size_t, uint16_t>{0, 0x2281}, {6, 0x2261}}) {
        const Bytes repaired = ReadRegion(adapter, 0x07);
        EXPECT_EQ(WordAt(repaired, kEfiImage + kRomDeviceId), deviceId) << adapter;
        EXPECT_EQ(repaired[0x300], 0xEE) << adapter;
    }
}

TEST(BootRepairFailure, ABrokenChainIsNotWrittenAndAFailedWriteIsReported) {
    Library library(uint16_t{0x2261});
    EXPECT_EQ(FixAdapterOptionRomBootCode(nullptr), -1);
    WriteRegion(0, 0x07, Patched(BootChain(0x2261), kRomLength, {0}));
    EXPECT_EQ(FixAdapterOptionRomBootCode(library.port()), 22);
    EXPECT_EQ(CallCount(Callback::WriteFlash), 0U);

    WriteRegion(0, 0x07, BootChain(0x2261));
    FailChannel(Callback::WriteFlash);
    EXPECT_EQ(FixAdapterOptionRomBootCode(library.port()), 34);
}

// A port whose NVRAM read failed at start-up keeps a blank cached image; its zeros must not become the boot code's ids.
TEST(BootRepairFailure, StampsTheIdsOfTheNvramEvenWhenItsCachedImageStayedBlank) {
    Library library(uint16_t{0x2261});
    const Bytes foreign = Patched(BootChain(0x2532), 0x300, {0xEE});
    WriteRegion(0, 0x07, foreign);
    ASSERT_EQ(FixAdapterOptionRomBootCode(library.port()), 0);
    const Bytes wanted = ReadRegion(0, 0x07);

    WriteRegion(0, 0x07, foreign);
    library.port()->DeviceCurrentNVRAM.fill(0);
    ResetCallCounts();
    FailChannel(Callback::ReadFlash, {.call = 3});  // after the status record and the boot code
    EXPECT_EQ(FixAdapterOptionRomBootCode(library.port()), 34);
    EXPECT_EQ(CallCount(Callback::WriteFlash), 0U);
    ClearFaults();
    EXPECT_EQ(FixAdapterOptionRomBootCode(library.port()), 0);
    EXPECT_TRUE(ReadRegion(0, 0x07) == wanted);
}

}  // namespace
}  // namespace mgapi
