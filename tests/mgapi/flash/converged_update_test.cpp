#include "mgapi/common/src/flash/converged_update.hpp"

#include <gmock/gmock.h>

#include "mgapi/common/src/cli/option_state.hpp"
#include "mgapi/common/src/flash/converged_vpd.hpp"
#include "mgapi/common/src/flash/flash_layout.hpp"
#include "mgapi/common/src/flash/image_versions.hpp"
#include "mgapi/common/src/flash/older_converged_update.hpp"
#include "mgapi/common/src/flash/update_request.hpp"
#include "support/checksum.hpp"
#include "support/file.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/harness/images.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/mgapi/devices.hpp"

namespace mgapi {
namespace {

using namespace harness;
using support::Bytes;
using support::ByteView;
using testing::HasSubstr;

constexpr const char* kFile = "/tmp/image.bin";

struct Family {
    uint16_t deviceId;
    int revision;
    int (*update)(SDMDevice*, const std::string&, uint16_t);
    uint16_t bootCode, vpd;
    std::vector<std::string> steps;
    int failedWrite;
    const char* noneWritten;
};

const Family kFamilies[] = {
    {0x8001,
     2,
     CNAOptionROMRegionUpdate,
     0x07,
     0x2D,
     {"NIC Boot Code", "NIC MPI Config Parameters", "NIC EDC FW", "NIC MPI FW", "FCoE Boot Code", "FW", "FCoE VPD",
      "NIC VPD"},
     455,
     "(0 of 6)."},
    {0x8021,
     0x58,
     CNAK4ORevA0ptionROMRegionUpdate,
     0x07,
     0x81,
     {"FCoE Boot Code", "iSCSI Boot Code", "NIC Boot Code", "CRBInit", "BootLoader", "PEGTune ", "FW", "VPD"},
     34,
     "(0 of 7)."},
    {0x8031,
     2,
     CNATundraOptionROMRegionUpdate,
     0xA2,
     0x16,
     {"FC Boot Code", "NIC Boot Code", "FCoE Boot Code", "iSCSI Boot Code", "CRBInit", "BootLoader", "PEGTune ",
      "FCoE FW", "FC FW", "NIC/CNA FW", "Flash Memo Block", "NIC/CNA VPD", "FC VPD", "FC VPD"},
     34,
     "(0 of 10)."},
    {0x8044,
     2,
     CNASteppeOptionROMRegionUpdate,
     0xA2,
     0x81,
     {"NIC Boot Code", "FCoE Boot Code", "iSCSI Boot Code", "CRBInit", "BootLoader", "PEGTune ", "Reset Sequence",
      "MiniDump Templates", "NIC/CNA FW", "NIC/CNA VPD"},
     34,
     "(0 of 9)."},
};

void PrintTo(const Family& family, std::ostream* out) { *out << std::hex << family.deviceId; }

std::string RegionText(uint16_t code) { return std::string(ByteView(ReadRegion(0, code)).chars()); }

/// The image with a layout table that says it ends at `length`, its checksum made to fit.
Bytes WithTableLength(Bytes image, uint16_t length) {
    support::MutableByteView table(image);
    table.write(6, support::le16{length});
    table.write(8, support::le16{0});
    table.write(8, support::le16{static_cast<uint16_t>(-support::Sum16(table.clamp(0, length)))});
    return image;
}

/// Puts the image into the file and makes it the only update request.
void RequestUpdate(const Bytes& bytes, const char* request = "all") {
    support::WriteFile(kFile, bytes);
    freeUserOptionROMReq();
    addUserOptionROMRequest(request, kFile);
}

class ConvergedUpdate : public testing::TestWithParam<Family> {
protected:
    ConvergedUpdate()
        : library(GetParam().deviceId, {{"/adapters/0/chip_revision", std::to_string(GetParam().revision)}}) {
        cvsim::Adapter adapter = DescribedHost().adapters.at(0);
        adapter.versions.image = {3, 1, 4};
        adapter.versions.bios = {3, 70};
        image = cvsim::PlanImage(adapter);
    }

    int update(const Bytes& bytes, const char* request = "all") {
        RequestUpdate(bytes, request);
        console.clear();
        return GetParam().update(library.port(), kFile, 1);
    }

    Library library;
    ConsoleCapture console;
    cvsim::FlashImage image;
};

TEST_P(ConvergedUpdate, WritesInOrderAndKeepsTheAdaptersOwnData) {
    const Family& family = GetParam();
    const size_t defaults = RegionText(family.bootCode).find("MEHCP ") + 40;
    WriteRegion(0, family.bootCode, Bytes{0x5A}, defaults);
    const Bytes nvram = ReadNvram(0);

    ASSERT_EQ(update(image.assemble()), 0) << console.text();

    std::string progress = "Validating Flash Image File... Success\nUpdating Flash on HBA port(s) - " +
                           library.port()->model() + ". Please wait...\n";
    for (const std::string& step : family.steps) {
        progress += "Updating Adapter " + step + "... Success\n";
        if (step == "Flash Memo Block") progress += "Verifying Adapter Flash Memo Block... Success\n";
    }
    EXPECT_EQ(console.text(),
              progress + "Flash update complete. You must reboot in order for the changes to become effective.\n");
    const Bytes bootCode = ReadRegion(0, family.bootCode);
    EXPECT_EQ(bootCode.at(0x36), 70);
    EXPECT_EQ(bootCode.at(defaults), 0x5A);
    EXPECT_EQ(TextAt(bootCode, image.component(family.bootCode).bytes.size(), 4), "VILT");
    EXPECT_THAT(RegionText(family.vpd), HasSubstr("RM\x06"
                                                  "030104"));
    EXPECT_EQ(ReadNvram(0), nvram);
}

TEST_P(ConvergedUpdate, RefusesBeforeTheFirstWrite) {
    Bytes cut = image.assemble();
    cut.pop_back();
    EXPECT_EQ(update(cut), 507);
    // Copied only as far as it says it reaches, the table would lose its last row, so that region went unwritten.
    const auto rowsButTheLast = static_cast<uint16_t>(formats::kLayoutRowSize * image.components.size());
    EXPECT_EQ(update(WithTableLength(image.assemble(), rowsButTheLast)), 507);

    auto foreign = image;
    foreign.cardLists[0].cards[0].subsystemId ^= 1;
    EXPECT_EQ(update(foreign.assemble()), 451);
    EXPECT_THAT(console.text(), HasSubstr("Failed\nIncorrect flash image for HBA instance 0"));

    auto damaged = image;
    damaged.component(0x2E).bytes[0] = 0;
    EXPECT_EQ(update(damaged.assemble()), 452);

    // The code alone would fit, but not with the table behind it.
    auto large = image;
    large.component(0x2E).bytes.resize(FlashRegion(0, 0x2E).size);
    EXPECT_EQ(update(large.assemble()), 34);
    EXPECT_EQ(console.lines().back(), "Incompatible flash image (Region size mismatched)!");

    EXPECT_EQ(update(image.assemble(), "boot"), 34);
    EXPECT_THAT(console.lines().back(), testing::EndsWith(GetParam().noneWritten));

    EXPECT_EQ(GetParam().update(library.port(), "/tmp/none", 0), 1);
    EXPECT_EQ(GetParam().update(nullptr, kFile, 0), 8);
    EXPECT_EQ(CallCount(Callback::WriteFlash), 0U);
}

TEST_P(ConvergedUpdate, AFailedWriteEndsTheUpdate) {
    FailChannel(Callback::WriteFlash);
    EXPECT_EQ(update(image.assemble()), GetParam().failedWrite);
    EXPECT_EQ(console.diagnostics(), "Validating Flash Image File... Updating Adapter " + GetParam().steps[0] + "... ");
}

TEST_P(ConvergedUpdate, AVpdThatCannotBeUpdatedChangesOnlyTheMessage) {
    for (const uint16_t code :
         GetParam().vpd == 0x2D ? std::vector<uint16_t>{0x2C, 0x2D} : std::vector{GetParam().vpd}) {
        WriteRegion(0, code, Bytes(FlashRegion(0, code).size, 0x11));
    }
    EXPECT_EQ(update(image.assemble()), 0);
    EXPECT_EQ(console.lines().back(), "Flash update complete with errors (Unable to update VPD version).");
}

size_t g_refusedSize = 0;
int g_refusedTurn = 0;
int g_turnsSeen = 0;

/// Refuses only the g_refusedTurn-th allocation of g_refusedSize bytes.
bool RefusesOneTurn(size_t size) { return size == g_refusedSize && ++g_turnsSeen == g_refusedTurn; }

TEST_P(ConvergedUpdate, ABufferThatCannotBeHadEndsTheUpdate) {
    const Bytes bytes = image.assemble();
    const size_t bootCode = FlashRegion(0, GetParam().bootCode).size;
    const struct {
        const char* buffer;
        size_t size;
        int turn;
    } cases[] = {
        {"combined image, after the file's", bytes.size(), 2},
        {"copy of the boot code", bootCode, 1},
        {"boot code to write, after its copy", bootCode, 2},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.buffer);
        ResetCallCounts();
        std::tie(g_refusedSize, g_refusedTurn, g_turnsSeen) = std::tuple(each.size, each.turn, 0);
        {
            const AllocationFailures refused(RefusesOneTurn);
            EXPECT_EQ(update(bytes), 115);
        }
        EXPECT_EQ(console.lines().back(), "Unable to allocate memory for read buffer!");
        EXPECT_LT(CallCount(Callback::WriteFlash), GetParam().steps.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Families, ConvergedUpdate, testing::ValuesIn(kFamilies));

TEST(K4KUpdate, CutsTheEarlyChipsFirmwareToItsRegion) {
    const Library library(uint16_t{0x8021}, {{"/adapters/0/chip_revision", std::to_string(0x54)}});
    cvsim::FlashImage image = cvsim::PlanImage(DescribedHost().adapters.at(0));
    const uint32_t size = FlashRegion(0, 0x74).size;
    Bytes& firmware = image.component(0x74).bytes;
    firmware.resize(size + 0x400, 0x5A);
    RequestUpdate(image.assemble());

    ASSERT_EQ(CNAK4ORevA0ptionROMRegionUpdate(library.port(), kFile, 1), 0);
    EXPECT_EQ(ReadRegion(0, 0x74), Bytes(firmware.begin(), firmware.begin() + size));
}

TEST(K4KUpdate, PassesOverTheCrbInitOfAnotherRevision) {
    const Library library(uint16_t{0x8021}, {{"/adapters/0/chip_revision", std::to_string(0x58)}});
    cvsim::FlashImage image = cvsim::PlanImage(DescribedHost().adapters.at(0));
    const Bytes own = image.component(0x70).bytes;
    cvsim::ImageComponent foreign = image.component(0x70);
    foreign.chipRevision = 0x50;
    foreign.bytes.back() ^= 1;
    image.components.push_back(foreign);
    RequestUpdate(image.assemble());

    ASSERT_EQ(CNAK4ORevA0ptionROMRegionUpdate(library.port(), kFile, 1), 0);
    const Bytes written = ReadRegion(0, 0x70);
    EXPECT_EQ(Bytes(written.begin(), written.begin() + static_cast<long>(own.size())), own);
}

TEST(ConvergedVpd, ReportsWhatWentWrong) {
    const Library library(uint16_t{0x8031});
    MultibootVersions versions{};
    const auto update = [&](uint32_t region) {
        return UpdateAndRestoreTundraFcVPD(library.port(), versions, 0x200, region, 1);
    };
    EXPECT_EQ(update(0x15), 36);
    WriteRegion(0, 0x16, Bytes(0x200, 0xFF));
    EXPECT_EQ(CheckForValidVpdRegion(library.port(), 0x16, 0x200), 166);
    EXPECT_EQ(update(0x16), 0);

    FailChannel(Callback::WriteFlash);
    EXPECT_TRUE(IsVpdUnrecorded(update(0x14)));
    ClearFaults();
    // A refused write is made once more; one that the device library found read back different twice is not.
    FailChannel(Callback::WriteFlash, {.times = 1});
    EXPECT_EQ(update(0x14), 0);
    ResetCallCounts();
    CorruptFlashWrite({.times = 2}, 0x1F0);
    EXPECT_EQ(update(0x14), static_cast<int>(SD_ERR_DATA_COMPARE));
    EXPECT_EQ(CallCount(Callback::WriteFlash), 2U);
    CorruptFlashWrite({.times = 1}, 0x1F0);
    EXPECT_EQ(update(0x14), 0) << "the device library's second write holds";
    FailChannel(Callback::ReadFlash);
    EXPECT_EQ(update(0x14), 36);
}

TEST(ConvergedVpd, ABufferThatCannotBeHadIsOutOfMemory) {
    const Library library(uint16_t{0x8031});
    MultibootVersions versions{};
    const AllocationFailures refused([](size_t size) { return size == 0x1234; });
    EXPECT_EQ(CheckForValidVpdRegion(nullptr, 0x16, 0x1234), 8) << "the device is looked for first";
    EXPECT_EQ(CheckForValidVpdRegion(library.port(), 0x16, 0x1234), 115);
    EXPECT_EQ(UpdateAndRestoreTundraFcVPD(library.port(), versions, 0x1234, 0x16, 1), 115);
    EXPECT_EQ(UpdateAndRestoreFCVpds(library.port(), versions, 0x1234, 1), 115);
    EXPECT_EQ(UpdateNicVpdRegion(library.port(), {}, 0x2C, 0x1234, nullptr, 1), 115);
}

TEST(ConvergedVpd, RebuildsADamagedCopyFromItsTwin) {
    const Library library(uint16_t{0x8001});
    MultibootVersions versions{};
    multiboot::kNewImage.store(versions, {7, 8, 9});
    multiboot::kNewBios.store(versions, {4, 5});
    for (const uint16_t damaged : {0x14, 0x16}) {
        WriteRegion(0, damaged, Bytes(0x200, 0x11));
        EXPECT_EQ(UpdateAndRestoreFCVpds(library.port(), versions, 0x200, 1), 0);
        EXPECT_EQ(ReadRegion(0, 0x14), ReadRegion(0, 0x16));
    }
    MultibootVersions read{};
    ASSERT_EQ(GetExistingCNAFlashImageVersions(library.port(), read), 0);
    EXPECT_EQ(multiboot::kExistingImage.load(read), (formats::Version{7, 8, 9}));
    EXPECT_EQ(multiboot::kExistingBios.load(read), (formats::Version{4, 5}));
}

TEST(FlashLayoutTable, TheSumCoversOneEntryMoreThanTheTable) {
    Bytes table = Patched(Patched(Bytes(72), 0, {1, 0, 0x30, 0, 0xC8, 0xFF}), 24, {7});
    EXPECT_TRUE(GetFlashLayoutEntryByRegionCode(table, 7));
    EXPECT_FALSE(GetFlashLayoutEntryByRegionCode(table, 8));
    EXPECT_FALSE(ValidateFlashLayout(ByteView(table).first(70)));
    table[71] = 1;
    EXPECT_FALSE(GetFlashLayoutEntryByRegionCode(table, 7));
    EXPECT_EQ(GetFlashLayoutVersion(table), 1);

    // More entries than a byte can count.
    constexpr size_t kLastEntry = 256;
    Bytes large = Patched(Bytes(8 + (kLastEntry + 2) * 16), 0, {1, 0, 0x10, 0x10});
    large.at(8 + kLastEntry * 16) = 7;
    support::MutableByteView(large).write(4, support::le16{static_cast<uint16_t>(-support::Sum16(large))});
    EXPECT_TRUE(GetFlashLayoutEntryByRegionCode(large, 7));
}

// The boot code that leads to the table has a fixed size. (The device library refuses every read by offset, so the
// table's own buffer, taken after that read, is out of reach here.)
TEST(FlashLayoutTable, ABootCodeBufferThatCannotBeHadHasItsOwnStatus) {
    const Library library(uint16_t{0x8021});
    const int handle = static_cast<int>(library.port()->DeviceHandle);
    Bytes table{1};
    EXPECT_EQ(static_cast<int>(CreateK4KFlashLayout(handle, table)), 11) << "the read";
    const AllocationFailures refused([](size_t asked) { return asked == 0x80000; });
    EXPECT_EQ(static_cast<int>(CreateK4KFlashLayout(handle, table)), 1);
    EXPECT_EQ(static_cast<int>(CreateFlashLayout(handle, table)), 1);
    EXPECT_TRUE(table.empty());
}

TEST(FlashControl, AShortLineInheritsNothing) {
    support::WriteFile(
        "/tmp/cfg",
        support::TextBytes(
            "  # note\n,,,\n0x0142,0x0101,M,2.10,4.06,3,7.03.00, image.bin ,2.01.00\n0x0143,0x0101,N,1.2.3\n"));
    EXPECT_EQ(BuildFlashCtrListFromFile("/tmp/none"), 330);
    ASSERT_EQ(BuildFlashCtrListFromFile("/tmp/cfg"), 0);
    ASSERT_EQ(g_VersionCtrEntryList.size(), 2U);
    const FlashCtrVersion& full = g_VersionCtrEntryList[0];
    EXPECT_THAT(full.FCode, testing::ElementsAre(3, 0));
    EXPECT_THAT(full.Multiboot, testing::ElementsAre(2, 1, 0));
    EXPECT_EQ(full.FileName, "image.bin");
    const FlashCtrVersion& partial = g_VersionCtrEntryList[1];
    EXPECT_THAT(partial.BIOS, testing::ElementsAre(1, 2));
    EXPECT_THAT(partial.Risc, testing::Each(0));
    EXPECT_EQ(partial.FileName, "");
}

TEST(FlashControl, ThePolicyComparesNumbersByModeAndChip) {
    const FlashCtrVersion file{.BIOS = {9, 0}, .EFI = {5, 0}, .Multiboot = {2, 0, 0}};
    const FlashCtrVersion newerBios{.BIOS = {10, 0}, .EFI = {5, 0}, .Multiboot = {2, 0, 0}};
    const FlashCtrVersion olderImage{.BIOS = {9, 0}, .EFI = {5, 0}, .Multiboot = {1, 9, 9}};
    const std::tuple<uint32_t, uint16_t, const FlashCtrVersion&, bool> cases[] = {
        {0, 0x2532, newerBios, false},  {0, 0x2532, olderImage, true},  {0, 0x2432, olderImage, false},
        {1, 0x2532, file, true},        {2, 0x2532, file, true},        {3, 0x2532, file, false},
        {3, 0x2532, newerBios, true},   {3, 0x2532, olderImage, false}, {3, 0x2031, newerBios, false},
        {7, 0x2031, olderImage, false},
    };
    for (const auto& [mode, deviceId, adapter, due] : cases) {
        g_iFlashMode = mode;
        const SDMDevice device = DeviceWithIds(deviceId);
        EXPECT_EQ(GetFlashUpdatePolicy(&device, adapter, file), due) << mode << " " << std::hex << deviceId;
    }
}

TEST(FlashControl, ThePolicyLogsItsModeByName) {
    StartLibraryLog();
    const SDMDevice device = DeviceWithIds(0x2532);
    for (const uint32_t mode : {0U, 1U, 2U, 3U, 7U}) {
        g_iFlashMode = mode;
        GetFlashUpdatePolicy(&device, {}, {});
    }
    const std::string log = LibraryLog();
    EXPECT_THAT(log, HasSubstr("\nDebug: Standard mode.\n"));
    EXPECT_THAT(log, HasSubstr("\nDebug: Force Write mode.\n"));
    EXPECT_THAT(log, HasSubstr("\nDebug: Force ReWrite mode.\n"));
    EXPECT_THAT(log, HasSubstr("\nDebug: Force Downgrade mode.\n"));
    EXPECT_THAT(log, HasSubstr("\nError: GetFlashUpdatePolicy: Unknown command line option!\n"));
}

}  // namespace
}  // namespace mgapi
