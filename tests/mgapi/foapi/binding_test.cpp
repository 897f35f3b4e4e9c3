#include <functional>
#include <tuple>

#include "mgapi/common/src/cli/identifiers.hpp"
#include "mgapi/common/src/cli/option_state.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/san/binding_list.hpp"
#include "mgapi/common/src/san/binding_removal.hpp"
#include "mgapi/common/src/san/binding_report.hpp"
#include "mgapi/common/src/san/binding_save.hpp"
#include "mgapi/common/src/san/selective_lun_report.hpp"
#include "mgapi/common/src/san/selective_luns.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/core/device_configuration.hpp"
#include "mgapi/foapi/port_lists.hpp"
#include "support/text.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/mgapi/devices.hpp"
#include "tests/mgapi/foapi/failover_driver.hpp"

namespace mgapi {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using Ids = std::vector<std::pair<uint64_t, int>>;

/// Port 0 of the demo host, with the targets 1 to 3 (names 0x1n and 0x2n, LUNs 0 and 5) and an empty older store.
class Binding : public testing::Test {
protected:
    Binding() {
        for (const uint16_t n : {0, 1, 2, 3}) {
            AddPort(n, "cva2300", library.port(n)->portWwn());
            library.port(n)->TargetList = {};
        }
        harness::PutFile("/etc/modules.conf", "");
        for (const int n : {1, 2, 3}) port->TargetList.append(target(n));
        // A refresh by position would put the host's real targets in their place.
        harness::FailChannel(harness::Callback::DiscTarget);
    }

    static SDMTarget target(int n) {
        SDMTarget made{.TargetType = kTargetTypeDisk};
        Name(0x10 + n).copyTo(made.DiscTargetProperty.NodeWWN);
        Name(0x20 + n).copyTo(made.DiscTargetProperty.PortWWN);
        made.DiscTargetProperty.PortID[2] = n;
        support::SetFieldText(made.TargetVendorID, "ACME");
        support::SetFieldText(made.TargetProductID, "Array");
        made.LunList = {{.LunID = 0}, {.LunID = 5}};
        return made;
    }

    static sTargetItem item(int n, uint16_t id) {
        sTargetItem made = BindingOf(target(n));
        made.targetid = id;
        return made;
    }

    Ids stored() const {
        std::vector<FOPORTSUMMARYENTRY> entries;
        EXPECT_EQ(ReadStoredTargets(*port, entries), 0);
        Ids ids;
        for (const auto& entry : entries) ids.emplace_back(support::Wwn(entry.PortName).number(), entry.TargetId);
        return ids;
    }

    void bind(std::initializer_list<sTargetItem> items) {
        g_headtargetitemlist = items;
        ASSERT_EQ(saveTargetPersistentData(port), 0);
        FreeTargetItemList();
    }

    int lunState(int n, uint16_t lun) const {
        return retrieveLunDataSpecificTargetSpecificLunOnMenu(port, Name(0x10 + n), Name(0x20 + n), lun);
    }

    harness::Library library;
    SDMDevice* port = library.port(0);
    harness::ConsoleCapture console;
};

TEST_F(Binding, AutomaticBindingKeepsStoredIdsAndTheUserCanSwapThem) {
    bind({item(2, 0)});
    ASSERT_EQ(AutoConfigureTargetPersistentBinding(port), 0);
    EXPECT_EQ(stored(), (Ids{{0x21, 1}, {0x22, 0}, {0x23, 2}}));
    EXPECT_THAT(console.text(), HasSubstr("Configuration saved on HBA instance 0 (WWPN " + port->portWwn().text()));

    EXPECT_EQ(AddTargetItemToList(item(3, 1), ADD_FROM_COMMAND_LINE), 0);
    EXPECT_EQ(AddTargetItemToList(item(2, 1), ADD_FROM_COMMAND_LINE), 110);
    ASSERT_EQ(updateBindingEntriesFromCmdLine(port, true), 0);
    ASSERT_EQ(saveTargetData(port), 0);
    EXPECT_EQ(stored(), (Ids{{0x21, 2}, {0x22, 0}, {0x23, 1}}));

    EXPECT_EQ(UpdateTargetEntryInTargetItemList(item(3, 77), 2, false), 2);
    EXPECT_EQ(saveTargetData(port), 110);
    EXPECT_EQ(stored(), (Ids{{0x21, 2}, {0x22, 0}, {0x23, 1}}));
}

// Each item is checked against every later one, so an invalid ID behind a repeated pair is what the first item
// finds. A removal answers the item's position.
TEST_F(Binding, TheListsChecksAndRemovalsAnswerInListOrder) {
    const std::pair<std::vector<uint16_t>, int> cases[] = {{{1, 2, 3}, 0},     {{1, 2, 2}, 110},
                                                           {{1, 300}, 111},    {{5, 6, 6, 300}, 111},
                                                           {{300, 6, 6}, 111}, {{255, 255}, 110}};
    for (const auto& [ids, expected] : cases) {
        g_headtargetitemlist.clear();
        for (size_t n = 0; n < ids.size(); ++n) g_headtargetitemlist.push_back(item(static_cast<int>(n + 1), ids[n]));
        EXPECT_EQ(checkForInvalidAndDuplicateID(port), expected) << testing::PrintToString(ids);
    }

    g_headtargetitemlist = {item(1, 1), item(2, 2), item(3, 3)};
    EXPECT_EQ(DeleteEntryInTargetItemList(item(2, 9)), 1);
    EXPECT_EQ(DeleteEntryInTargetItemList(item(1, 9)), 0);
    EXPECT_EQ(DeleteEntryInTargetItemList(item(1, 9)), 117);
    EXPECT_EQ(GetTotalTargetInTargetItemList(), 1);
    EXPECT_EQ(g_headtargetitemlist[0].WWPN, item(3, 3).WWPN);
    g_headtargetitemlist.clear();
    EXPECT_EQ(DeleteEntryInTargetItemList(item(3, 3)), 117);
}

TEST_F(Binding, AnItemWithoutRoomIsRefused) {
    std::vector<sTargetItem>().swap(g_cmdtargetitemlist);
    std::vector<sTargetItem>().swap(g_headtargetitemlist);
    {
        const harness::AllocationFailures refused([](size_t size) { return size == sizeof(sTargetItem); });
        EXPECT_EQ(AddTargetItemToList(item(3, 1), ADD_FROM_COMMAND_LINE), 115);
        EXPECT_EQ(AddConfiguredTargetItemToList(item(3, 1)), 115);
        EXPECT_EQ(AddNewEntryToTargetItemList(item(3, 1), true), 115);
    }
    EXPECT_TRUE(g_cmdtargetitemlist.empty());
    EXPECT_TRUE(g_headtargetitemlist.empty());
    EXPECT_EQ(AddTargetItemToList(item(3, 1), ADD_FROM_COMMAND_LINE), 0);
}

// Each way of saving that runs out of room for a binding, a stored one or a new one, says so and stores nothing,
// rather than save the list without it. Here the lists have room for one item only.
TEST_F(Binding, ASaveWithoutRoomForABindingStoresNothing) {
    const auto withoutRoom = [](const std::function<int()>& call) {
        std::vector<sTargetItem>().swap(g_cmdtargetitemlist);
        std::vector<sTargetItem>().swap(g_headtargetitemlist);
        const harness::AllocationFailures refused([](size_t size) { return size == 2 * sizeof(sTargetItem); });
        return call();
    };
    const std::pair<const char*, std::function<int()>> cases[] = {
        {"automatic", [&] { return AutoConfigureTargetPersistentBinding(port); }},
        {"unbind one", [&] { return UnbindSingleTarget(port, Name(0x11)); }},
        {"older", [&] { return saveTargetDataOld(port); }},
    };
    for (const auto& [name, call] : cases) {
        SCOPED_TRACE(name);
        bind({item(1, 1), item(2, 7)});
        GetPersistentDeviceListSpecificHBA(port, true);
        console.clear();
        EXPECT_EQ(withoutRoom(call), 115);
        EXPECT_EQ(console.text(), "Unable to allocate memory!\n");
        EXPECT_EQ(stored(), (Ids{{0x21, 1}, {0x22, 7}}));
        FreePersistentDeviceList();
    }
    GetPersistentDeviceListSpecificHBA(port, true);
    EXPECT_EQ(withoutRoom([&] { return updateTargetPersistentBindingList(port); }), 115) << "not a duplicate id";
}

TEST_F(Binding, ALunChoiceWithoutRoomIsRefused) {
    std::vector<LunItem>().swap(g_headlunitemlist);
    int status = 0;
    int parsed = 0;
    {
        const harness::AllocationFailures refused([](size_t size) { return size == sizeof(LunItem); });
        status = AddLunItemToList({Name(0x11), Name(0x21), 5, true}, ADD_FROM_COMMAND_LINE);
        parsed = ParseSelectiveLUNParameters(Name(0x11).text(), Name(0x21).text(), "5", "enable");
    }
    EXPECT_EQ(status, 115);
    EXPECT_EQ(parsed, 115);
    EXPECT_EQ(g_statusMsg, "Unable to update new configuration!");
    EXPECT_TRUE(g_headlunitemlist.empty());
    EXPECT_EQ(AddLunItemToList({Name(0x11), Name(0x21), 5, true}, ADD_FROM_COMMAND_LINE), 0);
}

// The copy of the stored targets that every binding command reads first: without room for it a command says so and
// changes nothing, rather than fail out of the call or take the store for unreadable. It says so where it would say
// that the store is unreadable: in XML mode as a status document, or on the console in either mode.
TEST_F(Binding, AStoredListWithoutRoomGives115) {
    bind({item(1, 1), item(2, 2), item(3, 3)});
    const int lunBefore = lunState(1, 5);
    enum class Told { Nothing, InTheMode, OnTheConsole };
    const std::tuple<const char*, std::function<int()>, Told> cases[] = {
        {"binding list", [&] { return GetTargetItemBindingListfromHBA(port, true); }, Told::Nothing},
        {"device list", [&] { return GetPersistentDeviceListSpecificHBA(port, true); }, Told::Nothing},
        {"command list", [&] { return updateTargetPersistentList(port); }, Told::Nothing},
        {"unbind all", [&] { return UnbindAllTargetsSpecificHBA(port); }, Told::InTheMode},
        {"remove all", [&] { return removeAllTargetPersistentDataSpecificHBA(port); }, Told::OnTheConsole},
        {"luns of one", [&] { return saveLunDataSpecificTarget(port, Name(0x11), Name(0x21), false); },
         Told::OnTheConsole},
        {"luns of all", [&] { return saveLunDataAll(port, false); }, Told::OnTheConsole},
        {"failover", [&] { return DetectFailOverConfigByKTRSpecificHBA(port); }, Told::OnTheConsole},
    };
    const std::string noRoom = "Unable to allocate memory!";
    for (const int xml : {0, 1}) {
        bXmlOutPut = xml;
        for (const auto& [name, call, told] : cases) {
            SCOPED_TRACE(std::string(name) + (xml != 0 ? " in XML mode" : ""));
            console.clear();
            int status = 0;
            {
                const harness::AllocationFailures refused(
                    [](size_t size) { return size == 3 * sizeof(FOPORTSUMMARYENTRY); });
                status = call();
            }
            EXPECT_EQ(status, 115);
            if (told == Told::Nothing) {
                EXPECT_EQ(console.text(), "");
            } else if (told == Told::InTheMode && xml != 0) {
                EXPECT_EQ(harness::XmlDocumentFault(console.text()), "");
                EXPECT_THAT(console.text(), HasSubstr(noRoom));
            } else {
                EXPECT_EQ(console.text(), noRoom + "\n");
            }
            FreeTargetItemList();
            FreePersistentDeviceList();
        }
    }
    bXmlOutPut = 0;
    uint16_t id = 0;
    {
        const harness::AllocationFailures refused([](size_t size) { return size == 3 * sizeof(FOPORTSUMMARYENTRY); });
        EXPECT_EQ(GetTargetIdFromFOPortSummaryPerAdapter(port, &port->TargetList[1], id), 0);
    }
    EXPECT_EQ(id, 2);
    EXPECT_EQ(stored(), (Ids{{0x21, 1}, {0x22, 2}, {0x23, 3}}));
    EXPECT_EQ(lunState(1, 5), lunBefore) << "no LUN was disabled";
}

TEST_F(Binding, TheReportShowsBoundAndUnboundTargets) {
    EXPECT_EQ(DisplayTargetPersistBinding(port), 0);
    EXPECT_THAT(console.text(), HasSubstr("No target persistent binding configuration on HBA instance 0"));
    bind({item(1, 9)});
    for (const auto report : {DisplayTargetPersistBinding, retrieveTargetPersistentDataSpecificHBAOld}) {
        console.clear();
        EXPECT_EQ(report(port), 0);
        EXPECT_THAT(console.lines(),
                    Contains(" YesFCP Disk               ACME Array 00-00-00-00-00-00-00-21 00-00-01 9"));
        EXPECT_THAT(console.lines(),
                    Contains("  NoFCP Disk               ACME Array 00-00-00-00-00-00-00-22 00-00-02"));
    }
}

TEST_F(Binding, UnbindingSaysSoOnlyWhenSomethingWasRemoved) {
    bind({item(1, 1), item(2, 2), item(3, 3)});
    EXPECT_EQ(UnbindSingleTarget(port, Name(0x19)), 116);
    EXPECT_EQ(unbindSpecificTargetPerHBA(port, Name(0x19)), 117);
    EXPECT_EQ(console.lines().back(),
              "Configuration aborted. Target 00-00-00-00-00-00-00-19 is not persistently bound!");
    EXPECT_EQ(UnbindSingleTarget(port, Name(0x11)), 0);
    EXPECT_EQ(UnbindSingleTarget(port, Name(0x11)), 117);
    EXPECT_EQ(removeTargetPersistentDataSpecificTarget3(port, Name(0x12)), 0);
    EXPECT_EQ(stored(), (Ids{{0x23, 3}}));
    EXPECT_EQ(UnbindAllTargetsSpecificHBA(port), 0);
    EXPECT_EQ(UnbindAllTargetsSpecificHBA(port), 116);
}

// Only the removal that does not look at the persistent-device list first logs the store's slots, and it logs
// every one in use, also those after the one that it deletes.
TEST_F(Binding, TheStoresSlotsAreLoggedByOneRemovalOnly) {
    bind({item(1, 1), item(2, 2), item(3, 3)});
    harness::StartLibraryLog();
    EXPECT_EQ(removeTargetPersistentDataSpecificTarget3(port, Name(0x12)), 0);
    EXPECT_FALSE(support::Contains(harness::LibraryLog(), "FO entry"));
    EXPECT_EQ(unbindSpecificTargetPerHBA(port, Name(0x11)), 0);
    EXPECT_EQ(stored(), (Ids{{0x23, 3}}));
    std::vector<std::string> slots;
    const std::string log = harness::LibraryLog();
    for (const std::string_view line : support::Split(log, '\n')) {
        if (support::Contains(line, "FO entry")) slots.emplace_back(line.substr(line.find("FO entry")));
    }
    EXPECT_THAT(slots, ElementsAre("FO entry 00-00-00-00-00-00-00-11", "FO entry 00-00-00-00-00-00-00-13"));
}

// Binding every adapter saves each one as saveTargetData does, with its log lines.
TEST_F(Binding, EachAdaptersSaveLogsAsASave) {
    harness::StartLibraryLog();
    ASSERT_EQ(AutoConfigureTargetPersistentBindingAllHBAs(), 119) << "the last port has no targets";
    const std::string log = harness::LibraryLog();
    const auto count = [&](std::string_view text) {
        return std::ranges::count_if(support::Split(log, '\n'),
                                     [&](std::string_view line) { return support::Contains(line, text); });
    };
    EXPECT_EQ(count("saveTargetData: enter..."), 1);
    EXPECT_EQ(count("PrintTargetItemList: "), 3);
    EXPECT_EQ(stored(), (Ids{{0x21, 0}, {0x22, 1}, {0x23, 2}}));
}

TEST_F(Binding, NothingIsSavedOverAStoreThatCannotBeRead) {
    bind({item(2, 7)});
    api_priv_data[0].features = CVAPI_FEATURE_NO_FAILOVER;
    g_cmdtargetitemlist = {item(1, 7)};
    EXPECT_EQ(updateBindingEntriesFromCmdLine(port, true), 114);
    EXPECT_EQ(AutoConfigureTargetPersistentBinding(port), 114);
    EXPECT_THAT(console.lines(), ElementsAre("Unable to read persistent data from persistent storage!"));
    api_priv_data[0].features = 0;
    EXPECT_EQ(stored(), (Ids{{0x22, 7}}));
}

// The last port that failed decides; a later success or port with nothing to do (no stored bindings, no targets)
// does not take its place. Without a failure the last port speaks.
TEST_F(Binding, AnEarlierPortsFailureIsNotHiddenByTheLast) {
    const std::pair<std::array<int, 4>, int> cases[] = {
        {{117, 0, 0, 116}, 117}, {{-1, 0, 0, 119}, -1},   {{0, -1, 117, 0}, 117}, {{114, 116, 119, 110}, 110},
        {{116, 119, 0, 0}, 0},   {{0, 0, 119, 116}, 116}, {{0, 0, 0, 0}, 0}};
    for (const auto& [statuses, result] : cases) {
        const int* next = statuses.data();
        EXPECT_EQ(ForEachBindablePort([&](SDMDevice&) { return *next++; }, 8), result)
            << testing::PrintToString(statuses);
    }
}

// The walk's first port holds a binding whose ID no save may store, its second has targets, and the last two have
// none: binding every adapter gives the first port's failure, not the last one's "no devices", and binds the second
// all the same.
TEST_F(Binding, BindingEveryAdapterGivesTheFailureOfAnEarlierPort) {
    std::vector<SDMDevice*> walk;
    for (SDMDevice& listed : GetMyDeviceList()) walk.push_back(&listed);
    ASSERT_EQ(walk.size(), 4U);
    port->TargetList = {};
    SDMDevice& failing = *walk[0];
    SDMDevice& bound = *walk[1];
    AddPort(bound.DeviceNumber, "cva2400", bound.portWwn());  // a module line of its own, which the other cannot spoil
    for (const int n : {1, 2, 3}) {
        failing.TargetList.append(target(n));
        bound.TargetList.append(target(n));
    }
    g_headtargetitemlist = {item(1, 1)};
    ASSERT_EQ(saveTargetPersistentData(&failing), 0);
    FreeTargetItemList();
    std::string stored = harness::FileContent("/etc/modules.conf");
    for (size_t at = 0; (at = stored.find("-tgt-1-", at)) != std::string::npos;) stored.replace(at, 7, "-tgt-300-");
    harness::PutFile("/etc/modules.conf", stored);

    EXPECT_EQ(AutoConfigureTargetPersistentBindingAllHBAs(), -1);
    std::vector<FOPORTSUMMARYENTRY> entries;
    ASSERT_EQ(ReadStoredTargets(bound, entries), 0);
    EXPECT_EQ(entries.size(), 3U);
    EXPECT_EQ(harness::FileContent("/etc/modules.conf").find(stored), 0U) << "the first port's line is as it was";
    EXPECT_THAT(
        console.lines(),
        ElementsAre(HasSubstr(support::Format("Unable to save persistent binding configuration on HBA instance %u",
                                              failing.DeviceNumber)),
                    HasSubstr(support::Format("Configuration saved on HBA instance %u", bound.DeviceNumber))));
}

TEST_F(Binding, LunChoicesAreStoredForBoundTargetsOnly) {
    bind({item(1, 1), item(2, 2)});
    AddLunItemToList({Name(0x11), Name(0x21), 5, true}, ADD_FROM_COMMAND_LINE);
    AddLunItemToList({Name(0x11), Name(0x21), 5, false}, ADD_FROM_COMMAND_LINE);
    ASSERT_EQ(saveLunDataSpecificTargetSpecificLun(port), 0);
    ASSERT_EQ(saveLunDataSpecificTarget(port, Name(0x12), Name(0x22), false), 0);
    EXPECT_THAT((std::array{lunState(1, 0), lunState(1, 5), lunState(2, 0), lunState(2, 5)}),
                ElementsAre(9, 10, 10, 10));

    console.clear();
    EXPECT_EQ(retrieveLunDataSpecificTarget(port, Name(0x11), Name(0x21)), 0);
    EXPECT_THAT(
        console.text(),
        testing::EndsWith("  YesFCP Disk               ACME Array  00-00-00-00-00-00-00-21 0\n" + std::string(80, '-') +
                          "\n   NoFCP Disk               ACME Array  00-00-00-00-00-00-00-21 5\n"));
    EXPECT_EQ(retrieveLunDataSpecificTargetSpecificLun(port, Name(0x11), Name(0x21), 4), 118);
    EXPECT_EQ(retrieveLunDataSpecificTargetSpecificLun(port, Name(0x13), Name(0x23), 0), 116);

    AddLunItemToList({Name(0x11), Name(0x21), 4, true}, ADD_FROM_COMMAND_LINE);
    EXPECT_EQ(saveLunDataSpecificTargetSpecificLun(port), 118);
    ASSERT_EQ(saveLunDataAll(port, true), 0);
    EXPECT_EQ(lunState(2, 5), 9);

    harness::PutFile("/etc/modprobe.conf", "options cva2300 Bind=1\n");
    EXPECT_EQ(saveLunDataSpecificTarget(port, Name(0x13), Name(0x23), false), 116);
    EXPECT_EQ(stored(), (Ids{{0x21, 1}, {0x22, 2}}));
}

TEST_F(Binding, ASaveStaysInsideItsLists) {
    port->TargetList[0].TargetAgentFlags = agent_flags::kLunDataPending;
    port->TargetList[0].LunList = {{.LunID = 4096 + 32 + 5}};  // would be LUN 5 of the next entry
    ASSERT_EQ(SaveDeviceConfiguration(*port), 0);
    EXPECT_EQ(lunState(2, 5), 9);

    for (int n = 4; n <= 257; ++n) port->TargetList.append(target(n));
    EXPECT_EQ(SaveDeviceConfiguration(*port), -1);
    EXPECT_EQ(stored().size(), 3U);
}

TEST_F(Binding, ASaveLeavesOutTargetsThatAreUnboundOrStayUnconfigured) {
    port->TargetList[0].TargetMultipathControl = multipath::kUnconfigured;
    port->TargetList[0].TargetNewMultipathControl = 0xFF;  // nothing chosen yet
    port->TargetList[1].TargetBindFlags = kTargetUnbound;
    port->TargetList[2].TargetMultipathControl = multipath::kUnconfigured;
    port->TargetList[2].DiscTargetProperty.TargetID = 7;
    ASSERT_EQ(SaveDeviceConfiguration(*port), 0);
    EXPECT_EQ(stored(), (Ids{{0x23, 7}}));

    const auto luns = std::make_unique<FOLUNDATALIST>();
    ASSERT_EQ(ReadFailoverList(*port, kFoModePersistent, *luns), 0U);
    ASSERT_EQ(luns->EntryCount, 1);
    EXPECT_EQ(support::Wwn(luns->DataEntry[0].PortName), Name(0x23));
    EXPECT_TRUE(std::ranges::all_of(luns->DataEntry[0].Data, [](uint8_t lun) { return (lun & 0x80) != 0; }));
}

TEST_F(Binding, AnUpdateSendsThePendingStateToTheDriver) {
    port->TargetList[0].TargetBindFlags = kTargetUnbound;
    driver.answer = [](support::MutableByteView reply) {
        if (driver.lastRequest != 0xC07479D0) return;
        reply.write(3 * 68 + 8, Name(0x11));
        reply.write(3 * 68 + 24, Name(0x21));
    };
    ASSERT_EQ(UpdateDeviceConfiguration(*port, 0), 0);
    ASSERT_EQ(driver.lastRequest, 0xC07479D1);
    EXPECT_EQ(driver.lastInput[32 + 3 * 68 + 19], 0x40);
    driver.status = 2;
    EXPECT_EQ(UpdateDeviceConfiguration(*port, 0), -1);
}

TEST_F(Binding, ALunListThatCannotBeHadStopsBeforeTheDriver) {
    using Call = int (*)(SDMDevice&);
    const std::pair<Call, const char*> calls[] = {
        {[](SDMDevice& device) { return SaveLinuxDeviceConfiguration(device); }, "SaveLinuxDeviceConfiguration"},
        {[](SDMDevice& device) { return UpdateDeviceConfiguration(device, 0); }, "UpdateDeviceConfiguration"},
    };
    for (const auto& [call, routine] : calls) {
        SCOPED_TRACE(routine);
        console.clear();
        driver.lastRequest = 0;
        {
            const harness::AllocationFailures refused([](size_t size) { return size == sizeof(FOLUNDATALIST); });
            EXPECT_EQ(call(*port), -1);
        }
        EXPECT_EQ(driver.lastRequest, 0U);
        EXPECT_THAT(console.coreMessages(),
                    testing::Contains(std::string("Error: ") + routine + ": Unable to allocate memory for Lun data"));
    }
}

// The save takes a second list for what it stores; without it the save fails the same way, and stores nothing.
TEST_F(Binding, ASaveWithoutRoomForItsSecondLunListFailsBeforeTheDriver) {
    static int lists = 0;
    driver.lastRequest = 0;
    {
        const harness::AllocationFailures refused(
            [](size_t size) { return size == sizeof(FOLUNDATALIST) && ++lists == 2; });
        EXPECT_EQ(SaveLinuxDeviceConfiguration(*port), -1);
    }
    EXPECT_EQ(driver.lastRequest, 0U);
    EXPECT_THAT(console.coreMessages(),
                testing::Contains("Error: SaveLinuxDeviceConfiguration: Unable to allocate memory for Lun data"));
}

TEST_F(Binding, AReportWhoseStoredListCannotBeHadGives115) {
    bind({item(1, 1)});
    AddLunItemToList({Name(0x11), Name(0x21), 0, true}, ADD_FROM_COMMAND_LINE);
    ASSERT_EQ(saveLunDataSpecificTargetSpecificLun(port), 0);
    const std::tuple<const char*, std::function<int()>, const char*> cases[] = {
        {"one lun", [&] { return retrieveLunDataSpecificTargetSpecificLun(port, Name(0x11), Name(0x21), 0); },
         "Unable to allocate memory!\n"},
        {"one target", [&] { return retrieveLunDataSpecificTarget(port, Name(0x11), Name(0x21)); },
         "Unable to allocate memory!\n"},
        {"all luns", [&] { return retrieveLunDataAll(port); }, ""},
        {"menu", [&] { return retrieveLunDataSpecificTargetSpecificLunOnMenu(port, Name(0x11), Name(0x21), 0); },
         "Unable to allocate memory!\n"},
    };
    for (const auto& [name, call, text] : cases) {
        SCOPED_TRACE(name);
        ASSERT_EQ(call(), std::string_view(name) == "menu" ? 9 : 0);
        console.clear();
        const harness::AllocationFailures refused([](size_t size) { return size == sizeof(FOLUNDATALIST); });
        EXPECT_EQ(call(), 115);
        EXPECT_EQ(console.text(), text);
    }
    console.clear();
    {
        const harness::AllocationFailures refused([](size_t size) { return size == sizeof(FOLUNDATALIST); });
        DisplaySelectiveLunsThisOneTarget(port, &port->TargetList[0]);
        AddLunItemToList({Name(0x11), Name(0x21), 0, false}, ADD_FROM_COMMAND_LINE);
        EXPECT_EQ(saveLunDataSpecificTargetSpecificLun(port), 115);
        EXPECT_EQ(console.text(), "Unable to allocate memory!\n");
        console.clear();
        EXPECT_EQ(saveLunDataSpecificTarget(port, Name(0x11), Name(0x21), false), 115);
        g_headtargetitemlist = {item(1, 1)};
        EXPECT_EQ(saveTargetPersistentData(port), 115);
        FreeTargetItemList();
    }
    EXPECT_EQ(console.text(), "");
    EXPECT_EQ(lunState(1, 0), 9) << "nothing was stored";

    // The unbinding itself is done, so only its LUN step is passed over.
    bSetFeatures = 1;
    {
        const harness::AllocationFailures refused([](size_t size) { return size == sizeof(FOLUNDATALIST); });
        EXPECT_EQ(UnbindAllTargetsSpecificHBA(port), 0);
    }
    bSetFeatures = 0;
    EXPECT_EQ(UnbindAllTargetsSpecificHBA(port), 116) << "the first unbinding was done";
}

TEST_F(Binding, TheXmlFormsAreWholeDocuments) {
    bind({item(1, 1), item(2, 2)});
    const std::pair<const char*, std::function<int()>> cases[] = {
        {"bindings", [&] { return DisplayTargetPersistBinding(port); }},
        {"all bindings", [] { return DisplayTargetPersistBinding(nullptr); }},
        {"auto", [&] { return AutoConfigureTargetPersistentBinding(port); }},
        {"auto all", [] { return AutoConfigureTargetPersistentBindingAllHBAs(); }},
        {"one lun", [&] { return retrieveLunDataSpecificTargetSpecificLun(port, Name(0x11), Name(0x21), 5); }},
        {"missing lun", [&] { return retrieveLunDataSpecificTargetSpecificLun(port, Name(0x11), Name(0x21), 4); }},
        {"one target", [&] { return retrieveLunDataSpecificTarget(port, Name(0x11), Name(0x21)); }},
        {"all luns", [&] { return retrieveLunDataAll(port); }},
        {"save luns", [&] { return saveLunDataSpecificTarget(port, Name(0x12), Name(0x22), false); }},
        {"unbind", [&] { return UnbindSingleTarget(port, Name(0x11)); }},
        {"unbind all", [] { return UnbindAllTargetsAllHBAs(); }},
        {"unbind unknown", [&] { return UnbindSingleTarget(port, Name(0x19)); }},
        {"unbind unbound", [&] { return unbindSpecificTargetPerHBA(port, Name(0x13)); }},
        {"unbind empty", [&] { return UnbindAllTargetsSpecificHBA(port); }},
        {"delete all", [] { return DeleteAllTargetPersistentBindingAllHBAs(); }},
        {"unknown target", [&] { return retrieveLunDataSpecificTarget(port, Name(0x19), Name(0x29)); }},
        {"unbound luns", [&] { return saveLunDataSpecificTarget(port, Name(0x13), Name(0x23), true); }},
        {"lun items",
         [&] {
             AddLunItemToList({Name(0x11), Name(0x21), 4, true}, ADD_FROM_COMMAND_LINE);
             return saveLunDataSpecificTargetSpecificLun(port);
         }},
        {"no adapter", [] { return saveTargetData(nullptr); }},
        {"save all luns", [&] { return saveLunDataAll(port, false); }},
        {"save one lun",
         [&] {
             AddLunItemToList({Name(0x12), Name(0x22), 5, true}, ADD_FROM_COMMAND_LINE);
             return saveLunDataSpecificTargetSpecificLun(port);
         }},
        {"older save", [&] { return saveTargetDataOld(port); }},
        {"unbind port", [&] { return UnbindAllTargetsSingleHBA(port); }},
        {"no luns", [&] { return retrieveLunDataAll(library.port(1)); }},
    };
    bXmlOutPut = 1;
    for (const auto& [name, run] : cases) {
        console.clear();
        const int result = run();
        EXPECT_EQ(harness::XmlDocumentFault(console.text()), "") << name << " " << result;
    }
}

}  // namespace
}  // namespace mgapi
