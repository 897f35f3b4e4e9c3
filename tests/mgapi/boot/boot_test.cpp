/*
 * Checks how boot-from-SAN settings are read from an adapter's NVRAM, changed, classified and
 * shown. Tests on a simulated library reach a port's settings as raw bytes at fixed offsets or as
 * HBAParameters, so that a change made one way can be checked the other way. Requests go through
 * the global g_SDMBootDeviceList and are compared with the slots in force; counting the write
 * callbacks shows whether flash was touched. The global g_bIsIA64Host selects the EFI or the
 * BIOS/UEFI rules, so it is set before the settings are read or written.
 */
#include <gmock/gmock.h>

#include "mgapi/common/src/cli/option_state.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/nvram/boot_devices.hpp"
#include "mgapi/common/src/nvram/boot_requests.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/mgapi/devices.hpp"

namespace mgapi {
namespace {

using namespace harness;
using support::Bytes;
using support::Wwn;
using testing::HasSubstr;

const Wwn kDisks = Wwn::fromNumber(0x5002C05B00001001);
const Wwn kVault = Wwn::fromNumber(0x5002C05B00002001);
const Wwn kNvme = Wwn::fromNumber(0x5002C05B00003001);

HBAParameters Settings(SDMDevice* port) {
    HBAParameters parameters{};
    EXPECT_EQ(GetBootDeviceInfo(port, parameters, CURRENT_MODE), 0);
    return parameters;
}

// OpMode 1 sets such a request apart from a default one: for kDisks already in force at LUN 0,
// SearchBootDeviceEntryList answers 1 with it and 3 without.
sBootDevice Request(uint32_t slot, const Wwn& target, uint32_t lun) {
    return {.PortWWN = target, .LunID = lun, .Entry = slot, .OpMode = 1};
}

TEST(BootFromSan, FollowsTheStoredSettingsOfBothPorts) {
    constexpr uint8_t kBiosOff = 0x02, kSelectable = 0x08;
    // One byte set in a boot name is enough, even with no target present: 0x11B is the last of the
    // eight bytes from 0x114. The BIOS-off bit outweighs it. The selectable bit alone counts only
    // with target 0 present, not with no target or with target 2.
    const struct {
        uint8_t options;
        size_t setByte;  // none when 0
        const char* targets;
        bool boots;
    } cases[] = {
        {0, 0, "[0]", false},           {0, 0x11B, "[]", true},
        {0, 0x138, "[]", true},         {kBiosOff, 0x11B, "[0]", false},
        {kSelectable, 0, "[0]", true},  {kSelectable, 0, "[]", false},
        {kSelectable, 0, "[2]", false}, {0, 0x144, "[0]", true},
        {0, 0x19C, "[0]", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        const Library library("single", {{"/adapters/0/ports/0/targets", c.targets}});
        PatchNvram(0, 0x100, Bytes{c.options});
        if (c.setByte != 0) PatchNvram(0, c.setByte, Bytes{1});
        EXPECT_EQ(GetFCBootConfigInfo(library.port(0)), c.boots);
        EXPECT_FALSE(GetFCBootConfigInfo(library.port(1)));
        // Asked of port 1, whose own settings do not boot, the answer still follows what was
        // patched for port 0.
        EXPECT_EQ(IsConfigureToBootFromSAN(library.port(1)), c.boots);
    }
    const Library converged(0x8031);
    EXPECT_TRUE(IsConfigureToBootFromSAN(converged.port()));
}

TEST(BootSettings, ALunThatDoesNotFitChangesNothing) {
    const Library library("single");
    HBAParameters parameters = Settings(library.port());
    const NvramImage cached = library.port()->DeviceCurrentNVRAM;
    // A valid change goes along with the bad LUN: were the settings applied one by one, it would
    // show in the cached image.
    parameters.EnableSelectableBoot = 1;
    // These lie just past either end of the range from 0 to 255; the next test stores 255.
    for (const int lun : {256, -1}) {
        parameters.Alt3BootLunNumber = lun;
        EXPECT_EQ(SetBootDeviceInfo(library.port(), parameters), 118);
    }
    EXPECT_EQ(library.port()->DeviceCurrentNVRAM, cached);
    EXPECT_EQ(CallCount(Callback::WriteFlash), 0U);
}

TEST(BootSettings, EachKindOfHostWritesOnlyItsOwnOptions) {
    for (const bool efi : {false, true}) {
        const Library library("single");
        g_bIsIA64Host = efi;
        HBAParameters parameters = Settings(library.port());
        SetBootName(parameters.BootPortName, kDisks);
        parameters.EnableSelectableBoot = parameters.EnableSelectiveLUN = parameters.ForceWorldLogin = 1;
        parameters.Alt1BootLunNumber = 255;
        ASSERT_EQ(SetBootDeviceInfo(library.port(), parameters), 0);
        const Bytes nvram = ReadNvram(0);
        // Both rounds ask for the same options. The selectable bit and the alternate LUN reach
        // NVRAM in the BIOS round only, and the byte at 0x144 gets its two bits, 0xA0, in the EFI
        // round only.
        EXPECT_EQ(nvram[0x100] & 0x08, efi ? 0 : 0x08);
        EXPECT_EQ(nvram[0x128], efi ? 0 : 255);
        EXPECT_EQ(nvram[0x144], efi ? 0xA0 : 0);
        // The test gave only the port name, ending in 1001; the node name ending in 1000 was
        // filled in on the way, in both rounds.
        EXPECT_EQ(WwnOfBootName(Settings(library.port()).BootNodeName).number(), 0x5002C05B00001000U);
    }
}

TEST(BootRequests, AreWrittenUnlessAllAreInForceOrOneIsRefused) {
    const Library library("mixed");
    SDMDevice* port = library.port(0);
    // The counts are reset just before the call, so that only its own writes are seen. The uses
    // below build on each other: each starts from the slots that the earlier ones left.
    const auto apply = [&](std::vector<sBootDevice> requests, int status, const char* text, bool written) {
        const ConsoleCapture console;
        g_SDMBootDeviceList = std::move(requests);
        ResetCallCounts();
        EXPECT_EQ(SetAdapterBootDevices(port), status) << text;
        EXPECT_THAT(console.text(), HasSubstr(text));
        EXPECT_EQ(CallCount(Callback::WriteFlash) != 0, written) << text;
    };
    apply({Request(0, kDisks, 3)}, 0, "HBA Parameters update complete.", true);
    apply({Request(0, kDisks, 3)}, 0, "Selected device is already configured as current boot device", false);
    apply({Request(0, kDisks, 3), Request(2, kVault, 1)}, 0, "HBA Parameters update complete.", true);
    // One refused request drops the whole list: nothing is written for slot 1 either.
    apply({Request(1, kDisks, 0), Request(3, kVault, 2)}, 118, "Configuration aborted. Invalid LUN number!", false);
    apply({Request(1, kNvme, 1)}, 321, "NVME boot device is not currently supported!", false);

    const ConsoleCapture console;
    EXPECT_EQ(ViewSingleAdapterBootDevices(port), 0);
    EXPECT_THAT(console.text(), HasSubstr("(Alternate 2) Boot Port Name        LUN\n"
                                          "----------------------------     ------\n"
                                          "50-02-C0-5B-00-00-20-01               1\n"));
    EXPECT_EQ(ViewAllAdaptersAllBootDevices(), 0);
    EXPECT_THAT(console.text(), HasSubstr("Ignored virtual HBA (28-01-02-C0-4A-70-01-10)!"));
    for (const auto change : {SetAdapterBootDevices, ClearBootDevices, SetAutoBootDevices, SetSelectableBootOption}) {
        EXPECT_EQ(change(library.port(1)), 286);
        EXPECT_EQ(change(nullptr), 8);
    }
}

// A port whose settings cannot be read fails the view of every adapter, also when later ports show theirs.
TEST(BootView, APortThatCannotBeReadFailsTheViewOfEveryAdapter) {
    const Library library("demo");
    FailChannel(Callback::ReadFlash, {.port = 0});  // where this host keeps its NVRAM
    ConsoleCapture console;
    const int unreadable = ViewSingleAdapterBootDevices(library.port(0));
    ASSERT_NE(unreadable, 0);
    EXPECT_EQ(ViewSingleAdapterBootDevices(library.port(1)), 0);
    // The last port must be a readable one: if each port overwrote the status, the sweep would
    // then end with 0 and lose the failure.
    ASSERT_NE(GetMyDeviceList().back().DeviceNumber, 0U) << "a later port shows its settings";
    console.clear();
    EXPECT_EQ(ViewAllAdaptersAllBootDevices(), unreadable);
    EXPECT_THAT(console.text(), HasSubstr("Unable to retrieve HBA parameters of HBA instance 0!"));
    EXPECT_THAT(console.text(), HasSubstr("Boot Device Settings:"));
    ClearFaults();
    EXPECT_EQ(ViewAllAdaptersAllBootDevices(), 0);
}

TEST(BootRequests, TheBiosDefaultClearsThePrimaryTarget) {
    const Library library("single");
    // Gives the primary slot a target to clear. The name's first byte is 0x50, so the 0 expected
    // at 0x114 below is a real change.
    PatchNvram(0, 0x114, kDisks.bytes);
    const ConsoleCapture console;
    EXPECT_EQ(SetAutoBootDevices(library.port()), 0);
    EXPECT_THAT(console.text(), HasSubstr("and a reboot is required."));
    // The mask takes the selectable bit 0x08 and the BIOS-off bit 0x02 together; a result of 0x08
    // means that the first is on and the second off.
    EXPECT_EQ(ReadNvram(0)[0x100] & 0x0A, 0x08);
    EXPECT_EQ(ReadNvram(0)[0x114], 0);
    EXPECT_EQ(SetAutoBootDevices(library.port()), 0);
    EXPECT_THAT(console.lines().back(), HasSubstr("Current HBA already configured with BIOS boot default"));
}

TEST(BootRequests, AreClassifiedAgainstTheSlot) {
    // Both result columns are BootChange values as numbers: list from SearchBootDeviceEntryList,
    // older from SearchBootDeviceEntries. With selectable boot off, both answer 1 for a target and
    // LUN already in force and 2 for another LUN. They part on an empty slot, where a new target
    // gives 0 from the first and 3 from the second.
    const struct {
        Wwn current;
        int selectable;
        sBootDevice request;
        int list, older;
    } cases[] = {
        {{}, 0, Request(0, kDisks, 0), 0, 3},
        {{}, 1, Request(0, kDisks, 0), 2, 2},
        {{}, 0, Request(0, {}, 0), 0, 3},
        {{}, 1, {}, 3, 0},
        {kDisks, 0, {}, 3, 2},
        {kDisks, 1, {}, 2, 2},
        {kDisks, 0, Request(0, kDisks, 0), 1, 1},
        {kDisks, 0, Request(0, kDisks, 1), 2, 2},
        {kDisks, 0, {.PortWWN = kDisks}, 3, 1},
    };
    for (const auto& c : cases) {
        HBAParameters parameters{.EnableSelectableBoot = c.selectable};
        SetBootName(parameters.BootPortName, c.current);
        EXPECT_EQ(static_cast<int>(SearchBootDeviceEntryList(parameters, {&c.request, 1})), c.list) << &c - cases;
        EXPECT_EQ(static_cast<int>(SearchBootDeviceEntries(parameters, {&c.request, 1})), c.older) << &c - cases;
    }
}

// A request for "any device" in a slot that names none is an addition on the BIOS/UEFI path; the log tells which one.
TEST(BootRequests, TheClassificationOfAnyDeviceIsLogged) {
    StartLibraryLog();
    const struct {
        int selectable;
        int32_t lun;
        const char* logged;
    } cases[] = {
        {1, 0, "SearchBootDeviceEntryList: slot 0: BIOS boot default"},
        {1, 5, "SearchBootDeviceEntryList: slot 0: boot from LUN 5 of any target"},
        {0, 5, "SearchBootDeviceEntryList: slot 0: selectable boot disabled"},
    };
    // With no target named, the other two settings decide: selectable with LUN 0 is the BIOS
    // default, selectable with LUN 5 is that LUN of any target, and not selectable reads as
    // disabled even with LUN 5. The texts differ, so a line from an earlier case cannot satisfy a
    // later one.
    for (const auto& c : cases) {
        const HBAParameters parameters{.EnableSelectableBoot = c.selectable, .BootLunNumber = c.lun};
        const sBootDevice request = Request(0, {}, 0);
        EXPECT_EQ(SearchBootDeviceEntryList(parameters, {&request, 1}), BootChange::Add) << c.logged;
        EXPECT_THAT(LibraryLog(), HasSubstr(c.logged));
    }
    const HBAParameters selectable{.EnableSelectableBoot = 1};
    const sBootDevice request = Request(0, {}, 0);
    EXPECT_EQ(SearchBootDeviceEntries(selectable, {&request, 1}), BootChange::Add);
    EXPECT_THAT(LibraryLog(), HasSubstr("SearchBootDeviceEntries: BIOS boot default"));
}

// On the BIOS/UEFI path only the value 1 enables the fabric's boot LUN; on the EFI path any value but 0 does.
TEST(BootRequests, TheFabricAssignedLunIsShownByTheHostsRule) {
    const Library library("single");
    for (const auto& [efi, value, shown] : {std::tuple{false, 1, "Enabled"},
                                            {false, 2, "Disabled"},
                                            {false, 0, "Disabled"},
                                            {true, 2, "Enabled"},
                                            {true, 0, "Disabled"}}) {
        g_bIsIA64Host = efi;
        HBAParameters parameters = Settings(library.port());
        SetBootName(parameters.BootPortName, kDisks);
        parameters.EnableFabricAssignBootLun = value;
        const ConsoleCapture console;
        // The altered copy goes straight to the printing routine without being stored, so this
        // shows the display rule alone.
        PrintBootDeviceInfo(library.port(), parameters);
        EXPECT_THAT(console.lines(), testing::Contains(std::string("Enable Fabric Assigned LUN: ") + shown))
            << efi << " " << value;
    }
    // The last cases leave this global set, so it is put back for whatever runs next.
    g_bIsIA64Host = 0;
}

}  // namespace
}  // namespace mgapi
