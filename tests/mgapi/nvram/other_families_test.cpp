// The NVRAM paths that only some adapters take, and what the older front end prints of them.
#include <pugixml.hpp>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "formats/flash_layout.hpp"
#include "mgapi/common/src/cli/option_state.hpp"
#include "mgapi/common/src/cli/user_parameters.hpp"
#include "mgapi/common/src/nvram/boot_requests.hpp"
#include "mgapi/common/src/nvram/bulk_update.hpp"
#include "mgapi/common/src/nvram/defaults.hpp"
#include "mgapi/common/src/nvram/hba_parameters.hpp"
#include "mgapi/common/src/nvram/manufacturing.hpp"
#include "mgapi/common/src/nvram/options.hpp"
#include "mgapi/common/src/nvram/parameter_update.hpp"
#include "support/checksum.hpp"
#include "support/text.hpp"
#include "tests/mgapi/nvram/fixture.hpp"

namespace mgapi {
namespace {

using harness::PutFile;

/// Expects a line of the library log to start with `start`, after the type that begins every line.
void ExpectLogLine(const std::string& start) {
    // The log is held in a local variable because the lines walked below are views into its text.
    const std::string log = harness::LibraryLog();
    for (const std::string_view line : support::Tokens(log, "\n")) {
        // The first ": " ends the type, so the comparison starts two characters after it. The
        // expected text has a colon of its own behind the operation's name, which is why the first
        // one is searched for and not the last. The end of the line is not compared: "result 8"
        // would also accept "result 82", so results are checked separately.
        const size_t type = line.find(": ");
        if (type != std::string_view::npos && line.substr(type + 2).starts_with(start)) return;
    }
    ADD_FAILURE() << "no line starts with \"" << start << "\" in\n" << log;
}

/// An operation, its result and the starts of lines that it adds to the log.
struct LoggedCall {
    // Names the case in a failure's trace.
    const char* what;
    // Takes the library as changeable, since some cases edit a port's image first. A case can also
    // make checks of its own here, for lines whose text is known only at run time.
    std::function<int(Library&)> run;
    int result;
    // Looked for one by one in the whole log, so their order in the table says nothing about their
    // order in the log.
    std::vector<std::string> lines;
};

/// Runs each call on a "mixed" host of its own, with the settings and after `prepare`, so that no call depends on
/// what an earlier one changed, and with the log started just before it.
void ExpectEachLogs(
    std::span<const LoggedCall> calls, const std::vector<harness::Setting>& settings = {},
    const std::function<void(Library&)>& prepare = [](Library&) {}) {
    // The order in the loop matters: the host is created, then prepared, and only then is the log
    // started, so that what the preparation does cannot satisfy an expected line.
    for (const auto& [what, run, result, lines] : calls) {
        SCOPED_TRACE(what);
        Library library("mixed", settings);
        prepare(library);
        harness::StartLibraryLog();
        EXPECT_EQ(run(library), result);
        for (const std::string& line : lines) ExpectLogLine(line);
    }
}

// The NVRAM holds no address at first, so the update has to fill in the board's. The region
// depends on the chip: 0x15 for 0x8021 and 0xAA for the other two, for the port on function 0.
TEST(Manufacturing, GivesAnFcoePortWithoutAnAddressThatOfItsBoard) {
    const struct {
        uint16_t chip;
        uint32_t type;
        uint16_t region;
    } cases[] = {{0x8021, 2, 0x15}, {0x8031, 3, 0xAA}, {0x8044, 6, 0xAA}};
    for (const auto& [chip, type, region] : cases) {
        SCOPED_TRACE(chip);
        const Library library(chip);
        PutFile("/tmp/f", ChangedDefinition(library.port()));
        ASSERT_EQ(XMFGUpdateNVRAMFromFileToHBAPort(library.port(), "/tmp/f", 1, type), 0);
        const Bytes image = harness::ReadRegion(0, region);
        EXPECT_EQ(WordAt(image, kFrameSizeOffset), 1024U);
        EXPECT_EQ(Slice(image, 64, 6), (Bytes{0x00, 0x0E, 0x1E, 0, 0, 7}));
        // The address is added to what the file says, so a sum of zero shows that the checksum was
        // made after that step.
        EXPECT_EQ(support::Sum32(image), 0U);
    }
}

// Each step of the manufacturing updates leaves a line in the log under the name of the operation that took it: the
// region chosen by the port's family, NVRAM type and function, and the ENode MAC address before and after.
TEST(Manufacturing, EveryStepLogsUnderItsOperation) {
    // Ports 7 and 8 are a Tundra adapter's, 9 and 10 a K4K adapter's and 11 and 12 a Steppe adapter's, on PCI functions
    // 0 and 1; port 1 is virtual and port 3 a Fibre Channel adapter's.
    const auto prepare = [](Library& library) {
        // Two files, because the definition is taken from a port of the kind that it is meant for:
        // port 7 for the converged families and port 3 for Fibre Channel.
        PutFile("/tmp/f", ChangedDefinition(library.port(7)));
        PutFile("/tmp/fc", ChangedDefinition(library.port(3)));
        // Six zero bytes over the address in port 7's region, so that the update has one to fill
        // in and logs zeros as the old value. The round brackets make it a count; in braces it
        // would be a single byte of value 6.
        harness::WriteRegion(3, 0xAA, Bytes(6), 64);
    };
    // Writes an address as the log does, in upper case with two digits for each byte, as in
    // 00:0E:1E:01:02:03.
    const auto macText = [](const Bytes& mac) {
        return support::Format("%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    };
    const std::string tundra = "XMFGUpdateNVRAMFromFileToTundraHBAPort: ";
    const std::string k4k = "XMFGUpdateNVRAMFromFileToK4KHBAPort: ";
    const std::string steppe = "XMFGUpdateNVRAMFromFileToSteppeHBAPort: ";
    const std::string port = "XMFGUpdateNVRAMFromFileToHBAPort: ";
    const std::string fc = "XMFGUpdateNVRAMFromFileToFCHBAPort: ";
    const std::string all = "XMFGUpdateNVRAMFromFileToAllHBAs: ";
    const LoggedCall cases[] = {
        {"no port",
         [](Library&) { return XMFGUpdateNVRAMFromFileToHBAPort(nullptr, "/tmp/f", 1, 3); },
         8,
         {port + "no HBA", port + "result 8"}},
        {"virtual port",
         [](Library& library) { return XMFGUpdateNVRAMFromFileToHBAPort(library.port(1), "/tmp/f", 1, 3); },
         8,
         {port + "HBA 1 is a virtual port", port + "result 8"}},
        {"FCoE NVRAM of a Tundra port",
         [&](Library& library) {
             // The status is kept and returned at the end, because the model and the new address
             // have to be read from this host while it exists, after the update has run.
             const int status = XMFGUpdateNVRAMFromFileToHBAPort(library.port(7), "/tmp/f", 1, 3);
             ExpectLogLine(tundra + "HBA 7 - " + library.port(7)->model() + ", serial number CFD3004M00004");
             // The address logged after the change is the board's, which the region now holds.
             const Bytes mac = Slice(harness::ReadRegion(3, 0xAA), 64, 6);
             // Without this check a region whose address was still zero would pass, since the
             // expected line is built from what the region holds.
             EXPECT_NE(mac, Bytes(6));
             ExpectLogLine(tundra + "HBA 7 ENode MAC address 00:00:00:00:00:00, now " + macText(mac));
             return status;
         },
         0,
         {port + "HBA 7 type 3 goes to XMFGUpdateNVRAMFromFileToTundraHBAPort",
          tundra + "HBA 7 NVRAM type 1, region 0xaa", tundra + "HBA 7 region 0xaa read, ",
          tundra + "HBA 7 XMFGUpdateNvramBuffer returns 0", tundra + "HBA 7 XMFGPreserveNvramData returns 0",
          tundra + "HBA 7 check word 0x", tundra + "HBA 7 region 0xaa written", tundra + "result 0",
          port + "result 0"}},
        {"FC NVRAM of a Tundra port",
         [&](Library& library) {
             // An FC NVRAM holds no address, even one that the region held.
             harness::WriteRegion(3, 0x17, Bytes{0x00, 0x0E, 0x1E, 0x01, 0x02, 0x03}, 64);
             // Here the updater of the family is called directly, with NVRAM type 0 on function 1,
             // which leads to region 0x17 in place of the 0xAC of type 1.
             const int status = XMFGUpdateNVRAMFromFileToTundraHBAPort(library.port(8), "/tmp/f", 0, 3);
             ExpectLogLine(tundra + "HBA 8 ENode MAC address 00:0E:1E:01:02:03, now 00:00:00:00:00:00");
             // The address planted above is cleared, so this kind of NVRAM does not go through the
             // step that keeps an old address.
             EXPECT_EQ(Slice(harness::ReadRegion(3, 0x17), 64, 6), Bytes(6));
             return status;
         },
         0,
         {tundra + "HBA 8 NVRAM type 0, region 0x17", tundra + "HBA 8 region 0x17 written", tundra + "result 0"}},
        {"FC NVRAM of a K4K port",
         [](Library& library) { return XMFGUpdateNVRAMFromFileToK4KHBAPort(library.port(9), "/tmp/f", 0, 2); },
         0,
         {k4k + "HBA 9 NVRAM type 0, region 0x17", k4k + "HBA 9 region 0x17 written", k4k + "result 0"}},
        {"FCoE NVRAM of a Steppe port",
         [](Library& library) { return XMFGUpdateNVRAMFromFileToSteppeHBAPort(library.port(12), "/tmp/f", 1, 6); },
         0,
         {steppe + "HBA 12 NVRAM type 1, region 0xac", steppe + "HBA 12 region 0xac written", steppe + "result 0"}},
        {"a port asked for by another family's updater",
         [](Library& library) { return XMFGUpdateNVRAMFromFileToK4KHBAPort(library.port(7), "/tmp/f", 1, 3); },
         82,
         {k4k + "HBA 7 type 3 is another family's", k4k + "result 82"}},
        {"a port of another family",
         [](Library& library) { return XMFGUpdateNVRAMFromFileToK4KHBAPort(library.port(7), "/tmp/f", 1, 2); },
         82,
         {k4k + "HBA 7 is not a port of type 2", k4k + "result 82"}},
        {"Fibre Channel port",
         [](Library& library) { return XMFGUpdateNVRAMFromFileToHBAPort(library.port(3), "/tmp/fc", 0, 5); },
         0,
         {port + "HBA 3 type 5 goes to XMFGUpdateNVRAMFromFileToFCHBAPort",
          fc + "HBA 3 UpdateAdapterNVRAMFromFile returns 0", fc + "result 0", port + "result 0"}},
        {"Fibre Channel port asked for its FCoE NVRAM",
         [](Library& library) { return XMFGUpdateNVRAMFromFileToFCHBAPort(library.port(3), "/tmp/fc", 1, 5); },
         8,
         {fc + "HBA 3 has no NVRAM of type 1", fc + "result 8"}},
        {"unknown type",
         [](Library& library) { return XMFGUpdateNVRAMFromFileToHBAPort(library.port(3), "/tmp/fc", 0, 4); },
         8,
         {fc + "HBA 3 is not a port of type 4", fc + "result 8", port + "result 8"}},
        {"Tundra ports of another subsystem",
         [](Library&) { return XMFGUpdateNVRAMFromFileToAllHBAs("/tmp/f", 1, 3, 0x1234); },
         0,
         {all + "type 3 goes to XMFGUpdateNVRAMFromFileToAllTundraHBAs",
          "XMFGUpdateNVRAMFromFileToAllTundraHBAs: Skipping HBA instance 0, not of the family",
          "XMFGUpdateNVRAMFromFileToAllTundraHBAs: Skipping HBA instance 1, a virtual port",
          "XMFGUpdateNVRAMFromFileToAllTundraHBAs: Skipping HBA instance 7, subsystem id 0x",
          "XMFGUpdateNVRAMFromFileToAllTundraHBAs: 0 failed, result 0", all + "result 0"}},
        {"every K4K port",
         [](Library&) { return XMFGUpdateNVRAMFromFileToAllHBAs("/tmp/f", 1, 2, kAnySubsystem); },
         0,
         {all + "type 2 goes to XMFGUpdateNVRAMFromFileToAllK4KHBAs", k4k + "HBA 9 NVRAM type 1, region 0x15",
          k4k + "HBA 10 NVRAM type 1, region 0x17", "XMFGUpdateNVRAMFromFileToAllK4KHBAs: HBA 9 returns 0",
          "XMFGUpdateNVRAMFromFileToAllK4KHBAs: HBA 10 returns 0",
          "XMFGUpdateNVRAMFromFileToAllK4KHBAs: 0 failed, result 0", all + "result 0"}},
        {"the oldest type",
         [](Library&) { return XMFGUpdateNVRAMFromFileToAllHBAs("/tmp/f", 1, 1, kAnySubsystem); },
         0,
         {all + "type 1 has nothing to update", all + "result 0"}},
        {"64 Gb type",
         [](Library&) { return XMFGUpdateNVRAMFromFileToAllHBAs("/tmp/f", 1, 9, kAnySubsystem); },
         8,
         {all + "type 9 is unsupported", all + "result 8"}},
        {"no file",
         [](Library&) { return XMFGUpdateNVRAMFromFileToAllHBAs("/tmp/none", 1, 3, kAnySubsystem); },
         1,
         {all + "file /tmp/none unusable (1)", all + "result 1"}},
        {"no file for a family loop",
         [](Library&) { return XMFGUpdateNVRAMFromFileToAllSteppeHBAs("/tmp/none", 1, 6, kAnySubsystem); },
         1,
         {"XMFGUpdateNVRAMFromFileToAllSteppeHBAs: file /tmp/none unusable (1)",
          "XMFGUpdateNVRAMFromFileToAllSteppeHBAs: result 1"}},
        {"unreadable region",
         [](Library& library) {
             // It stops the update before anything is written.
             harness::FailChannel(Callback::ReadFlash);
             // The read fault is set inside the case, after the preparation, which itself reads
             // NVRAM to make the files.
             const int status = XMFGUpdateNVRAMFromFileToTundraHBAPort(library.port(7), "/tmp/f", 1, 3);
             EXPECT_EQ(harness::CallCount(Callback::WriteFlash), 0U);
             return status;
         },
         82,
         {tundra + "HBA 7 region 0xaa unreadable"}},
    };
    // The changed device id turns adapter 5 into one of chip 0x8044, which the cases for ports 11
    // and 12 rely on.
    ExpectEachLogs(cases, {{"/adapters/5/device_id", "0x8044"}}, prepare);
}

// The file decides the frame size, but byte 200 has to stay as the port had it. The byte is
// changed after the file was made, so the file cannot be where the 0x5A comes from.
TEST(NvramFile, A4GbPortKeepsItsFirmwareSettings) {
    Library library(uint16_t{0x2432});
    PutFile("/tmp/f", ChangedDefinition(library.port()));
    harness::PatchNvram(0, 200, Bytes{0x5A});
    // The patch goes into the NVRAM behind the library's back, so the library has to read its
    // ports again before the update.
    library.refresh();
    ASSERT_EQ(UpdateAdapterNVRAMFromFile(library.port(), "/tmp/f"), 0);
    EXPECT_EQ(WordAt(ReadNvram(0), kFrameSizeOffset), 1024U);
    EXPECT_EQ(ReadNvram(0)[200], 0x5A);
}

// An ordinary setting is refused with 65 and a restore of defaults with 121, while the selectable
// boot option is stored.
TEST(UserSettings, AStrandletAdapterTakesOnlyBootSettings) {
    const Library library(uint16_t{0x5432});
    AddUserNVRAMConfig("ResetDelay", 9);
    EXPECT_EQ(SetAdapterNVRAM(library.port(), CURRENT_MODE), 65);
    EXPECT_EQ(RestoreDefaultNVRAM(library.port()), 121);
    AddUserNVRAMConfig("EnableSelectableBoot", 1);
    ASSERT_EQ(SetSelectableBootOption(library.port()), 0);
    EXPECT_EQ(ReadNvram(0)[0x100] & 0x08, 0x08);
    // The reset delay of 9 was given above and is still in the settings table. The byte stays 5,
    // so storing the boot option does not carry the refused setting along.
    EXPECT_EQ(ReadNvram(0)[0x148], 5);
}

// The flash is changed before the library opens it: the layout is read, the size of region 0x191
// set to 0, and the layout written back. The row has to exist, as the search result is used
// without a check.
TEST(NvramDefaults, ARegionListedWithoutASizeFails) {
    harness::CreateHost("single");
    auto rows = formats::ParseFlashLayout(harness::ReadRegion(0, 0x1C)).rows;
    std::ranges::find(rows, 0x191U, &formats::FlashRegion::region)->size = 0;
    harness::WriteRegion(0, 0x1C, formats::BuildFlashLayout(rows));
    // Opens the host created above in place of making a new one, which would not have the changed
    // layout.
    const Library library(harness::ExistingHost{});
    EXPECT_EQ(RestoreDefaultNVRAM(library.port(0)), 63);
    EXPECT_EQ(RestoreNVRAMDefaultFromFlash(library.port(0)), 63);
    // The failure has to come before the first write, so neither attempt may have touched the
    // flash.
    EXPECT_EQ(harness::CallCount(Callback::WriteFlash), 0U);
    EXPECT_EQ(RestoreNVRAMDefaultAllHBAs(), 63) << "although the last port is restored";
}

// Each step of the restores and of their checks leaves a line in the log, which starts with the name of the operation
// that took it.
TEST(NvramDefaults, EveryStepLogsUnderItsOperation) {
    // Port 0 keeps its defaults in a region of its own, port 1 is virtual, port 3 is an 8 Gb port and port 13 a 32 Gb
    // one; the 8 Gb adapter is the second.
    const auto minLinkSpeed = [](const SDMDevice* port) {
        // Starts at 1, a value that none of the cases expects, so a call that left it alone would
        // be noticed. With a port the result is byte 56 of its image, without one it is 0.
        uint32_t speed = 1;
        const int status = GetAdapterNvramMinLinkSpeed(port, speed);
        EXPECT_EQ(speed, port ? port->DeviceCurrentNVRAM[56] : 0U);
        return status;
    };
    const LoggedCall cases[] = {
        {"no port",
         [](Library&) { return RestoreDefaultNVRAM(nullptr); },
         8,
         {"RestoreDefaultNVRAM: no HBA", "RestoreDefaultNVRAM: result 8"}},
        {"virtual port",
         [](Library& library) { return RestoreDefaultNVRAM(library.port(1)); },
         286,
         {"RestoreDefaultNVRAM: HBA 1 is a virtual port", "RestoreDefaultNVRAM: result 286"}},
        {"BIOS image",
         [](Library& library) { return RestoreDefaultNVRAM(library.port(3)); },
         0,
         {"RestoreNVRAMDefault: HBA 3 - ", "RestoreNVRAMDefault: HBA 3 reads region 0x7 into ",
          "RestoreNVRAMDefault: defaults at byte ", "RestoreNVRAMDefault: Default SSVID=0x",
          "RestoreNVRAMDefault: HBA 3 updateNVRam returns 0",
          "RestoreDefaultNVRAM: HBA 3 RestoreNVRAMDefault returns 0, reboot 0", "RestoreDefaultNVRAM: result 0"}},
        {"defaults of another board",
         [](Library& library) {
             // One flipped bit in the subsystem id word of the port's image is enough: the ids no
             // longer agree with those in the BIOS image, and the restore ends with 10.
             library.port(3)->DeviceCurrentNVRAM[504] ^= 0x01;
             return RestoreNVRAMDefault(library.port(3));
         },
         10,
         {"RestoreNVRAMDefault: the BIOS image holds the defaults of another board"}},
        {"defaults cut off by the BIOS image's end",
         [](Library& library) {
             const Bytes bios = harness::ReadRegion(1, 0x07);
             // Spoils the first letter of the marker that is already in the BIOS image, so that
             // the search can end only at the one written next.
             harness::WriteRegion(1, 0x07, Bytes{0}, support::ByteView(bios).chars().find("MEHCP "));
             // The new marker stands 100 bytes before the end of the region, too close for the
             // defaults to fit behind it. The restore has to notice this before it reads past the
             // end.
             harness::WriteRegion(1, 0x07, Bytes{'M', 'E', 'H', 'C', 'P', ' '}, bios.size() - 100);
             const int status = RestoreNVRAMDefault(library.port(3));
             // Checked within the case, because the table compares just the result and the log,
             // and neither would show a write.
             EXPECT_EQ(harness::CallCount(Callback::WriteNvram), 0U);
             return status;
         },
         10,
         {"RestoreNVRAMDefault: the defaults at byte "}},
        {"own region",
         [](Library& library) { return RestoreNVRAMDefault(library.port(0)); },
         0,
         {"RestoreNVRAMDefault: HBA 0 keeps its defaults in a region of its own",
          "RestoreNVRAMDefaultFromFlash: HBA 0 region 0x191, boot from SAN 0",
          "RestoreNVRAMDefaultFromFlash: region 0x191 read, ", "ValidateNvramData: Current SSVID=0x",
          "ValidateNvramData: Default SSVID0=0x", "RestoreNVRAMDefaultFromFlash: HBA 0 defaults stored, activated 1"}},
        {"no region",
         [](Library& library) { return RestoreNVRAMDefaultFromFlash(library.port(3)); },
         121,
         {"RestoreNVRAMDefaultFromFlash: HBA 3 has no region of defaults"}},
        {"probe",
         [](Library& library) { return IsNvramRestoreDefaultFromFlashSupport(library.port(2)); },
         0,
         {"IsNvramRestoreDefaultFromFlashSupport: HBA 2 region 0x193 size ", "ValidateNvramData: Default SSVID0=0x",
          "IsNvramRestoreDefaultFromFlashSupport: HBA 2 result 0"}},
        {"probe of a BIOS image",
         [](Library& library) { return IsNvramRestoreDefaultFromFlashSupport(library.port(3)); },
         0,
         {"IsNvramRestoreDefaultFromFlashSupport: HBA 3 restores from its BIOS image"}},
        {"probe without a port",
         [](Library&) { return IsNvramRestoreDefaultFromFlashSupport(nullptr); },
         8,
         {"IsNvramRestoreDefaultFromFlashSupport: no HBA"}},
        {"zeros",
         [](Library& library) { return ValidateNvramData(library.port(0), Bytes(512)); },
         35,
         {"ValidateNvramData: Current SSVID=0x", "ValidateNvramData: invalid image of 512 bytes"}},
        {"all ports",
         [](Library&) { return RestoreNVRAMDefaultAllHBAs(); },
         0,
         {"RestoreNVRAMDefaultAllHBAs: HBA 0 RestoreNVRAMDefault returns 0",
          "RestoreNVRAMDefaultAllHBAs: HBA 1 ignored, a virtual port",
          "RestoreNVRAMDefaultAllHBAs: HBA 3 RestoreNVRAMDefault returns 0",
          "RestoreNVRAMDefaultAllHBAs: 0 failed, result 0"}},
        {"minimum link speed of a 32 Gb port",
         [&](Library& library) {
             // 0x16 is 22, the decimal number that the log line shows.
             library.port(13)->DeviceCurrentNVRAM[56] = 0x16;
             return minLinkSpeed(library.port(13));
         },
         0,
         {"GetAdapterNvramMinLinkSpeed: HBA 13 minimum link speed 22"}},
        {"minimum link speed of another port",
         [&](Library& library) {
             // A zero is a valid answer: the status is still 0, unlike the -1 for a missing port.
             library.port(3)->DeviceCurrentNVRAM[56] = 0;
             return minLinkSpeed(library.port(3));
         },
         0,
         {"GetAdapterNvramMinLinkSpeed: HBA 3 minimum link speed 0"}},
        {"minimum link speed without a port",
         [&](Library&) { return minLinkSpeed(nullptr); },
         -1,
         {"GetAdapterNvramMinLinkSpeed: no HBA"}},
        {"fixed data rate",
         [](Library& library) {
             // The same value of 22 as above makes the rate count as fixed. In the next case the
             // speed is 0 and the answer is no.
             library.port(13)->DeviceCurrentNVRAM[56] = 0x16;
             return static_cast<int>(IsFixedDataRate(library.port(13)));
         },
         1,
         {"GetAdapterNvramMinLinkSpeed: HBA 13 minimum link speed 22",
          "IsFixedDataRate: GetAdapterNvramMinLinkSpeed returns 0, speed 22"}},
        {"fixed data rate without a port",
         [](Library&) { return static_cast<int>(IsFixedDataRate(nullptr)); },
         0,
         {"GetAdapterNvramMinLinkSpeed: no HBA", "IsFixedDataRate: GetAdapterNvramMinLinkSpeed returns -1, speed 0"}},
    };
    ExpectEachLogs(cases);
    // Both pairs of subsystem ids are those of the image that is checked, not of the port's own NVRAM. The two pairs
    // are read from the same bytes of a 512-byte image.
    const Library library("mixed");
    harness::StartLibraryLog();
    Bytes image = ReadNvram(0);
    // Changes one bit of the ids so that they differ from those of port 0. If the function took
    // them from the port, the text expected below would not be found.
    image[504] ^= 0x01;
    // The image has to be sealed again after the change, or its checksum would no longer fit and
    // the check could fail for that reason.
    support::SealSum32(image, 508);
    const unsigned vendor = WordAt(image, 504);
    const unsigned device = WordAt(image, 506);
    // The length of the log before the call. Only what is added after it is searched, so an
    // earlier line cannot satisfy the check.
    const size_t before = harness::LibraryLog().size();
    ASSERT_EQ(ValidateNvramData(library.port(0), image), 0);
    EXPECT_THAT(harness::LibraryLog().substr(before),
                HasSubstr(support::Format("Default SSVID0=0x%04x SSDID0=0x%04x SSVID=0x%04x SSDID=0x%04x", vendor,
                                          device, vendor, device)));
}

// The settings are read from a copy of the port's image, changed and saved through the same copy.
// The comparison at the end is over the whole NVRAM, so a byte changed by mistake fails it as
// well.
TEST(NvramSettings, TravelThroughACallersImage) {
    const Library library("single");
    NvramImage image = library.port()->DeviceCurrentNVRAM;
    HBAParameters parameters{};
    ASSERT_EQ(GetAdapterNVRAMSettings(library.port(), image, parameters), 0);
    Bytes expected = ReadNvram(0);
    // Sets the reset delay in the parameters and in the expected bytes at once, so the two cannot
    // drift apart.
    parameters.LoopResetDelay = expected[0x148] = 9;
    parameters.PreferFCP = 1;  // later than this routine, so not written
    ASSERT_EQ(SaveAdapterNVRAMSettings(library.port(), image, parameters, BootSettings::FromPort), 0);
    // The saved image carries a new checksum, so the expected one has to be sealed after its byte
    // was changed.
    support::SealSum32(expected, 508);
    EXPECT_EQ(ReadNvram(0), expected);
}

// The summary depends on one byte: the low bits hold what is configured and the high bits what is
// running. 0x01 is configured but not running and asks for a reboot, 0x10 is running alone and
// counts as success.
TEST(GlobalNvram, TheEdcSettingIsSummarised) {
    const Library library(uint16_t{0x2532}, {{"/adapters/0/subsystem_id", "0x0176"}});
    // Asked before the region holds anything of the test's own, so the run over all ports ends
    // with 442.
    EXPECT_EQ(DisplayAllAdapterEDCSettings(), 442);
    const struct {
        uint8_t flags;
        int status;
        const char* summary;
    } cases[] = {{0x00, 446, "Undefined state."},
                 {0x01, 445, "A reboot may be needed!"},
                 {0x10, 0, "Corvan or Cisco IO Module is running."},
                 {0x30, 444, "Invalid status"},
                 {0x11, 446, "Invalid configuration."}};
    for (const auto& [flags, status, summary] : cases) {
        // Four letters that mark the block, four zero bytes, and then the flags at byte 8. Each
        // case overwrites the same nine bytes, so none depends on the one before.
        harness::WriteRegion(0, 0x18, Bytes{'H', 'C', 'P', ' ', 0, 0, 0, 0, flags});
        const harness::ConsoleCapture console;
        EXPECT_EQ(DisplayAdapterEDCSettings(library.port(), true, true), status);
        // The summary is the last line printed, whatever details come before it.
        EXPECT_THAT(console.lines().back(), HasSubstr(summary));
    }
}

TEST(GlobalNvram, EachEdcOperationLogsUnderItsOwnName) {
    const Library library(uint16_t{0x2532}, {{"/adapters/0/subsystem_id", "0x0176"}});
    // Flags of 0x10 give configured 0 and running 1, the two numbers in the expected log lines.
    harness::WriteRegion(0, 0x18, Bytes{'H', 'C', 'P', ' ', 0, 0, 0, 0, 0x10});
    harness::StartLibraryLog();
    const harness::ConsoleCapture console;
    EXPECT_EQ(DisplayAllAdapterEDCSettings(), 0);
    sEDCSettings settings{};
    // The switch is global and decides which form the display takes. It is put back to 0 below, or
    // whatever runs afterwards would print XML too.
    bXmlOutPut = 1;
    EXPECT_EQ(DisplayAdapterEDCSettings(library.port(), true, true), 0);
    EXPECT_EQ(XML_DisplayEDCSettings(nullptr, settings, true, true), 9);
    bXmlOutPut = 0;
    // A missing place for the settings is refused with 8, and that refusal is what the line
    // "result 8" stands for.
    EXPECT_EQ(GetAdapterEDCSettings(library.port(1), nullptr), 8);
    for (const char* line : {"GetAdapterEDCSettings: HBA 0 status byte 0x10", "GetAdapterEDCSettings: result 8",
                             "DisplayAdapterEDCSettings: HBA 0 configured 0x0 running 0x1 status 0",
                             "XML_DisplayEDCSettings: HBA 0 configured 0x0 running 0x1 status 0",
                             "XML_DisplayEDCSettings: no HBA", "DisplayAllAdapterEDCSettings: 2 of 2 ports queried"}) {
        EXPECT_THAT(harness::LibraryLog(), HasSubstr(line));
    }
}

// Runs of different kinds, good and failing, must each print one well-formed document, although
// they report on many ports.
TEST(NvramReports, EachRunOverAllPortsIsOneXmlDocument) {
    const Library library("mixed");
    // The name contains an ampersand, which XML does not allow as plain text. A report that did
    // not escape it could not be read back faithfully.
    const std::string file = PutFile("/tmp/a&b.dat", ChangedDefinition(library.port(3)));
    std::string name = "all.dat";
    // Gives the run over all settings something to store.
    AddUserNVRAMConfig("ResetDelay", 9);
    bXmlOutPut = 1;
    const std::function<int()> runs[] = {
        [&] { return SaveAllHBAsNVRAMToFile(name); },
        [&] { return DoRawNVRAMUpdateAll(file); },
        [&] { return DoRawNVRAMUpdateAll(file + "x"); },
        [&] { return DoGlobalNVRAMUpdateAll(file); },
        [] { return SetAllAdapterNVRAM(CURRENT_MODE); },
        RestoreNVRAMDefaultAllHBAs,
        DisplayAllAdapterEDCSettings,
    };
    for (const auto& run : runs) {
        const harness::ConsoleCapture console;
        // The result is ignored on purpose: some of the runs are meant to fail, such as the one
        // with a file that does not exist, and still owe a complete document.
        run();
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(console.text().c_str())) << console.text();
        // The parser accepts several elements at the top level, so loading alone does not prove a
        // single document. Counting the root elements catches a report that starts anew for each
        // port.
        EXPECT_EQ(document.select_nodes("/*").size(), 1U) << console.text();
        // A document without a status would be well-formed and still tell the reader nothing about
        // the outcome.
        EXPECT_FALSE(document.select_nodes("//Status").empty()) << console.text();
    }
}

}  // namespace
}  // namespace mgapi
