/*
 * Runs the virtual-port, QoS and virtual-fabric requests against a small driver kept in memory.
 * Options are parsed first into global state, and the create, list and delete calls that follow
 * read them from there, so each parse must come before the call it steers. The driver calls
 * defined here work on one map of ports, while the fixture gives access to the library's adapter
 * list, and a test sets up either side before comparing status codes, console lines and what is
 * left in both. The fixture is built anew for each test, but the map and the parsing lists are
 * globals that outlive it.
 */
#include "mgapi/common/src/san/virtual_ports.hpp"

#include <gmock/gmock.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <map>

#include "mgapi/common/src/cli/option_parsers.hpp"
#include "mgapi/common/src/cli/option_state.hpp"
#include "mgapi/common/src/san/qos_list.hpp"
#include "mgapi/common/src/san/qos_requests.hpp"
#include "mgapi/common/src/san/virtual_san.hpp"
#include "mgapi/common/src/san/vport_options.hpp"
#include "mgapi/common/src/san/vport_qos.hpp"
#include "mgapi/common/src/util/app_paths.hpp"
#include "mgapi/core/status.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/mgapi/devices.hpp"
#include "tests/harness/system.hpp"

namespace {

/// The virtual ports of a driver that has them, by id; the real one refuses all three calls.
std::map<SD_UINT32, support::Wwn> driverPorts;
// Compared with the second byte of a new port's name. A byte is 0 to 255, so -1 refuses nothing.
int refusedByte = -1;

}  // namespace

// Ids follow the size of the map, so from an empty map the ports get 10, 11 and so on. A refused
// name takes no id and leaves the output untouched.
SD_UINT32 SDCreateVport(int, const SD_UINT8*, const SD_UINT8* wwpn, SD_UINT32, SD_PUINT32 id) {
    if (wwpn[1] == refusedByte) return SD_ERR_NOT_SUPPORTED;
    *id = 10 + driverPorts.size();
    driverPorts[*id] = support::Wwn::fromBytes({wwpn, 8});
    return SD_OK;
}

// The erase count tells whether the id was known, so deleting the same port twice is refused the
// second time.
SD_UINT32 SDDeleteVport(int, SD_UINT32 id) { return driverPorts.erase(id) != 0 ? SD_OK : SD_ERR_NOT_SUPPORTED; }

SD_UINT32 SDVportGetinfo(int, SD_UINT32 id, PVPORT_INFO info) {
    // The check has to precede the lookup below, because operator[] on a map would add an empty
    // port for an unknown id.
    if (!driverPorts.contains(id)) return SD_ERR_NOT_SUPPORTED;
    info->id = id;
    driverPorts[id].copyTo(info->wwpn);
    return SD_OK;
}

namespace mgapi {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

// Port 0 of the library is the physical port and port 1 a virtual port on it. Most requests take
// the physical one and find their virtual ports through it.
class VirtualPorts : public testing::Test {
protected:
    harness::Library library{"mixed"};
    harness::ConsoleCapture console;
    SDMDevice* port = library.port(0);
    SDMDevice* vport = library.port(1);
    // Points into the adapter list itself, so a change made through it is seen by the requests,
    // and a delete of the virtual port leaves it dangling.
    AdapterEntry* entry = FindAdapterInAdapterListBySDMDevice(vport);

    // Only byte 1 differs from the physical port's name, which is the form that generated names
    // have: a request for "0A" yields nameWith(0x0A).
    support::Wwn nameWith(uint8_t byte) const {
        support::Wwn name = port->portWwn();
        name.bytes[1] = byte;
        return name;
    }

    /// Leaves the port with these enabled, unlocked shares alone.
    void share(std::initializer_list<int16_t> shares) {
        auto& slots = FindAdapterInAdapterListBySDMDevice(port)->WindowsVPortArray;
        // Empties each slot but keeps their number, so the virtual port that came with the library
        // no longer counts among the shares.
        slots.assign(slots.size(), {});
        uint8_t id = 0;
        for (const int16_t value : shares) {
            AdapterEntry added = *entry;
            added.vPortId = ++id;
            slots[id] = added.WWPN = nameWith(0x80 + id);
            added.QoSType = kQoSTypeBandwidth;
            added.QoSVal = value;
            added.QoSSettingEnable = 1;
            // The reference to the slots and the entry pointer survive this call, since the
            // adapter list keeps each entry in a node of its own.
            AddNewAdapterToAdapterList(added);
        }
    }

    // Looks the physical port up afresh and reads the entries, not the QoS list, so it shows what
    // a request has stored.
    std::vector<int> shares() const {
        std::vector<int> values;
        for (const auto* listed : VirtualPortEntriesOf(*FindAdapterInAdapterListBySDMDevice(port)))
            values.push_back(listed->QoSVal);
        return values;
    }

    // Finds the port by the name that share() gave it. The call does more than judge the value: on
    // success it also lowers the other ports' shares and stores the new one.
    int ask(uint8_t id, int16_t value) const {
        bool needUpdate = false;
        return ValidateQoSTypeAndValue(nameWith(0x80 + id), kQoSTypeBandwidth, value, needUpdate);
    }
};

// A count of 64 is one more than the 63 ports an emptied adapter has room for, so it is refused
// while parsing.
TEST_F(VirtualPorts, ParsesOptionsAndGeneratesNames) {
    EXPECT_EQ(ParseVportParameters(1, "3"), 287);
    EXPECT_EQ(ParseVportParameters(1, "12345"), 282);
    EXPECT_EQ(ParseVportParametersEx(1, "auto", "64"), -1);
    support::Wwn name;
    // The parser accepts these four digits, and the failure shows only when the name is generated
    // from the stored option.
    ASSERT_EQ(ParseVportParameters(1, "0300"), 0);
    EXPECT_EQ(GenerateVPortWWN(port, name), 293);
    ASSERT_EQ(ParseVportParameters(1, "0A"), 0);
    EXPECT_EQ(GenerateVPortWWN(port, name), 0);
    EXPECT_EQ(name, nameWith(0x0A));
    EXPECT_EQ(populateVPortWWNArray(port->portWwn(), 5, 4, 0), -1);
    EXPECT_EQ(populateVPortWWNArray(port->portWwn(), 127, 200, 1), -1);
}

// Three names are generated, with bytes 4, 5 and 6. The driver refuses 4, yet 5 and 6 are still
// created as ids 10 and 11, the status reports the failure, and the free count drops by two only.
TEST_F(VirtualPorts, CreatesEveryPortAndReturnsTheFirstFailure) {
    const int available = GetNumberOfAvailableVports(port);
    refusedByte = 4;
    ASSERT_EQ(ParseVportParametersEx(1, "auto", "3"), 0);
    EXPECT_EQ(CmdLineCreateVirtualPortsHBA(port), 280);
    EXPECT_THAT(driverPorts, ElementsAre(std::pair(10U, nameWith(5)), std::pair(11U, nameWith(6))));
    EXPECT_EQ(GetNumberOfAvailableVports(port), available - 2);

    console.clear();
    ParseVportParameters(0, nameWith(6).text());
    EXPECT_EQ(CmdLineListVirtualPortsHBA(port), 0);
    EXPECT_THAT(console.lines(), Contains("Virtual Port                   : 11"));
    // No port has this name. The two list calls and the delete below all read this one stored
    // option, and the delete reports the miss with a code of its own.
    ParseVportParameters(0, nameWith(9).text());
    EXPECT_EQ(ListVirtualPortsHBA(port), 284);
    EXPECT_EQ(CmdLineListVirtualPortsHBA(port), 284);
    EXPECT_EQ(CmdLineDeleteVirtualPortHBA(port), 283);
}

TEST_F(VirtualPorts, DeletesOnlyWhatWasNamedOrSelected) {
    // The driver holds another name under the entry's id, so the id alone must not be enough to
    // delete the port.
    driverPorts[entry->vPortId] = nameWith(9);
    ParseVportParameters(2, entry->WWPN.text());
    EXPECT_EQ(DeleteVirtualPortHBA(port), 283);

    // at() throws for a missing key, so this line also proves that the refused delete left the
    // port in the driver.
    driverPorts.at(entry->vPortId) = entry->WWPN;
    ParseVportParameters(2, "ALL");
    // Only the command-line form accepts "ALL"; this one needs a single name and answers 8.
    EXPECT_EQ(DeleteVirtualPortHBA(port), 8);
    EXPECT_EQ(CmdLineDeleteVirtualPortHBA(port), 0);
    EXPECT_TRUE(driverPorts.empty());
    EXPECT_EQ(GetNumberOfAvailableVports(port), 63);
}

// The map is filled by hand because this listing takes its ports from the driver. It tells two
// misses apart: 284 when the driver has ports but not the named one, 283 when it has none.
TEST_F(VirtualPorts, TheDriversListShowsOnlyTheNamedPort) {
    driverPorts = {{entry->vPortId, entry->WWPN}};
    ParseVportParameters(0, "all");
    EXPECT_EQ(ListVirtualPortsHBA_1(port), 0);
    ParseVportParameters(0, entry->WWPN.text());
    EXPECT_EQ(ListVirtualPortsHBA_1(port), 0);

    console.clear();
    ParseVportParameters(0, nameWith(9).text());
    EXPECT_EQ(ListVirtualPortsHBA_1(port), 284);
    EXPECT_THAT(console.lines(),
                ElementsAre("Virtual port (" + nameWith(9).text() + ") not found on this HBA (Instance " +
                            std::to_string(port->DeviceNumber) + ")!"));
    driverPorts.clear();
    ParseVportParameters(0, "all");
    EXPECT_EQ(ListVirtualPortsHBA_1(port), 283);
}

TEST_F(VirtualPorts, TheEntryListDeletesTheNamedPortOrAllOfThem) {
    // A copy, because the successful delete removes the entry from the list, and the last call
    // still needs its id and name.
    const AdapterEntry named = *entry;
    driverPorts = {{named.vPortId, named.WWPN}};
    ParseVportParameters(2, nameWith(9).text());
    // The parsed name differs from the entry's, so nothing is deleted and the next call still
    // finds the port.
    EXPECT_EQ(DeletevPortInAdapterList(&named), 8);
    ParseVportParameters(2, named.WWPN.text());
    EXPECT_EQ(DeletevPortInAdapterList(&named), 0);
    EXPECT_TRUE(driverPorts.empty());
    EXPECT_EQ(FindAdapterInAdapterListByWWN(named.WWPN), nullptr);
    EXPECT_EQ(DeletevPortInAdapterList(&named), 283);
}

TEST_F(VirtualPorts, TheEntryListDeletesEveryPortOfTheAdapter) {
    driverPorts = {{entry->vPortId, entry->WWPN}};
    ParseVportParameters(2, "all");
    const AdapterEntry* physical = FindAdapterInAdapterListBySDMDevice(port);
    // Static, so that the lambda below can read it without a capture.
    static size_t slotsSize;
    slotsSize = physical->WindowsVPortArray.size() * sizeof(support::Wwn);
    int status = 0;
    {
        // The routine works on a copy of the entry, slots and all.
        const harness::AllocationFailures refused([](size_t size) { return size == slotsSize; });
        // Only blocks of exactly the slot array's size are refused, so that the error message can
        // still be printed. The block ends before the expectations, which allocate too.
        status = DeletevPortInAdapterList(physical);
    }
    EXPECT_EQ(status, 115);
    EXPECT_THAT(console.lines(), ElementsAre("Unable to allocate memory!"));
    // The copy is made before the first driver call, so a failed allocation deletes nothing and
    // the request can be repeated.
    EXPECT_EQ(driverPorts.size(), 1U);

    console.clear();
    EXPECT_EQ(DeletevPortInAdapterList(physical), 0);
    EXPECT_TRUE(driverPorts.empty());
    EXPECT_THAT(console.lines(), ElementsAre(HasSubstr("Configuration changed, 1 vPort(s) of HBA instance")));
    EXPECT_EQ(GetNumberOfAvailableVports(port), GetMaxVports());
}

// The request makes 50 + 30 + 30 = 110, which is 10 too many. The two others give one point in
// turn until each has lost 5.
TEST_F(VirtualPorts, OthersGiveUpBandwidthPointByPoint) {
    share({30, 30, 30});
    EXPECT_EQ(ask(1, 50), 0);
    EXPECT_THAT(shares(), ElementsAre(50, 25, 25));

    QoSvPortList& list = *GetPhysicalPortList(port->portWwn());
    // With port 1 locked at 50, a request of 51 for port 2 comes to 101 even if port 3 gave up
    // everything.
    EXPECT_EQ(LockVirtualPort(&list.ports[0], &list), 0);
    EXPECT_EQ(ask(2, 51), 378);
    EXPECT_EQ(StealPercentFromOthers(list.ports[1], list, 60, 0), 378);
    // A request that cannot be met takes no points at all, so port 3 keeps its 25.
    EXPECT_EQ(list.ports[2].QoSVal, 25);
}

// The new total is 50 + 30 + 30 + 20 = 130, so each of the three givers loses 10. The log order is
// by share and then by id, which puts port 3 before port 2 and port 4 last.
TEST_F(VirtualPorts, TheLogListsTheGiversLargestShareFirstTheHigherIdFirstOnATie) {
    share({10, 30, 30, 20});
    harness::StartLibraryLog();
    EXPECT_EQ(ask(1, 50), 0);
    // The points are still taken in the list's order.
    EXPECT_THAT(shares(), ElementsAre(50, 20, 20, 10));

    const std::string log = harness::LibraryLog();
    const auto at = [&](const char* line) { return log.find(line); };
    // A missing line is found at npos, the largest value, and would pass as the right side of a
    // less-than. Proving this last line present makes the two comparisons below prove the others.
    ASSERT_NE(at("vPort 4 holds 20%"), std::string::npos) << log;
    EXPECT_LT(at("vPort 3 holds 30%"), at("vPort 2 holds 30%"));
    EXPECT_LT(at("vPort 2 holds 30%"), at("vPort 4 holds 20%"));
    EXPECT_EQ(at("vPort 1 holds"), std::string::npos);
}

// Plain arithmetic would leave the other port 5 of the 100 points, but it is expected to end at 0.
TEST_F(VirtualPorts, OthersGiveUpEverythingToALargeRequest) {
    share({10, 10});
    EXPECT_EQ(ask(1, 95), 0);
    EXPECT_THAT(shares(), ElementsAre(95, 0));
}

// The shares add up to 110. The two largest lose 5 each and the smallest keeps its 20.
TEST_F(VirtualPorts, TheBuildBringsSharesWithinTheLineRate) {
    share({60, 30, 20});
    EXPECT_EQ(AddjustVirtualPortsQoS(port), 0);
    EXPECT_THAT(shares(), ElementsAre(55, 25, 20));
    // The rate behind the percentage is about 14.36, not the nominal 16, which would give 0.8.
    EXPECT_NEAR(PercentageToSpeed(5, 16), 0.718, 0.001);
}

// A physical port's list, a virtual port's place in it and a new virtual port's entry are each a copy of their own.
TEST_F(VirtualPorts, AListOrEntryWithoutRoomIsLeftOut) {
    share({30, 30});
    harness::StartLibraryLog();
    {
        const harness::AllocationFailures refused([](size_t size) { return size == sizeof(QoSvPortList); });
        // The failure is logged and the physical port left out, so the master list is empty and
        // holds no half-built list.
        InitializeQoSList();
    }
    EXPECT_TRUE(masterList.empty());
    EXPECT_THAT(harness::LibraryLog(),
                HasSubstr("InitializeQoSList: Unable to list the vPorts of " + port->portWwn().text() + " (14)"));

    QoSvPortList list;
    const QoSvPortEntry virtualPort{};
    size_t added = 0;
    int status = kSuccess;
    {
        const harness::AllocationFailures refused([](size_t) { return true; });
        // How many entries fit before memory is needed is not fixed here. The loop counts the
        // successes, and the list must hold exactly that many after the failure.
        while (added < kVirtualPortSlots && (status = AddVirtualPortToVirtualList(&list, &virtualPort)) == kSuccess)
            ++added;
    }
    EXPECT_EQ(status, 16);
    EXPECT_EQ(list.ports.size(), added);

    const size_t entries = GetAdapterList().size();
    {
        // The node that holds an entry in the adapter list.
        const harness::AllocationFailures refused(
            [](size_t size) { return size > sizeof(AdapterEntry) && size <= sizeof(AdapterEntry) + 32; });
        // A list node is the entry plus its links, hence a size just above that of the entry. The
        // new port must not stay in the list when its node cannot be had.
        status = AddNewvPortToAdapterList(*port, {.acNodeName = nameWith(0x70), .acPortName = nameWith(0x70)});
    }
    EXPECT_EQ(status, 280);
    EXPECT_EQ(GetAdapterList().size(), entries);
}

TEST_F(VirtualPorts, RequestsStoreStatesAndKeepTheFirstFailure) {
    // Until the application path and the alias file are set up below, there is nowhere to store
    // the state and the request fails.
    EXPECT_EQ(SetQoSEnableState(entry, "true", QoSPortKind::Virtual), 370);
    harness::PutFile("/tmp/app/adapters_adapter_provider.properties", "");
    SetAppPath("/tmp/app");
    harness::PutFile(TCLIGetAliasFileName(), "");
    ASSERT_EQ(SetQoSEnableState(entry, "true", QoSPortKind::Virtual), 0);
    ASSERT_EQ(SetQoSLockState(entry, "true", QoSPortKind::Virtual), 0);
    // The key joins the physical port's name with the virtual port's id, not with the virtual
    // port's own name.
    EXPECT_THAT(
        harness::FileContent(TCLIGetAliasFileName()),
        HasSubstr(".wwpn." + port->portWwn().text() + ".vp" + std::to_string(entry->vPortId) + ".lock.enable=true"));

    vport->DevicePortProperty.PortSpeed = 8;
    // The first request meets the lock set above. The second clears the lock and gives a speed,
    // 2176, which is stored as a share of 25. The third asks for 9 Gbps on a port of speed 8. The
    // fourth adds no line to the console.
    g_ParsingQoSvPortList = {
        {.WWPN = entry->WWPN, .QoSType = 0, .QoSVal = 5},
        {.WWPN = entry->WWPN, .QoSSettingLock = 0, .QoSType = 1, .QoSSubType = 2, .QoSVal = 2176, .QoSValType = 1},
        {.WWPN = entry->WWPN, .QoSType = 1, .QoSSubType = 2, .QoSVal = 9},
        {.WWPN = entry->WWPN, .QoSType = 0, .QoSVal = 5}};
    console.clear();
    EXPECT_EQ(UpdateVirtualPorts(port), 291);
    EXPECT_THAT(console.lines(), ElementsAre(HasSubstr("currently locked!"), HasSubstr("Successfully updated"),
                                             HasSubstr("(9.00 Gbps) is out of range!")));
    EXPECT_EQ(entry->QoSVal, 25);
    EXPECT_EQ(g_bQoSConfigChanged, 1);
}

TEST_F(VirtualPorts, AStateThatCannotBeAddedIsAFailure) {
    harness::PutFile("/tmp/app/adapters_adapter_provider.properties", "");
    SetAppPath("/tmp/app");
    harness::PutFile(TCLIGetAliasFileName(), "");
    const AdapterEntry* physical = FindAdapterInAdapterListBySDMDevice(port);
    // Each pairing of setter and port kind has its own failure code, so the order here must match
    // the expected statuses.
    const std::tuple<decltype(&SetQoSEnableState), const AdapterEntry*, QoSPortKind> cases[] = {
        {SetQoSEnableState, entry, QoSPortKind::Virtual},
        {SetQoSEnableState, physical, QoSPortKind::Physical},
        {SetQoSLockState, entry, QoSPortKind::Virtual},
        {SetQoSLockState, physical, QoSPortKind::Physical},
    };
    std::vector<int> statuses;
    {
        // Files cannot grow past 10 bytes while this object lives, which is too short for any of
        // the state lines. The limit is gone again before the results are checked.
        const harness::FileSizeLimit fullDisk(10);
        for (const auto& [set, named, kind] : cases) statuses.push_back(set(named, "true", kind));
    }
    EXPECT_THAT(statuses, ElementsAre(370, 372, 371, 373));
    EXPECT_EQ(harness::FileContent(TCLIGetAliasFileName()), "");
}

// An enabled state of 2 does not count as disabled: those requests fail because they change
// nothing. At 0 even a complete request is refused, with 379.
TEST_F(VirtualPorts, ARequestNeedsAnEnabledPortAndSomethingToChange) {
    entry->QoSSettingEnable = 2;
    EXPECT_EQ(SetvPortQoS(vport, kQoSNotGiven, kQoSNotGiven, kQoSNotGiven, 0), -1);
    EXPECT_EQ(SetvPortQoS(vport, kQoSNotGiven, kQoSNotGiven, 2, 0), -1);
    entry->QoSSettingEnable = 0;
    EXPECT_EQ(SetvPortQoS(vport, kQoSTypeBandwidth, 0, 1, 10), 379);
    EXPECT_EQ(SetvPortQoS(nullptr, kQoSNotGiven, kQoSNotGiven, 1, 0), -1);
}

TEST_F(VirtualPorts, EachPhysicalPortsSharesAreCheckedOnTheirOwn) {
    const auto listOf = [](const support::Wwn& wwpn, int16_t share) {
        QoSvPortList list;
        list.ports.push_back({.WWPN = wwpn, .QoSType = kQoSTypeBandwidth, .QoSVal = share});
        return list;
    };
    // Two physical ports with one virtual port each. Added together, 60 and 60 would exceed 100,
    // but each list is measured alone, so the first port may rise from 10 to 60.
    masterList = {listOf(entry->WWPN, 10), listOf(nameWith(0x90), 60)};
    EXPECT_EQ(ValidateAndAdjustQoSList(entry, kQoSTypeBandwidth, 60), 0);
    EXPECT_EQ(masterList[0].ports[0].QoSVal, 60);
    EXPECT_EQ(ValidateAndAdjustQoSList(entry, kQoSTypeBandwidth, 101), 376);
    EXPECT_EQ(ValidateAndAdjustQoSList(entry, kQoSTypePriority, 3), 283);  // the other port has no device
    EXPECT_EQ(ValidateAndAdjustQoSList(nullptr, kQoSTypeBandwidth, 1), 10);
}

TEST_F(VirtualPorts, TheMenuOffersWhatThePortsStateAllows) {
    share({30});
    ASSERT_EQ(InitializeQoSList(), 0);
    QoSvPortList& list = *GetPhysicalPortList(port->portWwn());
    // The menu wants an index. The subtraction works because the list found is an element of the
    // master list, which is contiguous.
    const size_t listIndex = &list - &masterList[0];
    QoSvPortEntry& shared = list.ports[0];
    struct Case {
        int16_t enabled;
        int16_t locked;
        const char* input;
        int result;
        const char* shown;
    };
    // Choosing Return gives 1, an invalid choice 0. In the fifth case 40 is taken as the bandwidth
    // and 7 is then an invalid choice, so the share stays at 40.
    const Case cases[] = {
        {0, 0, "7\n", 0, "  1. Enable vPort\n  2. Return\n\n  Enter Selection : \n\tError : Invalid Selection...\n"},
        {0, 0, "2\n", 1, "  1. Enable vPort\n  2. Return\n\n  Enter Selection : "},
        {1, 1, "3\n", 1, "  1. Unlock vPort\n  2. Disable vPort\n  3. Return\n\n  Enter Selection : "},
        {0, 1, "4\n", 1, "  3. Unlock vPort\n  4. Return\n\n  Enter Selection : "},
        {1, 0, "40\n7\n", 0, "(apply setting later)\n\n  Enter Selection : \n\tError : Invalid Selection...\n"},
        {1, 0, "101\n", 0, "\n\tError :  Can't allocate the bandwidth\n"},
    };
    for (const Case& c : cases) {
        shared.QoSSettingEnable = c.enabled;
        shared.QoSSettingLock = c.locked;
        // The states were changed directly in the list, so its derived values are brought up to
        // date before the menu reads them.
        InitializePortListValues(&list);
        harness::PutFile("/tmp/answers", c.input);
        ASSERT_NE(std::freopen("/tmp/answers", "r", stdin), nullptr);
        testing::internal::CaptureStdout();
        EXPECT_EQ(SelectAndSetBandwidth(listIndex, 0), c.result) << c.input;
        EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::EndsWith(c.shown)) << c.input;
    }
    // The last case asked for 101, which cannot be allocated, so the 40 of the case before is
    // still there.
    EXPECT_EQ(shared.QoSVal, 40);
    EXPECT_EQ(SelectAndSetBandwidth(listIndex, 1), 10);
}

TEST(VirtualFabrics, NumbersAreParsedByOperation) {
    // Fabric numbers run from 0 to 127 and an empty text counts as 0. Operation 1 accepts "7a" but
    // stores nothing.
    const std::tuple<int, const char*, int, int32_t> cases[] = {
        {3, "127", 0, 127}, {3, "128", -1, -1}, {3, "-1", -1, -1},  {3, "7a", -1, -1}, {3, "", 0, 0},
        {4, "12", 0, 12},   {5, "ALL", -1, -1}, {4, "all", -1, -1}, {1, "7a", 0, -1},
    };
    for (const auto& [operation, text, result, number] : cases) {
        // Zero is a valid number, so the reset to -1 is what shows that a parse stored nothing.
        g_vSANNumber = bAllVF = -1;
        UserVportOptions().iVSanNumber = -1;
        EXPECT_EQ(ParseVSANParameters(operation, text), result) << operation << text;
        const int32_t stored = operation == kVportCommandQoSInfo ? g_vSANNumber : UserVportOptions().iVSanNumber;
        EXPECT_EQ(stored, number) << operation << text;
    }
    EXPECT_EQ(ParseVSANParameters(kVportCommandQoSInfo, "All"), 0);
    EXPECT_EQ(bAllVF, 1);
}

// Fabric 3 keeps the priority 7 through the second creation, which shows that an existing list is
// left alone. Fabric 4 keeps its default 2, since a priority of 8 is refused.
TEST(VirtualFabrics, TheDefaultListIsMadeOnce) {
    CreateUservSANs();
    EXPECT_EQ(AddUserVSANParameters(3, 7, {}, kVsanCommandSetPriority), 0);
    EXPECT_EQ(AddUserVSANParameters(4, 8, {}, kVsanCommandSetPriority), -1);
    EXPECT_EQ(AddUserVSANParameters(128, 0, {}, kVsanCommandAdd), -1);
    EXPECT_EQ(AddUserVSANParameters(4, 0, {}, 3), 288);
    CreateUservSANs();
    std::vector<std::pair<int32_t, int32_t>> fabrics;
    for (const sUservSANOptions& fabric : GetUserVSANList()) {
        fabrics.emplace_back(fabric.iVSANNumber, fabric.iPriorityQoS);
        EXPECT_THAT(fabric.iVPortBoundIdList, testing::Each(-1));
    }
    EXPECT_THAT(fabrics, ElementsAre(std::pair(0, 0), std::pair(1, 0), std::pair(2, 1), std::pair(3, 7),
                                     std::pair(4, 2), std::pair(5, 2), std::pair(6, 3)));
}

TEST_F(VirtualPorts, TheXmlFormsOfTheRequestsAreWholeDocuments) {
    CreateUservSANs();
    // The order matters. The first case leaves the parsed port list empty, which is why the
    // second, with no setup, returns 0, and the last two share the parsed "all".
    const std::pair<const char*, std::function<int()>> cases[] = {
        {"ports",
         [&] {
             g_ParsingQoSvPortList = {{.WWPN = nameWith(0x77), .QoSType = 0, .QoSVal = 5},
                                      {.WWPN = port->portWwn(), .QoSType = 0, .QoSVal = 5}};
             return UpdateVirtualPorts(port);
         }},
        {"no ports", [&] { return UpdateVirtualPorts(port); }},
        {"fabrics",
         [&] {
             g_ParsingVSANList = {{.iVSANNumber = 1, .iPriorityQoS = 2}, {.iVSANNumber = 99, .iPriorityQoS = 2}};
             return UpdateVirtualFabrics(port);
         }},
        {"no virtual port in the list",
         [&] {
             entry->ConfigStatus = 0;
             ParseVportParameters(kVportCommandList, "all");
             return ListVirtualPortsHBA(port);
         }},
        {"no virtual port in the driver", [&] { return ListVirtualPortsHBA_1(port); }},
    };
    const int results[] = {283, 0, 410, 283, 283};
    bXmlOutPut = 1;
    for (size_t n = 0; n < std::size(cases); ++n) {
        console.clear();
        EXPECT_EQ(cases[n].second(), results[n]) << cases[n].first;
        EXPECT_EQ(harness::XmlDocumentFault(console.text()), "") << cases[n].first;
    }
    // Fabric 99 failed the request as a whole, but the valid change to fabric 1 was still stored.
    EXPECT_EQ(GetUserVSANList()[1].iPriorityQoS, 2);
}

TEST_F(VirtualPorts, FabricsBindUnbindAndTakePriorities) {
    CreateUservSANs();
    // Operation 4 binds and 5 unbinds, and -1 marks an unused place. Binding port 7 again gives
    // 290, and unbinding port 8 twice gives 289.
    EXPECT_EQ(AddUserVSANParameters(2, 0, std::array{-1, -1, 7, 8}, 4), 0);
    EXPECT_EQ(AddUserVSANParameters(2, 0, std::array{-1, -1, 7}, 4), 290);
    EXPECT_EQ(AddUserVSANParameters(2, 0, std::array{8}, 5), 0);
    EXPECT_EQ(AddUserVSANParameters(2, 0, std::array{8}, 5), 289);
    PrintVSANInfo(&GetUserVSANList()[2]);
    EXPECT_THAT(console.lines(), ElementsAre("VF (2), QoS 1", "Bound to vPort 7"));

    // Priority 8 is refused and decides the status, but the fabric after it still gets its 7.
    g_ParsingVSANList = {{1, 8}, {2, 7}};
    EXPECT_EQ(UpdateVirtualFabrics(port), -1);
    EXPECT_EQ(GetUserVSANList()[2].iPriorityQoS, 7);

    const sHBAVSANVPort request{.iAdapterNumber = static_cast<int32_t>(port->DeviceNumber)};
    EXPECT_EQ(CreateVirtualSAN(request).iStatus, 0x20000066);
    EXPECT_THAT(GetVirtualSANInfo(request).fabrics, ElementsAre(testing::Field(&sVirtualSANInfo::iVirtualSAN, 999)));
}

}  // namespace
}  // namespace mgapi
