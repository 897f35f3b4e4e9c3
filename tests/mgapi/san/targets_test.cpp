/*
 * Exercises the SAN part of the management library against a simulated host: parsing LUN QoS
 * arguments, merging levels into a target's table, saving that table to flash, and the target,
 * LUN, congestion and topology reports. The driver's QoS and option ROM entry points are defined
 * here, so what the library writes ends up in a few globals that the tests read back, and two
 * status globals make the table calls fail on demand. These globals, like the library's own lists
 * and its XML switch, are not tied to the fixture, so a test that changes a status sets it back
 * and one that relies on a value sets it first. The fixture supplies a library, a console capture
 * and the first port with its first target. Most tests call a library function and then compare
 * its status with the captured lines or the driver's table.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <functional>
#include <pugixml.hpp>

#include "mgapi/common/src/cli/option_state.hpp"
#include "mgapi/common/src/san/lun_list.hpp"
#include "mgapi/common/src/san/lun_names.hpp"
#include "mgapi/common/src/san/lun_qos.hpp"
#include "mgapi/common/src/san/target_info.hpp"
#include "mgapi/common/src/san/topology.hpp"
#include "mgapi/common/src/util/app_paths.hpp"
#include "mgapi/core/lun_qos.hpp"
#include "mgapi/core/status.hpp"
#include "support/checksum.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/harness/host.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/mgapi/devices.hpp"
#include "tests/harness/system.hpp"

namespace {

// A driver with LUN QoS, and with a flash area for it.
SD_LUN_QOS driverTable;
// Returned by the table read, which fills in the table even when this is an error; a caller that
// ignored the status would therefore pick up believable levels.
SD_UINT32 readStatus = SD_OK;
// Any value but SD_OK makes the table write fail and leaves driverTable as it was.
SD_UINT32 writeStatus = SD_OK;
// A copy of the bytes from the latest flash write, which stays readable once the library is done
// with its own buffer.
support::Bytes savedArea;
// Flash offset of the latest write. A test that expects no write sets it to 0 first, as an earlier
// test may have left an offset here.
SD_UINT32 savedAt = 0;

}  // namespace

// QoS is reported as enabled for every port, so the tests get past that question to the table
// itself.
SD_UINT32 SDGetLunQosEnable(int, SD_UINT16, SD_PUINT8 enabled) {
    *enabled = 1;
    return SD_OK;
}

// Answers with driverTable whatever target the caller has in mind, so the library has to compare
// the WWPN in the answer with the one it wants.
SD_UINT32 SDGetLunQos(int, SD_UINT16, PSD_LUN_QOS table) {
    *table = driverTable;
    return readStatus;
}

// The table is replaced as a whole. Levels the caller did not mean to change survive only if it
// read them first and sends them back.
SD_UINT32 SDSetLunQos(int, SD_UINT16, const SD_LUN_QOS* table) {
    if (writeStatus == SD_OK) driverTable = *table;
    return writeStatus;
}

// Reports success without touching the buffer, so the contents of an area saved later come from
// the library's own preparation of that buffer.
SD_UINT32 SDGetOptionRomOffset(int, SD_UINT16, SD_PVOID, SD_UINT32, SD_UINT32) { return SD_OK; }

SD_UINT32 SDUpdateOptionRomOffset(int, SD_UINT16, const void* data, SD_UINT32 size, SD_UINT32 offset) {
    savedArea.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    savedAt = offset;
    return SD_OK;
}

namespace mgapi {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::IsSupersetOf;

// The members are initialised in the order they are declared, and each of the last three is taken
// from the one before it: port from library, target from port, wwpn from target. Moving one up
// would read a member that is not yet set.
class SanTargets : public testing::Test {
protected:
    harness::Library library;
    harness::ConsoleCapture console;
    SDMDevice* port = library.port(0);
    // This refers into the port's own list. A test that replaces TargetList must not use it
    // afterwards, while wwpn is a copy and stays usable.
    SDMTarget& target = port->TargetList[0];
    const support::Wwn wwpn = target.portWwn();
};

TEST(LunQosArgument, TakesOnlyLabelledRangesWithALevel) {
    int low = 0;
    int high = 0;
    uint8_t level = 0;
    // Blanks are accepted before the label, around the dash and around the equals sign.
    ASSERT_EQ(ParseQoSCommandLineInput(" lunid[2 - 255] = 3", low, high, level), 0);
    EXPECT_EQ(std::tuple(low, high, level), std::tuple(2, 255, 3));
    // Without a value the level comes out as 0, overwriting the 3 left by the call above.
    ASSERT_EQ(ParseQoSCommandLineInput("lunid[5]", low, high, level), 0);
    EXPECT_EQ(std::tuple(low, high, level), std::tuple(5, 5, 0));
    // The level goes up to 3, so 4 is refused. The 256 matters because it would turn into an
    // acceptable 0 if it were narrowed to uint8_t before the check.
    for (const char* text : {"l[0-256]=1", "l[3]=4", "l[3]=256", "l[3]=", "l[3]", "[5]=2", ";l[5]=2", "lunid=2"}) {
        EXPECT_EQ(ParseQoSCommandLineInput(text, low, high, level), 135) << text;
    }
}

TEST(LunQosArgument, TheLineRoutinesReadTheRangeAndAQuotedValue) {
    // The 6 is the index just past the opening bracket of "lunid[". A lone number without a dash
    // has a size of 0.
    EXPECT_EQ(getQoSDataNumSize("lunid[0-255]=1", 6), 8U);
    EXPECT_EQ(getQoSDataNumSize("lunid[-5]=1", 6), 3U);
    EXPECT_EQ(getQoSDataNumSize("lunid[5]=1", 6), 0U);
    std::string out = "xxxx";
    getQoSDataChar(R"(Name ["3"] = "abcd")", 3, out);
    EXPECT_EQ(out, "xxxx") << "a value of another length";
    // The span offers three of the four characters, so a copy that ran past its room would show up
    // as a changed last character in out.
    getQoSDataChar(R"(Name ["4"] = "abcd")", 4, std::span(out).first(3));
    EXPECT_EQ(out, "xxxx") << "a value that does not fit";
    getQoSDataChar(R"(Name ["4"] = "abcd")", 4, out);
    EXPECT_EQ(out, "abcd");
}

TEST(LunQosArgument, TheGrammarGivesWhereTheValueStartsAndWhatTheLineHolds) {
    // Differs from 0 and from the -1 the parser stores for an absent level, so an output that was
    // never written can be told from one that was.
    constexpr int kUntouched = -9;
    // A positive result is the index of the value, counted from the first character that is not
    // blank. In "Lun[5]=2" the 2 is at index 7; in "  TargetLun[1-2] = 3" the 3 is at 19 in the
    // whole text, but at 17 once the two leading blanks are skipped. A range with no equals sign
    // gives 0, and an equals sign with no number after it gives -1 although low and high are
    // already set.
    const struct {
        const char* text;
        int result;
        uint16_t flags;
        int low, high, level;
    } cases[] = {
        {"Lun[5]=2", 7, 0x24, 5, 5, 2},
        {"  TargetLun[1-2] = 3", 17, 0x14, 1, 2, 3},
        {";comment", 0, 0x01, kUntouched, kUntouched, kUntouched},
        {"abcd", -1, 0, kUntouched, kUntouched, kUntouched},
        {"[5]=2", 0, 0, kUntouched, kUntouched, kUntouched},
        {"lunid=2", -1, 0, kUntouched, kUntouched, kUntouched},
        {"lunid[5]", 0, 0x04, 5, 5, 0},
        {"lunid[5]=", -1, 0x04, 5, 5, -1},
        {"lunid[5]=x", -1, 0x04, 5, 5, -1},
        {"lunid[-5]=1", 10, 0x04, 0, 5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int low = kUntouched;
        int high = kUntouched;
        int level = kUntouched;
        EXPECT_EQ(parseQoSDataType(c.text, low, high, level), c.result);
        // The flags are asked for without naming a line, so they belong to the line parsed last
        // and have to be read before the next parse.
        EXPECT_EQ(getQoSDataType(), c.flags);
        EXPECT_EQ(std::tuple(low, high, level), std::tuple(c.low, c.high, c.level));
    }

    // A file line checks no range, and a comment leaves nothing of an earlier line behind.
    int low = 7;
    int high = 7;
    int level = 7;
    // The outputs start at 7 so that the zeros below can only have been stored by this call; the
    // range after the semicolon is not read.
    EXPECT_EQ(ParseQoSFileInput(";x l[5]=1", low, high, level), 0);
    EXPECT_EQ(std::tuple(low, high, level), std::tuple(0, 0, 0));
    // Both 400 and 9 pass here, while ParseQoSCommandLineInput refuses a bound of 256 and a level
    // of 4. A caller that reads files has to check the bounds itself before using them as indexes.
    EXPECT_EQ(ParseQoSFileInput("lunid[3-400]=9", low, high, level), 0);
    EXPECT_EQ(std::tuple(low, high, level), std::tuple(3, 400, 9));
    EXPECT_EQ(ParseQoSFileInput("abcd", low, high, level), 135);
}

// The requests built once at the top stay listed through each refused call, and the last call
// applies them. The order of the steps matters, since each one removes one reason for refusal.
TEST_F(SanTargets, LunLevelsChangeOnlyOverATableThatWasRead) {
    driverTable.LunQosData[0] = 2;
    BuildQoSLunList(wwpn, 1, 2, 3);
    EXPECT_EQ(SetTargetLunQoSConfig(port, &wwpn), 106);  // the answer names another target
    wwpn.copyTo(driverTable.WWPN);
    // The name now matches, so only the read status is left to cause the refusal. The fake still
    // hands out a full table, which shows that the status decides and not the contents.
    readStatus = SD_ERR_NOT_SUPPORTED;
    EXPECT_EQ(SetTargetLunQoSConfig(port, &wwpn), 106);
    EXPECT_EQ(CoreSetTargetLunQoSConfig(port, driverTable), -1);
    // The refused calls wrote nothing: LUN 1 would be 3 if the request had reached the driver.
    EXPECT_EQ(driverTable.LunQosData[1], 0);

    readStatus = SD_OK;
    const support::Wwn unknown;
    // The driver's table still names wwpn, so this name matches neither the table nor a request;
    // setting answers with 107 and displaying with 106.
    EXPECT_EQ(SetTargetLunQoSConfig(port, &unknown), 107);
    EXPECT_EQ(DisplayTargetLunQoSConfig(port, &unknown), 106);
    EXPECT_EQ(SetTargetLunQoSConfig(port, &wwpn), 0);
    // Only LUNs 1 and 2 were requested. LUN 0 keeps its 2 and LUN 3 its 0, because the levels are
    // laid over the table that was read and the whole is written back.
    EXPECT_THAT(std::span(driverTable.LunQosData).first(4), testing::ElementsAre(2, 3, 3, 0));
}

// The low bound is the number between '[' and '-', 0 when there is none; the high bound the number after the '-'.
TEST_F(SanTargets, ALunRangeRunsFromTheNumberBeforeTheDashToTheOneAfterIt) {
    // A low bound above the high one, as in 5-3, is accepted as it stands and simply covers no
    // LUN. Bounds of 256 and more are refused on either side of the dash, and so is a second dash.
    const struct {
        const char* text;
        int status;
        int low = 0;
        int high = 0;
    } cases[] = {
        {"lunid[-5]=1", 0, 0, 5},     {"lunid[ \t-5]=1", 0, 0, 5}, {"lunid[0-5]=1", 0, 0, 5}, {"lunid[3-5]=1", 0, 3, 5},
        {"lunid[3 - 5]=1", 0, 3, 5},  {"lunid[5]=1", 0, 5, 5},     {"lunid[5-3]=1", 0, 5, 3}, {"lunid[x-5]=1", 0, 0, 5},
        {"lunid[-255]=1", 0, 0, 255}, {"lunid[-256]=1", 135},      {"lunid[3--5]=1", 135},    {"lunid[256-300]=1", 135},
    };
    wwpn.copyTo(driverTable.WWPN);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from -1, which no accepted range yields, makes a write during a refused parse
        // visible.
        int low = -1;
        int high = -1;
        uint8_t level = 0;
        const int status = ParseQoSCommandLineInput(c.text, low, high, level);
        EXPECT_EQ(status, c.status);
        if (status != 0) {
            EXPECT_EQ(std::tuple(low, high), std::tuple(-1, -1)) << "a refusal leaves the outputs alone";
            continue;
        }
        EXPECT_EQ(std::tuple(low, high, level), std::tuple(c.low, c.high, 1));
        // Every LUN starts at a level other than the requested 1, so a LUN that was wrongly
        // changed and one that was wrongly missed both show.
        std::ranges::fill(driverTable.LunQosData, 2);
        // Empties the requests of the case before. Without it ranges would add up: after
        // "lunid[0-5]" the case "lunid[3-5]" would also set LUNs 0 to 2.
        InitQoSLunList();
        ASSERT_EQ(BuildQoSLunList(wwpn, static_cast<uint16_t>(low), static_cast<uint16_t>(high), level), 0);
        ASSERT_EQ(SetTargetLunQoSConfig(port, &wwpn), 0);
        std::array<uint8_t, 256> expected{};
        // For 3-5 this gives 1 at LUNs 3, 4 and 5 and 2 elsewhere. For 5-3 no id is both at least
        // 5 and at most 3, so the whole table is expected to stay at 2.
        for (int id = 0; id < 256; ++id) expected[id] = id >= c.low && id <= c.high ? 1 : 2;
        EXPECT_THAT(driverTable.LunQosData, testing::ElementsAreArray(expected));
    }
}

TEST_F(SanTargets, TheCoreTableCallsReportWhatTheDriverDid) {
    LUN_QOS table{};
    wwpn.copyTo(table.WWPN);
    table.LunQosData[0] = 3;
    driverTable = {};  // the driver answers for another target
    driverTable.LunQosData[0] = 1;
    // An answer for another target still counts as success, but the caller's table is left alone.
    // The return value by itself does not tell whether levels were delivered.
    EXPECT_EQ(CoreGetTargetLunQoSData(port, table), 0);
    EXPECT_EQ(table.LunQosData[0], 3);
    EXPECT_EQ(CoreSetTargetLunQoSConfig(port, table), -1);

    wwpn.copyTo(driverTable.WWPN);
    readStatus = SD_ERR_NOT_SUPPORTED;
    EXPECT_EQ(CoreGetTargetLunQoSData(port, table), -1);
    // The fake filled in level 1 along with its error, so the 3 still here shows that the levels
    // are passed on only after a good read.
    EXPECT_EQ(table.LunQosData[0], 3);
    readStatus = SD_OK;
    // Reading works again, so the refusal below comes from the write alone.
    writeStatus = SD_ERR_NOT_SUPPORTED;
    EXPECT_EQ(CoreSetTargetLunQoSConfig(port, table), -1);
    writeStatus = SD_OK;
    // Checked after the failed write and before the good one, while the driver still holds its old
    // level.
    EXPECT_EQ(driverTable.LunQosData[0], 1);
    EXPECT_EQ(CoreSetTargetLunQoSConfig(port, table), 0);
    EXPECT_EQ(driverTable.LunQosData[0], 3);
}

TEST_F(SanTargets, TheSavedAreaHasASlotForEachTarget) {
    wwpn.copyTo(driverTable.WWPN);
    // A target without LUNs keeps its place in the area, but its slot stays blank.
    port->TargetList[1].LunList.clear();
    port->DeviceChipProperty.DeviceID = 0x2261;
    ASSERT_EQ(CoreSaveTargetLunQoSConfig(port, 3), 0);
    EXPECT_EQ(savedAt, 0x480000U);
    const support::ByteView area(savedArea);
    // The length covers 16 bytes in front and three slots of 272 bytes: 16 + 3 * 272 = 832.
    EXPECT_EQ(area.read<uint32_t>(4), 832U);
    // The 16-bit sum over the whole length comes to zero, so a change to any field has to be
    // balanced by the stored checksum.
    EXPECT_EQ(support::Sum16(area.clamp(0, 832)), 0);
    EXPECT_EQ(support::Wwn::fromBytes(area.clamp(16)), wwpn);
    // The first slot begins at 16 with the target's WWPN and ends at 16 + 272 = 288, where the
    // second target's slot begins.
    EXPECT_TRUE(support::AllBytesAre(area.clamp(288, 272), 0));
}

TEST_F(SanTargets, AnAreaWithoutRoomIsOutOfMemoryAndNothingIsSaved) {
    savedAt = 0;
    {
        // Only requests of exactly this size fail, so the rest of the library keeps working. The
        // block ends the refusal before the next check, and a change to the size of the area's
        // buffer has to be repeated here.
        const harness::AllocationFailures refused([](size_t size) { return size == 0x20000; });
        EXPECT_EQ(CoreSaveTargetLunQoSConfig(port, 3), -17);
    }
    EXPECT_EQ(savedAt, 0U);
}

TEST_F(SanTargets, ReportsShowTheTargetOrSayWhatIsMissing) {
    SDMLun& lun = target.LunList[0];
    // 4194304 blocks of 512 bytes make 2147483648 bytes, which is the 2.00 GB expected below when
    // a gigabyte is 1024 * 1024 * 1024.
    lun.LunMaxLogicalBlockAddress = 4194304;
    lun.LunBytesPerBlock = 512;
    EXPECT_EQ(
        DisplaySingleHBASingleTargetSingleLunsByDevWWPNAndTargetPortID(port->portWwn(), target.portId(), lun.LunID), 0);
    EXPECT_EQ(DisplaySingleHBASingleTargetSingleLunsByDevNumAndTargetWWPN(port->DeviceNumber, wwpn, 99), 118);
    EXPECT_EQ(DisplaySingleTargetInformationByDevNumAndTargetWWPN(port->DeviceNumber, wwpn), 0);
    EXPECT_EQ(DisplaySingleTargetInformationByDevNumAndTargetPortID(port->DeviceNumber, {1, 2, 0xEE}), 119);
    // The console still holds the lines of all four calls, so one check covers them. Other lines
    // and the order are left open, and the trailing blank in the product type is part of the line.
    EXPECT_THAT(console.lines(),
                IsSupersetOf({"Size                           : 2.00 GB", "Unable to find the specified LUN (ID=99)!",
                              "Product Type                   : FCP Disk ", "Status                         : Online",
                              "Specified device not found (01-02-EE)!"}));

    target.DiscTargetProperty.ScmLinkEventType = 2;
    EXPECT_EQ(SANCongestionTargetInfo(port, &target), 0);
    EXPECT_THAT(console.lines(), Contains("Link Integrity Event Type      : Loss-of-Synchronization"));
}

// A port without targets says so, by the kind of key that named it, whichever of the displays was asked.
TEST_F(SanTargets, EveryLunDisplaySaysWhenThePortHasNoTargets) {
    const PortId anyId{1, 2, 3};
    const support::Wwn anyWwpn = support::Wwn::fromNumber(0x5000000000000001);
    // The adapter's keys are copied before the list is emptied; the expected texts are built from
    // them.
    const support::Wwn self = port->portWwn();
    const uint32_t number = port->DeviceNumber;
    const std::string byWwpn = "LUN(s) not available or offline (HBA WWPN=" + self.text() + ")!";
    const std::string byNumber =
        "No fabric attached devices on selected HBA (Instance " + std::to_string(number) + ")!";
    // From here on the fixture's target must not be used, as it referred into the list that is
    // replaced.
    port->TargetList = SDMTargetList();
    const struct {
        const char* name;
        std::function<int()> display;
        // Refers to one of the two strings above, which outlive the table. A temporary string must
        // not be put here.
        const std::string& text;
    } cases[] = {
        {"all by WWPN", [&] { return DisplaySingleHBAAllLunsByWWPN(self); }, byWwpn},
        {"all by number", [&] { return DisplaySingleHBAAllLunsByDevNum(number); }, byNumber},
        {"target by WWPN and port id",
         [&] { return DisplaySingleHBASingleTargetAllLunsByWWPNAndTargetPortID(self, anyId); }, byWwpn},
        {"target by WWPN and WWPN",
         [&] { return DisplaySingleHBASingleTargetAllLunsByWWPNAndTargetWWPN(self, anyWwpn); }, byWwpn},
        {"target by number and port id",
         [&] { return DisplaySingleHBASingleTargetAllLunsByDevNumAndTargetPortID(number, anyId); }, byNumber},
        {"target by number and WWPN",
         [&] { return DisplaySingleHBASingleTargetAllLunsByDevNumAndTargetWWPN(number, anyWwpn); }, byNumber},
        {"LUN by WWPN and port id",
         [&] { return DisplaySingleHBASingleTargetSingleLunsByDevWWPNAndTargetPortID(self, anyId, 0); }, byWwpn},
        {"LUN by WWPN and WWPN",
         [&] { return DisplaySingleHBASingleTargetSingleLunsByDevWWPNAndTargetWWPN(self, anyWwpn, 0); }, byWwpn},
        {"LUN by number and port id",
         [&] { return DisplaySingleHBASingleTargetSingleLunsByDevNumAndTargetPortID(number, anyId, 0); }, byNumber},
        {"LUN by number and WWPN",
         [&] { return DisplaySingleHBASingleTargetSingleLunsByDevNumAndTargetWWPN(number, anyWwpn, 0); }, byNumber},
    };
    for (const auto& c : cases) {
        // The check below wants exactly one line, so the line of the previous case has to go
        // first.
        console.clear();
        EXPECT_EQ(c.display(), kLunNotFound) << c.name;
        EXPECT_THAT(console.lines(), testing::ElementsAre(c.text)) << c.name;
    }
}

TEST_F(SanTargets, PersistentNamesAreRefusedWithThisDriver) {
    EXPECT_EQ(SetUDevPersistentLunName(port), 120);
    EXPECT_EQ(DeleteUDevPersistentLunName(port, "a"), 120);
    EXPECT_EQ(DisplayUDevPersistentLunName(port), 120);
    EXPECT_EQ(DisplayLinuxUDevLunNamePerHBA(port), 120);

    // Names are separated by semicolons, and the blank after each one does not add an entry.
    EXPECT_EQ(BuildUDevNameList(0, 0, "one; two; three"), 0);
    EXPECT_EQ(GetUdevNameList().size(), 3U);
    // The list holds "two", so the comparison ignores case.
    EXPECT_EQ(CheckDuplicateExistingUdevNames("TWO"), 348);
}

TEST_F(SanTargets, TheTopologyShowsASwitchOnceAndKnowsItsTargets) {
    const CT_PORT_DESCRIPTOR switchPort{.PortType = 0x81,
                                        .AttachedPorts = {{.PortName = wwpn, .NodeName = target.nodeWwn(), .Type = 0}}};
    const CT_INTERCONNECT_ELEMENT_LIST scan{
        {{.Type = 1, .DomainID = 16, .ManagementAddressNames = {{16, "http://10.0.0.1/"}}, .Ports = {switchPort}}}};
    // The same switch is found by two scans, each with its own copy, and has to end up as one
    // entry.
    g_topoArray[0] = std::make_unique<CT_INTERCONNECT_ELEMENT_LIST>(scan);
    g_topoArray[1] = std::make_unique<CT_INTERCONNECT_ELEMENT_LIST>(scan);
    // An element of type 99 without ports adds nothing to the list, so the expected size stays 1.
    g_topoArray[32] = std::make_unique<CT_INTERCONNECT_ELEMENT_LIST>(CT_INTERCONNECT_ELEMENT_LIST{{{.Type = 99}}});
    CopyHostTopology();
    EXPECT_EQ(g_ptrIEList.size(), 1U);
    PrintInterConnectElementList(0);
    // The address is cut out of the management URL, and the domain is given in decimal and hex.
    // The vendor line appears because the attached port's name is that of a target the library
    // already knows, whose details it can fill in.
    EXPECT_THAT(console.lines(), IsSupersetOf(std::vector<std::string>{
                                     "= InterConnect Element          =", "Domain ID                : 16 (0x10)",
                                     "IP Address               : 10.0.0.1", "  Port Type              : F_Port",
                                     "\tVendor Id              : " + target.vendor()}));
}

TEST_F(SanTargets, AdapterElementsStayApartAndTakeTheirLastPortsName) {
    const support::Wwn first = support::Wwn::fromNumber(0x2000001122334455);
    const support::Wwn adapter = support::Wwn::fromNumber(0x210000E08B000001);
    const CT_INTERCONNECT_ELEMENT element{.Type = 7, .Ports = {{.PortName = adapter}, {.PortName = first}}};
    // The same element is added twice on purpose: unlike a switch, it is listed again each time
    // and not merged.
    AddElementToInterConnectElementList(element);
    AddElementToInterConnectElementList(element);
    ASSERT_EQ(g_ptrIEList.size(), 2U);
    // The element has no name of its own and takes that of the last port in its list, not of the
    // first. Its type 7 is stored as kTopologyTypeOther.
    EXPECT_EQ(g_ptrIEList[1].Name, first);
    EXPECT_EQ(g_ptrIEList[1].Type, kTopologyTypeOther);
    EXPECT_EQ(FindElementInInterConnectElementList(element, {}), nullptr);

    for (const uint64_t name : {1, 2, 3}) {
        InsertInterConnectElementToLocalList(support::Wwn(), support::Wwn::fromNumber(name), 1);
    }
    // The first call removes the entry, so the second finds nothing and returns -1.
    EXPECT_EQ(DeleteEntryFromInterConnectElementLocalList(support::Wwn(), support::Wwn::fromNumber(3)), 2);
    EXPECT_EQ(DeleteEntryFromInterConnectElementLocalList(support::Wwn(), support::Wwn::fromNumber(3)), -1);

    // Name 1 is still in the local list and name 5 is not. Of these two only the hub with name 5
    // is printed, led by its type number 2.
    const CT_INTERCONNECT_ELEMENT_LIST fabric{{{.Name = support::Wwn::fromNumber(1), .Type = 1},
                                               {.Name = support::Wwn::fromNumber(9), .Type = 99},
                                               {.Name = support::Wwn::fromNumber(5), .Type = 2}}};
    GetConnectedSwitch(&fabric);
    EXPECT_THAT(console.lines(), Contains("2 - Hub"));
    EXPECT_THAT(console.lines(), testing::Not(Contains("1 - Switch")));
}

// Text and XML name the same things in their own orders, and a port that is not local gives the XML its names and
// the element's serial number alone.
TEST_F(SanTargets, AnAdapterElementGivesEachFormItsOwnFields) {
    // Returns the attribute names in document order, so the comparisons below check the order as
    // well as the set.
    const auto attributes = [&](const CT_INTERCONNECT_ELEMENT& element, const char* path) {
        bXmlOutPut = 1;
        console.clear();
        XML_PrintElement(element, true);
        // Switched back at once, because the calls to labels further down need the plain text
        // form.
        bXmlOutPut = 0;
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(console.text().c_str())) << console.text();
        std::vector<std::string> names;
        // A path that matches nothing yields an empty node without attributes, so a missing
        // element shows up as an empty list in the comparison.
        for (const pugi::xml_attribute attribute : document.select_node(path).node().attributes())
            names.emplace_back(attribute.name());
        return names;
    };
    // Collects the labels of the element itself. Lines that start with a tab belong to attached
    // ports and are left out.
    const auto labels = [&](const CT_INTERCONNECT_ELEMENT& element) {
        console.clear();
        PrintElement(element);
        std::vector<std::string> shown;
        for (const std::string& line : console.lines()) {
            // The first character is looked at only once the separator was found, so an empty line
            // is never indexed.
            if (const size_t colon = line.find(" : "); colon != std::string::npos && line[0] != '\t') {
                std::string label = line.substr(0, colon);
                // Cuts the padding that lines up the colons, so "Domain ID                "
                // becomes "Domain ID". A label made of blanks alone gives npos + 1, which is 0,
                // and is erased completely.
                shown.push_back(label.erase(label.find_last_not_of(' ') + 1));
            }
        }
        return shown;
    };
    const support::Wwn remote = support::Wwn::fromNumber(0x2100001B32000009);
    // The port is attached to itself, so one document holds both forms of the adapter: as the
    // element and as an attached port, each with its own attribute names and order.
    const CT_INTERCONNECT_ELEMENT local{
        .Type = 99,
        .Ports = {{.PortName = port->portWwn(), .AttachedPorts = {{.PortName = port->portWwn(), .Type = 99}}}}};
    EXPECT_EQ(attributes(local, "//InterConnectElement/HBA"),
              (std::vector<std::string>{"WWNN", "WWPN", "Model", "SerialNumber", "Alias", "PortAlias", "DriverVersion",
                                        "FirmwareVersion", "Host", "TotalNumberOfDevices", "NumberofPort",
                                        "BeaconStatus", "PortType", "PortState"}));
    EXPECT_EQ(
        attributes(local, "//AttachedPort/HBA"),
        (std::vector<std::string>{"NodeName", "PortName", "VendorId", "Model", "SerialNumber", "Alias", "PortAlias",
                                  "DriverVersion", "FirmwareVersion", "TotalNumberOfDevices", "Host"}));
    EXPECT_EQ(labels(local),
              (std::vector<std::string>{"Type", "World Wide Node Name", "World Wide Port Name", "Vendor Id",
                                        "HBA Model", "HBA Serial Number", "HBA Alias", "Port Alias", "Driver Version",
                                        "Firmware Version", "Total Number of Devices", "Host", "Number of Port",
                                        "Beacon Status", "Port Type", "Port State"}));

    // The name belongs to no port of this host, so the details cannot come from the library, and
    // the serial number is taken from the element.
    const CT_INTERCONNECT_ELEMENT other{.Type = 99, .Serial = "SN1", .Ports = {{.PortName = remote}}};
    EXPECT_EQ(attributes(other, "//InterConnectElement/HBA"),
              (std::vector<std::string>{"WWNN", "WWPN", "SerialNumber"}));
    EXPECT_EQ(labels(other), (std::vector<std::string>{"Type", "World Wide Node Name", "World Wide Port Name",
                                                       "Serial Number", "Port Type", "Port State"}));
}

// A LUN request and a topology element are each a copy in a list; without room for it the request and the local
// record are refused and the element passed over, and each list is left as it was.
TEST_F(SanTargets, AnEntryWithoutRoomIsRefusedOrPassedOver) {
    // Static so that the predicate below can read it without a capture and so stays a plain
    // function.
    static size_t refusedSize;
    const CT_INTERCONNECT_ELEMENT element{.Type = 1};
    // An adapter's element is copied with its ports before it is listed.
    const CT_INTERCONNECT_ELEMENT adapter{.Type = 99, .Ports = {{.PortName = wwpn}, {.PortName = wwpn}}};
    // Started before the refusals, since the message checked at the end is written while they
    // happen.
    harness::StartLibraryLog();
    // Each entry gives the allocation size to refuse, the call to make and the status expected.
    // The topology calls whose element is passed over report nothing themselves, so their lambdas
    // return kSuccess.
    const std::tuple<size_t, std::function<int()>, int> cases[] = {
        {sizeof(LunQoS), [&] { return AddQoSLunToList(wwpn, 7, 1); }, kOutOfMemory},
        {sizeof(LunQoS), [&] { return BuildQoSLunList(wwpn, 0, 255, 1); }, kOutOfMemory},
        {sizeof(CT_INTERCONNECT_ELEMENT),
         [&] {
             AddElementToInterConnectElementList(element);
             AddSwitchElementToInterConnectSwitchList(element);
             return kSuccess;
         },
         kSuccess},
        {2 * sizeof(CT_PORT_DESCRIPTOR),
         [&] {
             AddElementToInterConnectElementList(adapter);
             return kSuccess;
         },
         kSuccess},
        {sizeof(TCLI_INTERCONNECT_ELEMENT), [&] { return InsertInterConnectElementToLocalList(wwpn, wwpn, 1); },
         kOutOfMemory},
    };
    for (const auto& [size, add, expected] : cases) {
        refusedSize = size;
        int status = -1;
        {
            // The refusal lasts only for the call itself; the checks and their messages allocate
            // too and have to run after it ends.
            const harness::AllocationFailures refused([](size_t asked) { return asked == refusedSize; });
            status = add();
        }
        EXPECT_EQ(status, expected) << size;
    }
    // This also covers the request for 256 LUNs, which leaves no part of its range behind.
    EXPECT_TRUE(GetQoSLunList().empty());
    EXPECT_TRUE(g_ptrIEList.empty() && g_ptrIESwitchList.empty());
    EXPECT_EQ(FindEntryFromInterConnectElementLocalList(wwpn), nullptr);
    EXPECT_THAT(harness::LibraryLog(), HasSubstr("Unable to allocate memory!"));

    EXPECT_EQ(BuildQoSLunList(wwpn, 0, 255, 1), 0) << "with room";
    // A range is kept as one request for each LUN, 0 to 255 inclusive.
    EXPECT_EQ(GetQoSLunList().size(), 256U);
    AddElementToInterConnectElementList(adapter);
    EXPECT_EQ(g_ptrIEList.size(), 1U);
    // The list is global and would otherwise still hold the adapter after this test.
    FreeInterConnectElementList();
}

TEST_F(SanTargets, OnlyTheLongFormListsCongestedTargets) {
    harness::ChangeHost({{"/targets/0/congested", "true"}});
    // The target is congested, yet the short form still prints the line that says none was
    // detected; the details need the second argument to be 1.
    EXPECT_EQ(ListAdapterSanCongMgmtSlowDevices(port, 0), 0);
    EXPECT_THAT(console.lines(), Contains(testing::StartsWith("Congestion not detected with HBA 0 (")));
    console.clear();
    EXPECT_EQ(ListAdapterSanCongMgmtSlowDevices(port, 1), 0);
    EXPECT_THAT(console.lines(), Contains("Congestion Current State       : Congested"));
    EXPECT_THAT(console.lines(), Contains("Port Name                      : " + wwpn.text()));
    EXPECT_THAT(console.lines(), testing::Not(Contains(testing::HasSubstr("Congestion not detected"))));

    harness::ChangeHost({{"/fabric/congestion_management", "false"}});
    // With congestion management off in the fabric the call is refused even though the target is
    // still marked as congested. A null device has its own status, 8.
    EXPECT_EQ(ListAdapterSanCongMgmtSlowDevices(port, 1), 261);
    EXPECT_EQ(ListAdapterSanCongMgmtSlowDevices(nullptr, 1), 8);
}

TEST_F(SanTargets, TheXmlFormsAreWholeDocuments) {
    harness::ChangeHost({{"/targets/0/congested", "true"}});
    const CT_PORT_DESCRIPTOR switchPort{
        .AttachedPorts = {{.PortName = wwpn, .NodeName = target.nodeWwn(), .Type = 0}, {.PortName = wwpn, .Type = 1}}};
    // Filled directly, without a scan, so that a single document covers a switch with both kinds
    // of attached port and an adapter of this host.
    g_ptrIEList = {{.Type = 1, .Ports = {switchPort}},
                   {.Type = 99, .Ports = {{.PortName = port->portWwn(), .AttachedPorts = {{.PortName = wwpn}}}}}};
    const std::pair<const char*, std::function<int()>> cases[] = {
        {"topology", [] { return PrintInterConnectElementList(kTopologyAsXml), 0; }},
        {"congestion", [&] { return ListAdapterSanCongMgmtSlowDevices(port, 1); }},
        {"no congestion", [&] { return ListAdapterSanCongMgmtSlowDevices(port, 0); }},
        {"all targets", [] { return DisplayAllHBATargetInfo(1); }},
        {"one adapter", [&] { return DisplayHBATargetInfoByDevNum(port->DeviceNumber, 1); }},
        {"one target", [&] { return DisplaySingleTargetInformationByDevWWPNAndTargetWWPN(port->portWwn(), wwpn); }},
    };
    // A failure must still leave a complete document on the console, with its status given exactly
    // once, as a reader of the output parses it either way.
    const std::pair<const char*, std::function<int()>> failures[] = {
        {"no adapter", [] { return DisplayHBATargetInfoByDevNum(77, 1); }},
        {"no adapter by name", [] { return DisplayHBATargetInfoByDevWWPN(support::Wwn::fromNumber(5), 1); }},
        {"no target", [&] { return DisplaySingleTargetInformationByDevNumAndTargetPortID(port->DeviceNumber, {9}); }},
        {"no target by name", [&] { return DisplaySpecificTargetInfo(port, support::Wwn::fromNumber(5), 1); }},
        {"no device", [] { return DisplaySpecificTargetInfo(nullptr, support::Wwn::fromNumber(5), 1); }},
        {"no congestion device", [] { return ListAdapterSanCongMgmtSlowDevices(nullptr, 1); }},
    };
    bXmlOutPut = 1;
    for (const auto& [name, print] : cases) {
        console.clear();
        EXPECT_EQ(print(), 0) << name;
        EXPECT_EQ(harness::XmlDocumentFault(console.text()), "") << name;
    }
    for (const auto& [name, print] : failures) {
        console.clear();
        EXPECT_NE(print(), 0) << name;
        EXPECT_EQ(harness::XmlDocumentFault(console.text()), "") << name;
        // Two such lines would mean that both an inner and an outer call had reported the same
        // error.
        EXPECT_EQ(
            std::ranges::count_if(console.lines(), [](const auto& line) { return line.find("<Status>") != line.npos; }),
            1)
            << name << "\n"
            << console.text();
    }
}

TEST_F(SanTargets, TheDetailBlockShowsTheSessionByItsStates) {
    struct Case {
        uint8_t remoteState;
        int64_t rekeys;
        uint8_t auth;
        bool online;
        std::vector<std::string> shown;
    };
    const std::string session = "Session State                  : ";
    const std::string mode = "Secure Mode                    : ";
    // The columns are remote state, rekey count, authentication state, online, and the expected
    // lines. The same numbers can read differently: 1, 2, 3 shows "Auth complete" and "Enabled",
    // but with no rekeys "Login complete" and "Disabled". A state without a text drops its line,
    // so 0, 0, 4 shows only the mode and 1, 5, 4 shows neither.
    const Case cases[] = {
        {0, 0, 1, true, {session + "N/A", mode + "Disabled"}},
        {0, 3, 0, true, {session + "Auth failed", mode + "Disabled"}},
        {0, 3, 2, true, {session + "Auth pending", mode + "Disabled"}},
        {0, 0, 4, true, {mode + "Disabled"}},
        {1, 2, 3, true, {session + "Auth complete", mode + "Enabled"}},
        {1, 0, 3, true, {session + "Login complete", mode + "Disabled"}},
        {1, 0, 1, false, {session + "Auth complete", mode + "Disabled"}},
        {1, 0, 2, false, {session + "Auth complete", mode + "Enabled"}},
        {1, 5, 4, true, {}},
        {7, 0, 0, true, {session + "Auth unknown", mode + "Disabled"}},
    };
    // Kept because the offline cases clear the flags, and both the next online case and the part
    // after the loop need them back.
    const uint32_t flags = target.TargetFlags;
    EDIFPORTENTRY& link = target.TargetSecurePortInfo;
    // The port entry has to carry this target's name to be used for it; changing the name further
    // down makes its lines disappear.
    wwpn.copyTo(link.RemoteWWPN);
    std::ranges::copy(target.DiscTargetProperty.PortID, link.RemotePID);
    link.RemoteType = 1;
    for (const Case& c : cases) {
        link.RemoteState = c.remoteState;
        link.RekeyCount = c.rekeys;
        link.AuthState = c.auth;
        target.TargetFlags = c.online ? flags : 0;
        console.clear();
        // An offline target returns 119, but its block is printed all the same, so the lines are
        // checked for both outcomes.
        EXPECT_EQ(PrintSingleTargetInformation(port, &target, 1), c.online ? 0 : 119);
        std::vector<std::string> shown;
        std::ranges::copy_if(console.lines(), std::back_inserter(shown), [&](const std::string& line) {
            return line.starts_with(session) || line.starts_with(mode);
        });
        EXPECT_EQ(shown, c.shown) << int(c.remoteState) << " " << c.rekeys << " " << int(c.auth);
        EXPECT_THAT(console.lines(), Contains("Remote Type                    : Target"));
    }

    target.TargetFlags = flags;
    // These values have no ordinary display: the bus and target numbers are shown as 0 and the
    // loop ID as N/A.
    target.DiscTargetProperty.BusNumber = 257;
    target.DiscTargetProperty.TargetID = 255;
    target.TargetLoopID = 255;
    // Flipping one bit is sure to give a different name, so the entry no longer belongs to this
    // target and the session falls back to N/A.
    link.RemoteWWPN[0] ^= 1;
    console.clear();
    PrintSingleTargetInformation(port, &target, 1);
    EXPECT_THAT(console.lines(), IsSupersetOf(std::vector<std::string>{
                                     "Path                           : 0", "Target                         : 0",
                                     "Device ID                      :  N/A", session + "N/A", mode + "Disabled"}));
    EXPECT_THAT(console.lines(), testing::Not(Contains(testing::StartsWith("Remote Type"))));
}

TEST_F(SanTargets, TheTopologyCommandScansOnlyWhenAllowed) {
    const std::pair<int, const char*> modes[] = {
        {0, "Topology support is currently disabled!"},
        {1, "<Status> 1 </Status>\n    <ErrorMsg> Topology support is currently disabled! </ErrorMsg>"}};
    for (const auto& [xml, shown] : modes) {
        bXmlOutPut = xml;
        console.clear();
        // Being disabled is not an error for the command: it returns 0 in both forms, although the
        // XML carries a status of 1.
        EXPECT_EQ(ShowHostTopology(), 0);
        EXPECT_THAT(console.text(), HasSubstr(shown));
    }
    bXmlOutPut = 0;
    harness::PutFile("/tmp/app/adapters_adapter_provider.properties", "");
    // The path is set before the config file's name is asked for, so that the file lands where the
    // command will look for it.
    SetAppPath("/tmp/app");
    harness::PutFile(TCLIGetConfigFileName(), "node.agent.fabric.scanning.enable=1\n");
    const std::vector<std::string> shown{"\tTarget/Initiator       : ISL",
                                         "\tHost                   : Data Unavailable",
                                         "\tPort Name              : " + port->portWwn().text(),
                                         "\tTotal Number of Devices: " + std::to_string(port->TargetList.size()),
                                         "\tVendor Id              : " + port->TargetList[1].vendor()};
    console.clear();
    EXPECT_EQ(ShowHostTopology(), 0);
    const auto lines = console.lines();
    // Counted and not merely searched for, because a switch that is listed twice would pass a
    // plain Contains check.
    EXPECT_EQ(std::ranges::count(lines, "World Wide Name          : 10-00-02-C0-5A-00-00-01"), 1);
    EXPECT_EQ(std::ranges::count(lines, "World Wide Name          : 10-00-02-C0-5A-00-00-02"), 1);
    EXPECT_THAT(lines, IsSupersetOf(shown));
    // The command empties the global element list when it is done, so the XML run below starts
    // from nothing and not from these results.
    EXPECT_TRUE(g_ptrIEList.empty());

    bXmlOutPut = 1;
    console.clear();
    EXPECT_EQ(ShowHostTopology(), 0);
    ASSERT_EQ(harness::XmlDocumentFault(console.text()), "");
    pugi::xml_document document;
    document.load_string(console.text().c_str());
    // The second scan finds the same two switches again, each once.
    EXPECT_EQ(document.select_nodes("//InterConnectElement/Switch").size(), 2U);
}

}  // namespace
}  // namespace mgapi
