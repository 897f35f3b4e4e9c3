// The NVRAM operations of the older front end and of manufacturing.
#include <functional>

#include "mgapi/common/src/cli/user_parameters.hpp"
#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/common/src/nvram/bulk_update.hpp"
#include "mgapi/common/src/nvram/fcf_vlan.hpp"
#include "mgapi/common/src/nvram/manufacturing.hpp"
#include "mgapi/common/src/nvram/oem_templates.hpp"
#include "mgapi/common/src/nvram/options.hpp"
#include "mgapi/common/src/nvram/parameter_update.hpp"
#include "mgapi/common/src/nvram/user_settings.hpp"
#include "mgapi/common/src/util/app_paths.hpp"
#include "mgapi/core/flash_region.hpp"
#include "support/checksum.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/mgapi/nvram/fixture.hpp"

namespace mgapi {
namespace {

using harness::PutFile;
using Settings = std::vector<std::pair<std::string, int>>;

// Clears each row to -1 before looking for its alias, so nothing from an earlier call stays in the
// global table. Given {"HD", 5}, the HD row holds 5 and the other rows -1. An alias that matches
// no row is dropped without a word, so a misspelt one shows only as a case that behaves oddly.
void Give(const Settings& settings) {
    for (UserNVRamConfig& row : User_NVRam_Entry) {
        row.Value = -1;
        for (const auto& [alias, value] : settings) {
            if (alias == row.NVRAM_Alias) row.Value = value;
        }
    }
}

// The same setting is judged differently by port: data rate 5 is answered with 60 on the 8 Gb port
// and with 67 on the 16 Gb port, where rate 4 passes. Some settings pass only in company: HD 5 is
// refused alone but accepted with HL 1, and FN 1 needs PF 1.
TEST(UserSettings, AreJudgedByTheChip) {
    const Library library("mixed");
    // Indices into the ports of the "mixed" host. Virtual ports are counted too, so a change to
    // that host's description can shift them.
    const size_t vesper = 0, port8Gb = 3, port16Gb = 5, converged = 7;
    const struct {
        size_t port;
        Settings settings;
        int status;
        const char* message;
    } cases[] = {
        {port16Gb, {{"ET", 16}}, 60, "(ExecutionThrottle=16)!"},
        {vesper, {{"CO", 0}, {"DR", 7}}, 67, "Data Rate of 64Gbit/s"},
        {port16Gb, {{"CO", 0}, {"DR", 5}}, 67, "Data Rate of 16Gbit/s"},
        {port16Gb, {{"CO", 0}, {"DR", 4}}, 0, ""},
        {port8Gb, {{"DR", 5}}, 60, "(DataRate=5)!"},
        {port8Gb, {{"FR", 2112}}, 60, "(FrameSize=2112)!"},
        {port8Gb, {{"HD", 5}}, 60, "Unable to modify Hard Loop ID settings"},
        {port8Gb, {{"HD", 5}, {"HL", 1}}, 0, ""},
        {port8Gb, {{"OM", 0}, {"ID", 3}}, 60, "Interrupt Delay setting to 3"},
        {port8Gb, {{"EL", 1}}, 60, "only available with 2G HBAs!"},
        {port8Gb, {{"FN", 1}}, 65, "Change is not permitted!"},
        {port8Gb, {{"FN", 1}, {"PF", 1}}, 0, ""},
        {converged, {{"DR", 2}, {"RD", 9}}, 65, "Change is not permitted!"},
    };
    for (const auto& [port, settings, status, message] : cases) {
        Give(settings);
        const harness::ConsoleCapture console;
        // Each case starts from the same record, zero but for the connection options, so none sees
        // what an earlier one left in it.
        HBAParameters record{};
        record.ConnectionOptions = 2;
        EXPECT_EQ(UpdateUserNVRAMConfig(library.port(port), record, 32), status) << settings[0].first << " " << port;
        EXPECT_THAT(console.text(), HasSubstr(message));
        // For a status of 0 the expected message is empty, and an empty string is found in every
        // text. This line is therefore what proves that an accepted setting prints nothing.
        EXPECT_EQ(console.text().empty(), status == 0);
    }
}

// The first half gives a setting that is refused and must leave the NVRAM alone, the second one
// that must arrive on the second port as well.
TEST(UserSettings, ReachEveryPortOrSayWhyNot) {
    const Library library(uint16_t{0x2532});
    Give({{"FN", 1}});
    EXPECT_EQ(SetAllAdapterNVRAM(CURRENT_MODE), 65);
    // A count of zero shows that the refusal comes before the first write, not after some ports
    // were changed.
    EXPECT_EQ(harness::CallCount(Callback::WriteNvram), 0U);

    Give({{"RD", 9}});
    HBAParameters record{};
    // The settings table still holds a reset delay of 9 that the port does not have yet, so a
    // change is pending.
    EXPECT_TRUE(IsConfigChanged(library.port(), record));
    EXPECT_TRUE(CheckForRebootMsg(32));
    ASSERT_EQ(SetAllAdapterNVRAM(CURRENT_MODE), 0);
    EXPECT_EQ(ReadNvram(1)[0x148], 9);
    // The record is read again after the store. The table still says 9, but the port now holds 9
    // too, so the same question is answered with no.
    GetHBAParamsInfo(library.port(), record, nullptr, CURRENT_MODE);
    EXPECT_FALSE(IsConfigChanged(library.port(), record));
}

// Three runs over the same two ports: a file with an unacceptable value, a write fault that stays,
// and a fault that strikes once. The last still counts as success, because a port was written.
TEST(BulkUpdate, FailsOnlyWhenNoPortWasWritten) {
    const Library library(uint16_t{0x2532});
    const std::string text = ChangedDefinition(library.port());
    EXPECT_EQ(DoRawNVRAMUpdateAll(PutFile("/tmp/f", Replaced(text, "= 4215", "= 1"))), 5);
    PutFile("/tmp/f", text);
    // Without a count the fault stays until ClearFaults, so neither port can be written. With
    // .times = 1 below, one write is refused and later ones pass.
    harness::FailChannel(Callback::WriteNvram);
    EXPECT_NE(DoRawNVRAMUpdateAll("/tmp/f"), 0);
    harness::ClearFaults();
    harness::FailChannel(Callback::WriteNvram, {.times = 1});
    EXPECT_EQ(DoRawNVRAMUpdateAll("/tmp/f"), 0);
    EXPECT_EQ(WordAt(ReadNvram(1), kFrameSizeOffset), 1024U);

    // The four bytes at 504 are the two subsystem id words. They are kept here to show that
    // loading the defaults brings the frame size back to 2048 but leaves the port's ids alone.
    const Bytes ids = Slice(ReadNvram(1), 504, 4);
    std::string path;
    ASSERT_EQ(LoadNVRAMDefaultToSpecificHBA(library.port(1), path), 0);
    EXPECT_THAT(path, testing::EndsWith("/nvramdefs/default/nvram25.dat"));
    EXPECT_EQ(WordAt(ReadNvram(1), kFrameSizeOffset), 2048U);
    EXPECT_EQ(Slice(ReadNvram(1), 504, 4), ids);
}

TEST(BulkUpdate, AnEarlierFailedSaveIsNotHidden) {
    const Library library("single");
    // Putting a file below this path turns the path itself into a folder. Port 0 needs that very
    // name for its saved file, so its save fails while port 1's can succeed.
    PutFile("/tmp/0_CFD2001S00001_all.dat/in-the-way", "");
    std::string name = "all.dat";
    // The result is that of port 0's failure, although port 1 is saved after it and its file
    // exists.
    EXPECT_EQ(SaveAllHBAsNVRAMToFile(name), 1);
    EXPECT_TRUE(harness::Exists("/tmp/1_CFD2001S00001_all.dat"));
}

// The region's size alone is not unique: the reader's list of lines passes through it as it grows. But the flash layout
// is asked for only once the file has been read, and the region's copy is made right after it, so the first block of
// the region's size from then on is that copy.
size_t g_layoutRoom, g_regionSize;
// The first flag says that the layout has been asked for, the second that the one refusal is
// spent. AimAtRegionCopy clears both and must run before each use, or a spent refusal lets every
// request through.
bool g_layoutAskedFor, g_copyRefused;

/// Makes the next RefuseRegionCopy refuse the copy of the port's global NVRAM region, once.
void AimAtRegionCopy(const SDMDevice& port) {
    // Both sizes are learned here, before any refusal is installed, because asking for the layout
    // needs memory itself.
    g_layoutRoom = harness::LayoutRoom(port);
    RegionLayout layout;
    EXPECT_EQ(QueryRegionLayout(port, layout), 0U);
    g_regionSize = layout.sizeOf(kRegionGlobalNvram).value_or(0);
    g_layoutAskedFor = g_copyRefused = false;
}

// Returns true for the request to refuse. With a layout size L and a region size R, the requests
// R, L, R, R are answered pass, pass, refuse, pass: the first R comes too early and the last finds
// the refusal spent. L and R have to differ, or the layout's own request would set the flag and be
// refused in the same call.
bool RefuseRegionCopy(size_t size) {
    g_layoutAskedFor = g_layoutAskedFor || size == g_layoutRoom;
    if (!g_layoutAskedFor || g_copyRefused || size != g_regionSize) return false;
    g_copyRefused = true;
    return true;
}

// The steps build on each other: no setting at first, then a refused write, then two updates
// without memory, and at last one that succeeds and whose result is read back.
TEST(GlobalNvram, IsWrittenOverTheStartOfItsRegionAndHoldsTheEdcSetting) {
    const Library library(uint16_t{0x2532});
    sEDCSettings edc{};
    EXPECT_EQ(GetAdapterEDCSettings(library.port(), &edc), 443);
    // A marker behind the 512 bytes of the image. It has to survive the update, which shows that
    // the rest of the region is carried over and not blanked.
    harness::WriteRegion(0, 0x18, Bytes{0x5A}, 600);
    // 33 is 0x21, so bits 0 and 5 are set. The four settings read back at the end are 1, 0, 0 and
    // 1.
    PutFile("/tmp/f",
            Replaced(ChangedDefinition(library.port()), "block version [0-65535] = 0", "block version [0-65535] = 33"));
    harness::FailChannel(Callback::WriteFlash);
    EXPECT_NE(DoGlobalNVRAMUpdateAll("/tmp/f"), 0);
    harness::ClearFaults();
    const std::function<int()> updates[] = {
        [&] { return UpdateAdapterGlobalNVRAMFromFile(library.port(), "/tmp/f"); },
        [] { return DoGlobalNVRAMUpdateAll("/tmp/f"); },
    };
    // The refused write above may have been counted, so the counter is cleared before the cases
    // that must not write at all.
    harness::ResetCallCounts();
    for (const auto& update : updates) {
        const harness::ConsoleCapture console;
        // Has to run before the refusals are installed, and again for the second update, because
        // the first one has used up the refusal.
        AimAtRegionCopy(*library.port());
        const harness::AllocationFailures refused(RefuseRegionCopy);
        EXPECT_EQ(update(), 115) << "no room for the region's copy";
        EXPECT_THAT(console.lines(), testing::Contains("Unable to allocate memory!"));
    }
    EXPECT_EQ(harness::CallCount(Callback::WriteFlash), 0U);
    ASSERT_EQ(DoGlobalNVRAMUpdateAll("/tmp/f"), 0);
    const Bytes region = harness::ReadRegion(0, 0x18);
    // The image's words add up to zero over its 512 bytes alone. The region is longer and holds
    // the marker, so a sum over all of it would prove nothing.
    EXPECT_EQ(support::Sum32(Slice(region, 0, 512)), 0U);
    EXPECT_EQ(region[600], 0x5A);

    ASSERT_EQ(GetAdapterEDCSettings(library.port(), &edc), 0);
    EXPECT_EQ((Bytes{edc.FlashEDC1, edc.FlashEDC2, edc.StatusEDC1, edc.StatusEDC2}), (Bytes{1, 0, 0, 1}));
    EXPECT_EQ(XML_DisplayEDCSettings(library.port(), edc, false, false), 446);
    // With the last byte cleared the settings are 1, 0, 0, 0, and the result changes from 446 to
    // 445.
    edc.StatusEDC2 = 0;
    EXPECT_EQ(XML_DisplayEDCSettings(library.port(), edc, false, false), 445);
}

/// Two adapters of the chip that keeps a global NVRAM: ports 0 and 1 on the first, 2 and 3 on the second. The library
/// lists adapters by their serial numbers, so a walk takes them in this order too.
const std::vector<harness::Setting> kTwoGlobalNvramAdapters = {
    {"/adapters/0/device_id", "0x2532"},
    {"/adapters/0/serial", "CFD2532A00001"},
    {"/adapters/1/device_id", "0x2532"},
    {"/adapters/1/serial", "CFD2532A00002"},
};

// The reader's copy of the file is refused either once or for each port. One refusal costs one
// port and the run still returns 0; when all are refused it returns 115 and no flash changes.
TEST(BulkUpdate, AFileThatFindsNoRoomIsThatPortsFileErrorAndTheWalkGoesOn) {
    // Static, because the refusal below is a lambda without captures and can reach no ordinary
    // local variable.
    static size_t fileSize, seen, refusedReads;
    constexpr size_t kEveryRead = SIZE_MAX, kPorts = 4;
    // Region 0xFF is the whole flash, and 0x08 the block that holds the ports' NVRAM, 0x15 the first's and 0x17 the
    // second's.
    const std::vector<uint16_t> global = {0xFF, kRegionGlobalNvram}, secondPort = {0xFF, 0x08, 0x17};
    // With one refusal port 0 is the one that fails. The raw walk then leaves region 0x15 of the
    // first adapter alone and writes 0x17, and writes both on the second. The global walk still
    // changes the first adapter, since port 1 writes the region that both ports share. The larger
    // regions that contain a changed one are listed with it.
    const struct {
        int (*walk)(const std::string& fileName);
        size_t refusedReads;
        int status;
        std::vector<uint16_t> changed[2];  ///< the regions of each adapter that the walk writes
        size_t blamed;                     ///< the ports whose file is said to hold invalid data
    } cases[] = {
        {DoGlobalNVRAMUpdateAll, 1, 0, {global, global}, 1},
        {DoGlobalNVRAMUpdateAll, kEveryRead, 115, {{}, {}}, kPorts},
        // As for one port, running out of memory blames no file here.
        {DoRawNVRAMUpdateAll, 1, 0, {secondPort, {0xFF, 0x08, 0x15, 0x17}}, 0},
        {DoRawNVRAMUpdateAll, kEveryRead, 115, {{}, {}}, 0},
    };
    for (const auto& [walk, refused, status, changed, blamed] : cases) {
        SCOPED_TRACE(testing::Message() << (walk == DoRawNVRAMUpdateAll ? "raw" : "global") << ", refused reads "
                                        << (refused == kEveryRead ? "all" : std::to_string(refused)));
        const Library library("demo", kTwoGlobalNvramAdapters);
        PutFile("/tmp/f", ChangedDefinition(library.port()));
        const Bytes before[] = {harness::ReadWholeFlash(0), harness::ReadWholeFlash(1)};
        const harness::ConsoleCapture console;
        {
            // Nothing else of a walk asks for a block of the file's size: it is the reader's copy of the file.
            fileSize = harness::FileContent("/tmp/f").size();
            // The static variables keep their values from the case before, so they are set afresh,
            // and before the failures are installed: reading the file for its size needs a block
            // of that size too.
            refusedReads = refused;
            seen = 0;
            // Only requests of the file's size are counted, as the second test is skipped for
            // others. With a limit of 1 the first gives 1 <= 1 and is refused, the second 2 <= 1
            // and passes.
            const harness::AllocationFailures failures(
                [](size_t n) { return n == fileSize && ++seen <= refusedReads; });
            EXPECT_EQ(walk("/tmp/f"), status);
        }
        EXPECT_EQ(harness::ChangedRegions(0, before[0]), changed[0]);
        EXPECT_EQ(harness::ChangedRegions(1, before[1]), changed[1]);
        EXPECT_EQ(std::ranges::count(console.lines(), "Selected file (/tmp/f) appears to have invalid data!"), blamed);
        // The general memory message belongs to failures that end a run, as in the next test. Here
        // it must not appear, even when no read succeeds.
        EXPECT_THAT(console.lines(), testing::Not(testing::Contains("Unable to allocate memory!")));
    }
}

// Unlike a file that finds no room, these two failures stop the walk at port 0: the result is 115
// and nothing on either adapter has changed.
TEST(BulkUpdate, NoRoomForTheFlashLayoutOrTheRegionsCopyEndsTheGlobalRun) {
    static size_t layoutRoom;
    const struct {
        const char* what;
        void (*aim)(const SDMDevice& port);
        bool (*refuses)(size_t size);
    } cases[] = {
        {"the layout", [](const SDMDevice& port) { layoutRoom = harness::LayoutRoom(port); },
         [](size_t n) { return n == layoutRoom; }},
        {"the region's copy", AimAtRegionCopy, RefuseRegionCopy},
    };
    for (const auto& [what, aim, refuses] : cases) {
        SCOPED_TRACE(what);
        const Library library("demo", kTwoGlobalNvramAdapters);
        PutFile("/tmp/f", ChangedDefinition(library.port()));
        // Aiming reads the layout, so it comes before the refusals are installed; otherwise it
        // could be refused itself.
        aim(*library.port());
        const Bytes before = harness::AdapterState();
        const harness::ConsoleCapture console;
        {
            const harness::AllocationFailures refused(refuses);
            EXPECT_EQ(DoGlobalNVRAMUpdateAll("/tmp/f"), 115);
        }
        // An assertion that ends the test, because back() on an empty list is undefined.
        ASSERT_FALSE(console.lines().empty());
        EXPECT_EQ(console.lines().back(), "Unable to allocate memory!");
        // Ports 1 to 3 must not be named, which shows that the walk did not reach them.
        EXPECT_THAT(console.lines(), testing::Each(testing::Not(testing::ContainsRegex("instance [1-3]"))));
        EXPECT_EQ(harness::AdapterState(), before);
    }
}

// The template text differs from the port in frame size, ID search and throttle, but only the last
// two may reach the image.
TEST(OemTemplate, PatchesOnlyItsParametersAndNothingAfterAFailure) {
    const Library library(uint16_t{0x2532});
    std::string text = Replaced(ChangedDefinition(library.port()), "ID search [0-1] = 0", "ID search [0-1] = 1");
    text = Replaced(text, "throttle [0-65535] = 65535", "throttle [0-65535] = 16");
    TCLISetInstallationDir("/tmp/home");
    const std::string path = "/tmp/home/nvramdefs/templates/HCP2532/IBM2532.DAT";
    EXPECT_EQ(LoadHBAParametersFromTemplateFile(library.port(), FindOEMType("hpq")), 86);
    EXPECT_EQ(LoadHBAParametersFromTemplateFile(library.port(), FindOEMType("EMC")), 86);
    // This type is known, so the result is not 86. It is 84 because no template exists under the
    // installation folder yet.
    EXPECT_EQ(LoadHBAParametersFromTemplateFile(library.port(), FindOEMType("ibm")), 84);

    const NvramImage before = library.port()->DeviceCurrentNVRAM;
    // The text is cut off before "Reset delay". A template that lacks a parameter is refused with
    // 13, and the port's image stays as it was.
    PutFile(path, text.substr(0, text.find("Reset delay")));
    EXPECT_EQ(LoadHBAParametersFromTemplateFile(library.port(), kTemplateIbm), 13);
    EXPECT_EQ(library.port()->DeviceCurrentNVRAM, before);

    // The expected image is built by hand. The throttle of 16 is the bytes 16 and 0 at 14, low
    // byte first, and the ID search is bit 2 of byte 45. The frame size stays the old one,
    // although the template says 1024.
    NvramImage expected = before;
    expected[14] = 16;
    expected[15] = 0;
    expected[45] |= 0x04;
    // Sealing comes last, since the checksum at 508 covers the bytes changed above.
    support::SealSum32(expected, 508);
    NvramImage image = before;
    ASSERT_EQ(updateRawNvramTemplateBufferFor4GbHBA(library.port(), PutFile(path, text), "", image, false, true), 0);
    EXPECT_EQ(image, expected);

    harness::FailChannel(Callback::WriteNvram, {.times = 1});
    // One refused write makes the whole run fail, although port 1 is written. The raw bulk update
    // returns 0 in the same situation.
    EXPECT_NE(LoadHBAParametersFromTemplateFileAllHBAs(kTemplateIbm), 0);
    EXPECT_EQ(WordAt(ReadNvram(1), 14), 16U);
}

TEST(NvramOptions, ReachAllPhysicalPortsAndReportAnyFailedStore) {
    const Library library("mixed");
    EXPECT_EQ(ConfigureAdapterDPortSettings(library.port(0), 2, false), 60);
    EXPECT_EQ(ConfigureAdapterSANCongMgmtOption(library.port(5), 1, false), 7);
    ASSERT_EQ(ConfigureAdapterDPortSettings(library.port(0), 1, true), 0);
    // The two bytes are combined with AND, so the bit must be set on both physical ports, 0 and 2.
    EXPECT_EQ(ReadNvram(0)[0x2C] & ReadNvram(2)[0x2C] & 0x80, 0x80);

    // A successful store is reported as 201 here, not 0. Option 0 leaves the top bit of byte 0x196
    // set, not clear.
    ASSERT_EQ(ConfigureAdapterSANCongMgmtOption(library.port(0), 0, true), 201);
    EXPECT_EQ(ReadNvram(2)[0x196] & 0x80, 0x80);

    // A refusal that stays: the device library sends a refused write once more.
    harness::FailChannel(Callback::WriteFlash, {.times = 2});
    // Both refusals are spent on port 5, the first try and its repetition, so port 6 is stored.
    // The result is still 82: a later success does not cover the failure.
    EXPECT_EQ(ConfigureAdapterDPortSettings(library.port(5), 1, true), 82);
    EXPECT_EQ(ReadNvram(6)[0x2C] & 0x80, 0x80);
}

// A serial number that cannot be read ties no ports together: such a port is an adapter of its own, and an
// all-ports change through it leaves every other port's NVRAM and every other adapter's flash as they were.
TEST(NvramOptions, APortWithoutASerialNumberIsAnAdapterOfItsOwn) {
    const Library library("mixed", {{"/adapters/0/serial", ""}, {"/adapters/1/serial", ""}});
    ASSERT_EQ(GetAdapterSerialNo(library.port(0)), "");
    ASSERT_EQ(GetAdapterSerialNo(library.port(3)), "");
    const size_t adapters = harness::DescribedHost().adapters.size();
    std::vector<support::Bytes> flash;
    // The whole flash of each adapter is kept before the change. The comparison below starts at 1,
    // because adapter 0 is the one that is meant to change.
    for (size_t adapter = 0; adapter < adapters; ++adapter) flash.push_back(harness::ReadWholeFlash(adapter));
    const support::Bytes otherPort = ReadNvram(2);

    ASSERT_EQ(ConfigureAdapterDPortSettings(library.port(0), 1, true), 0);
    EXPECT_EQ(ReadNvram(0)[0x2C] & 0x80, 0x80);
    EXPECT_EQ(ReadNvram(2), otherPort);
    for (size_t adapter = 1; adapter < adapters; ++adapter)
        EXPECT_EQ(harness::ReadWholeFlash(adapter), flash[adapter]) << "adapter " << adapter;
}

// Each of the three operations logs under its own name. The all-ports forms pass over the virtual port, which has no
// NVRAM of its own: the display shows the two physical ports of the first adapter.
TEST(NvramOptions, LogUnderTheirOwnNamesAndPassOverVirtualPorts) {
    const Library library("mixed");
    harness::StartLibraryLog();
    const harness::ConsoleCapture console;
    EXPECT_EQ(DisplayAdapterDPortCfgInfo(library.port(0), true), 0);
    EXPECT_EQ(std::ranges::count_if(console.lines(), [](const std::string& line) { return line.starts_with("DPort"); }),
              2);
    EXPECT_EQ(ConfigureAdapterDPortSettings(library.port(0), 1, true), 0);
    EXPECT_EQ(ConfigureAdapterSANCongMgmtOption(library.port(0), 1, true), 201);
    for (const char* line :
         {"DisplayAdapterDPortCfgInfo: HBA 0 all ports=1", "DisplayAdapterDPortCfgInfo: HBA 2 D-Port 0",
          "ConfigureAdapterDPortSettings: HBA 2 stored", "ConfigureAdapterSANCongMgmtOption: HBA 2 stored",
          "ConfigureAdapterDPortSettings: result 0", "ConfigureAdapterSANCongMgmtOption: result 201"}) {
        EXPECT_THAT(harness::LibraryLog(), HasSubstr(line));
    }
    // The space after the number matters: without it the text would also match HBA 10 and above.
    EXPECT_THAT(harness::LibraryLog(), testing::Not(HasSubstr("HBA 1 ")));
}

// A refusal is a step too: it is logged under the operation's name, also when there is no port.
TEST(NvramOptions, LogTheirRefusals) {
    const Library library(uint16_t{0x2532});
    harness::StartLibraryLog();
    EXPECT_EQ(ConfigureAdapterSANCongMgmtOption(library.port(0), 1, false), 7);
    // Without a port these two return 0, just as after a success, so the log line is what tells
    // the two apart.
    EXPECT_EQ(ConfigureAdapterDPortSettings(nullptr, 1, false), 0);
    EXPECT_EQ(DisplayAdapterDPortCfgInfo(nullptr, false), 0);
    for (const char* line :
         {"ConfigureAdapterSANCongMgmtOption: refused, result 7", "ConfigureAdapterDPortSettings: refused, result 0",
          "DisplayAdapterDPortCfgInfo: refused, result 0"}) {
        EXPECT_THAT(harness::LibraryLog(), HasSubstr(line));
    }
    EXPECT_EQ(harness::CallCount(Callback::WriteNvram), 0U);
}

// Like every other message of these operations, the refusal of a chip without the feature names the model as the port
// reports it: a Sun adapter's model gets no "-S" here.
TEST(NvramOptions, TheChipRefusalNamesTheModelAsReported) {
    const Library library(uint16_t{0x2532}, {{"/adapters/0/subsystem_id", "0x0184"},
                                             {"/adapters/0/model", "CVE1"},
                                             {"/adapters/0/versions/firmware", "9.00.00"}});
    harness::ConsoleCapture console;
    const std::string refusal = "Feature is unsupported or disabled with current HBA (Instance 0 - CVE1)!";
    const std::vector<std::function<int()>> operations = {
        [&] { return ConfigureAdapterDPortSettings(library.port(), 1, false); },
        [&] { return DisplayAdapterDPortCfgInfo(library.port(), true); },
        [&] { return ConfigureAdapterSANCongMgmtOption(library.port(), 1, false); },
    };
    for (const auto& operation : operations) {
        // The capture is shared by the three operations, and the whole list of lines is compared
        // below. What an earlier one printed has to go first.
        console.clear();
        EXPECT_EQ(operation(), 7);
        EXPECT_EQ(console.lines(), std::vector{refusal});
    }
}

// The first two setters are followed by the call that stores the values, and the NVRAM is read
// back after it.
TEST(FcfVlan, IsKeptInTheNvramOfConvergedPorts) {
    const Library library("mixed");
    SDMDevice* port = library.port(7);
    ASSERT_EQ(setFCoEVLANID(port, 5000), 0);
    ASSERT_EQ(setVLANIDSelectableEnable(port, 1), 0);
    ASSERT_EQ(setVLANIDSelectableEnable(port, 2), 0);
    ASSERT_EQ(SetFCFPrimaryVLanIdSettings(port), 0);
    // 5000 is 0x1388 and stands low byte first, as 0x88, 0x13. The selectable flag is 1, although
    // the last value given was 2.
    EXPECT_EQ(Slice(ReadNvram(7), 130, 6), (Bytes{1, 0, 0, 0, 0x88, 0x13}));
    EXPECT_TRUE(isVLANIDSelectableEnabled(port));
    EXPECT_EQ(setFCoEVLANID(library.port(0), 1), 8);
    EXPECT_EQ(SetFCFPrimaryVLanIdSettings(library.port(0)), 7);
}

TEST(Manufacturing, ASaveOfARegionMissingFromTheLayoutWritesNoFile) {
    const Library library(uint16_t{0x8031}, {{"/adapters/0/omit_regions", "[172]"}});
    // 172 is 0xAC, the region of the port on function 1 for this kind of NVRAM. The save must find
    // that out before it creates the file.
    EXPECT_EQ(XMFGSaveAdapterNVRAMToFile(library.port(1), "/tmp/out", 1, 3), 36);
    EXPECT_FALSE(harness::Exists("/tmp/out"));
}

TEST(Manufacturing, WritesEachPortsRegionAndKeepsItsIdentity) {
    const Library library(uint16_t{0x8031});
    const Bytes mac{0, 0x0E, 0x1E, 1, 2, 3};
    // The address and names belong to port 1, while the file below comes from port 0. If the
    // update copied the file as it is, the comparisons with port 1's old bytes would fail.
    harness::PatchNvram(1, 64, mac);
    const Bytes names = Slice(ReadNvram(1), 20, 16);
    PutFile("/tmp/f", ChangedDefinition(library.port(0)));

    // No port has this subsystem id, so all are passed over and the result is 0. Together with the
    // two refusals that follow, nothing may have been written.
    ASSERT_EQ(XMFGUpdateNVRAMFromFileToAllHBAs("/tmp/f", 1, 3, 0x1234), 0);
    EXPECT_EQ(XMFGUpdateNVRAMFromFileToAllHBAs("/tmp/f", 1, 9, kAnySubsystem), 8);
    EXPECT_EQ(XMFGUpdateNVRAMFromFileToK4KHBAPort(library.port(), "/tmp/f", 1, 2), 82);
    EXPECT_EQ(harness::CallCount(Callback::WriteFlash), 0U);

    ASSERT_EQ(XMFGUpdateNVRAMFromFileToAllHBAs("/tmp/f", 1, 3, kAnySubsystem), 0);
    const Bytes region = harness::ReadRegion(0, 0xAC);
    EXPECT_EQ(WordAt(region, kFrameSizeOffset), 1024U);
    EXPECT_EQ(Slice(region, 20, 16), names);
    EXPECT_EQ(Slice(region, 64, 6), mac);
    EXPECT_EQ(support::Sum32(region), 0U);

    ASSERT_EQ(XMFGSaveAdapterNVRAMToFile(library.port(1), "/tmp/out", 1, 3), 0);
    EXPECT_THAT(harness::FileContent("/tmp/out"), HasSubstr("Frame size [0-65535] = 1024\r\n"));
    // The two failures are told apart: a file that cannot be created gives 1, a region that cannot
    // be read gives 36.
    EXPECT_EQ(XMFGSaveAdapterNVRAMToFile(library.port(1), "/no/folder/out", 1, 3), 1);
    harness::FailChannel(Callback::ReadFlash);
    EXPECT_EQ(XMFGSaveAdapterNVRAMToFile(library.port(1), "/tmp/out", 1, 3), 36);
}

}  // namespace
}  // namespace mgapi
