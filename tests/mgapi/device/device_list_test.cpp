#include "mgapi/common/src/device/device_list.hpp"

#include <gmock/gmock.h>

#include "mgapi/adapter_model.hpp"
#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/san/virtual_port_lookup.hpp"
#include "mgapi/common/src/util/app_paths.hpp"
#include "mgapi/core/adapter_properties.hpp"
#include "mgapi/core/device_database.hpp"
#include "mgapi/model_builder.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/mgapi/devices.hpp"
#include "tests/harness/system.hpp"

namespace mgapi {
namespace {

using harness::Library;
using support::Wwn;
using testing::ElementsAre;
using testing::IsEmpty;
using namespace std::string_literals;

std::vector<uint32_t> Numbers(const std::vector<SDMDevice*>& ports) {
    std::vector<uint32_t> numbers;
    numbers.reserve(ports.size());
    for (const SDMDevice* port : ports) numbers.push_back(port->DeviceNumber);
    return numbers;
}

std::vector<uint32_t> ListedNumbers() {
    std::vector<uint32_t> numbers;
    for (const SDMDevice& port : GetMyDeviceList()) numbers.push_back(port.DeviceNumber);
    return numbers;
}

/// Rebuilds with an installation directory of the test's own, which holds one file.
void RebuildWithFile(const std::string& name, const std::string& content) {
    harness::PutFile("/tmp/installed/" + name, content);
    TCLISetInstallationDir("/tmp/installed/");
    TCLISetReferenceFile();
    TCLIReinitializeDevices();
}

size_t g_nodesAllowed = 0;

// A copy of a port that cannot be had ends the rebuild of the list, and the list is left empty rather than partial.
TEST(DeviceList, ARebuildWithoutMemoryLeavesNoPorts) {
    Library library;
    harness::StartLibraryLog();
    const size_t ports = GetMyDeviceList().size();
    for (const auto& [allowed, text] :
         {std::pair<size_t, const char*>{0, "SortAdapterList"}, {ports, "AddVirtualPortsToAdapterList"}}) {
        SCOPED_TRACE(text);
        g_nodesAllowed = allowed;
        {
            const harness::AllocationFailures refused(
                [](size_t size) { return size == sizeof(SDMDevice) + 2 * sizeof(void*) && g_nodesAllowed-- == 0; });
            BuildTCLIDevices();
        }
        EXPECT_THAT(GetMyDeviceList(), IsEmpty());
        EXPECT_THAT(harness::LibraryLog(), testing::HasSubstr(std::string(text) + ": Unable to allocate memory!"));
        BuildTCLIDevices();
        EXPECT_EQ(GetMyDeviceList().size(), ports);
    }
}

TEST(DeviceList, HoldsThePortsTargetsAndLunsOfTheHost) {
    Library library;
    ASSERT_THAT(ListedNumbers(), ElementsAre(2, 3, 0, 1));  // the second card has the lower serial number
    const SDMDevice& port = *library.port(0);
    EXPECT_EQ(port.portWwn().text(), "21-00-02-C0-4A-11-22-30");
    EXPECT_EQ(GetAdapterSerialNo(&port), "CFD2318A40117");
    EXPECT_EQ(library.apiPort(1)->DeviceFlashSequenceNumber, 2);

    ASSERT_EQ(port.TargetList.size(), 3U);
    const SDMTarget& array = port.TargetList[0];
    EXPECT_TRUE(array.isOnline());
    EXPECT_EQ(array.vendor(), "NORTHBAY");
    ASSERT_EQ(array.LunList.size(), 4U);
    EXPECT_EQ(array.LunList[0].LunMaxLogicalBlockAddress, 209715199U);
    EXPECT_EQ(array.LunList[3].LunMaxLogicalBlockAddress, 8589934591U);
    EXPECT_EQ(port.TargetList[1].LunList[1].LunBytesPerBlock, 4096U);
    EXPECT_FALSE(array.isNvme());
    EXPECT_TRUE(port.TargetList[2].isNvme());
    EXPECT_EQ(&library.corePort(0)->TargetList[0], &array);
}

TEST(DeviceList, IsEmptyWithoutAdapters) {
    Library library("empty");
    EXPECT_THAT(ListedNumbers(), IsEmpty());
    EXPECT_EQ(GetCountOfEntryInAdapterList(), 0U);
    EXPECT_FALSE(DetectSupportedAdapter());
}

TEST(DeviceList, OrdersPortsByNameAndPutsVirtualPortsBehindTheirOwn) {
    Library library("single", {{"/adapters/0/ports/0/wwpn", "21:00:02:c0:4a:55:66:72"},
                               {"/adapters/0/ports/1/virtual_ports",
                                R"([{"wwpn": "28:01:00:00:00:00:00:09", "port_id": "0x020101"},
                                    {"wwpn": "28:01:00:00:00:00:00:08", "port_id": "0x020102"}])"}});
    EXPECT_THAT(ListedNumbers(), ElementsAre(1, 2, 3, 0));
    EXPECT_THAT(Numbers(PhysicalPorts()), ElementsAre(1, 0));
    EXPECT_THAT(Numbers(FirstPortOfEachAdapter(true)), ElementsAre(1));
    EXPECT_EQ(PortsOfAdapter("cfd2001s00001").size(), 4U);
    EXPECT_EQ(GetNumberOfPortsOnThisHBA(library.port(2)), 2);

    // The slots of a port other than the first are filled too.
    const auto virtualPorts = VirtualPortEntriesOf(*FindAdapterInAdapterListBySDMDevice(library.port(1)));
    ASSERT_EQ(virtualPorts.size(), 2U);
    EXPECT_EQ(virtualPorts[1]->cPortName, "2801000000000008");
    EXPECT_FALSE(CheckAdapterEntryConfigStatusInAdapterList(library.port(1)));
    UpdateAllAdapterEntryNodesInAdapterList(library.port(1), 1);
    EXPECT_TRUE(CheckAdapterEntryConfigStatusInAdapterList(library.port(1)));
    EXPECT_FALSE(CheckAdapterEntryConfigStatusInAdapterList(library.port(0)));
}

// A virtual port's physical port is one whose serial number is the same, letter case and all.
TEST(DeviceList, AVirtualPortsPhysicalPortHasItsVeryOwnSerialNumber) {
    Library library("single", {{"/adapters/0/ports/1/virtual_ports",
                                R"([{"wwpn": "28:01:00:00:00:00:00:09", "port_id": "0x020101"}])"}});
    const SDMDevice* record = FindFirst(GetMyDeviceList(), [](const SDMDevice& port) { return port.isVirtual(); });
    ASSERT_NE(record, nullptr);
    const AdapterEntry* entry = FindAdapterInAdapterListBySDMDevice(record);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->SerialNumber, "CFD2001S00001");
    for (const auto& [serial, found] : {std::pair{"CFD2001S00001", true}, {"cfd2001s00001", false}}) {
        SCOPED_TRACE(serial);
        AdapterEntry asked = *entry;
        asked.SerialNumber = serial;
        const AdapterEntry* physical = FindPhysicalAdapterEntryByVirtualPortInAdapterList(asked);
        EXPECT_EQ(physical != nullptr, found);
        if (physical != nullptr) {
            EXPECT_EQ(physical->SerialNumber, "CFD2001S00001");
        }
        EXPECT_EQ(FindPhysicalPortByVirtualPortInAdapterList(asked) != nullptr, found);
        EXPECT_EQ(UpdatePhysicalAdapterEntryByVirtualPortInAdapterList(asked) != nullptr, found);
    }
}

/// Two adapters that give no serial number. A virtual port is made on port 2 (adapter 1's first), and port 0 of the
/// other adapter has an address in the same area. The local list cannot hold the virtual port, so its entry is made
/// from its record in the core database.
class WithoutSerialNumbers : public testing::Test {
protected:
    WithoutSerialNumbers() {
        SDMDevice* record = FindFirst(GetDeviceList(), [](const SDMDevice& port) { return port.isVirtual(); });
        if (record != nullptr) CreateAdapterEntryFromSDMDevice(record, &virtualPort);
    }

    Library library{
        "demo",
        {{"/adapters/0/serial", ""},
         {"/adapters/1/serial", ""},
         {"/adapters/0/ports/0/port_id", "0x010200"},
         {"/adapters/1/ports/0/port_id", "0x010205"},
         {"/adapters/1/ports/0/virtual_ports", R"([{"wwpn": "28:01:00:00:00:00:00:09", "port_id": "0x010201"}])"}}};
    AdapterEntry virtualPort;
    AdapterEntry* own = FindAdapterInAdapterListBySDMDevice(library.port(2));
    AdapterEntry* other = FindAdapterInAdapterListBySDMDevice(library.port(0));
};

// Each is an adapter of its own: a virtual port's physical port is the one whose slots hold it, the one that it was
// made on, never the first port without a serial number nor one of another adapter whose address is alike; without
// such a slot it has none.
TEST_F(WithoutSerialNumbers, AVirtualPortsPhysicalPortIsTheOneItWasMadeOn) {
    ASSERT_EQ(virtualPort.WWPN, Wwn::fromNumber(0x2801000000000009));
    ASSERT_TRUE(virtualPort.isVirtual());
    ASSERT_EQ(virtualPort.SerialNumber, "");
    ASSERT_EQ(own->SerialNumber, "");
    AdapterEntry changed = virtualPort;
    changed.QoSType = kQoSTypeBandwidth;
    changed.QoSBwType = kQoSBwTypeRate;
    const AdapterEntry before = *other;

    // The slots of a port of a driver that the database serves are filled by serial number, so this one has none.
    ASSERT_EQ(std::ranges::count(own->WindowsVPortArray, virtualPort.WWPN), 0);
    EXPECT_EQ(FindPhysicalAdapterEntryByVirtualPortInAdapterList(virtualPort), nullptr);
    EXPECT_EQ(FindPhysicalPortByVirtualPortInAdapterList(virtualPort), nullptr);
    EXPECT_EQ(UpdatePhysicalAdapterEntryByVirtualPortInAdapterList(changed), nullptr);

    // As the driver reports it for a port of another driver.
    ASSERT_EQ(own->WindowsVPortArray.size(), kVirtualPortSlots);
    own->WindowsVPortArray[0] = virtualPort.WWPN;
    EXPECT_EQ(FindPhysicalAdapterEntryByVirtualPortInAdapterList(virtualPort), own);
    const SDMDevice* physical = FindPhysicalPortByVirtualPortInAdapterList(virtualPort);
    ASSERT_NE(physical, nullptr);
    EXPECT_EQ(physical->portWwn(), library.port(2)->portWwn());
    EXPECT_EQ(UpdatePhysicalAdapterEntryByVirtualPortInAdapterList(changed), own);
    EXPECT_EQ(std::tuple(own->QoSType, own->QoSBwType, own->QoSVal),
              std::tuple(kQoSTypeBandwidth, kQoSBwTypeRate, int16_t{0}));
    EXPECT_EQ(std::tuple(other->QoSType, other->QoSBwType, other->QoSVal),
              std::tuple(before.QoSType, before.QoSBwType, before.QoSVal));
}

// In the model too each port is an adapter of its own, and a port's own adapter is found in it.
TEST_F(WithoutSerialNumbers, TheModelGroupsNoPortsBySerialNumber) {
    const MGAPI_AdapterEntryList& model = *MGAPI_GetAdapterList();
    ASSERT_EQ(model.count, 4U);
    const auto names = [](const MGAPI_ADAPTER* adapter) {
        std::vector<uint64_t> found;
        for (auto* port = adapter->pPhyPortList->pFirst; port; port = port->pNext) {
            for (auto* entry = port->pProtocolList->pFirst; entry; entry = entry->pNext) {
                found.push_back(Wwn(entry->FCInfo.WWPN).number());
            }
        }
        return found;
    };
    std::vector<MGAPI_ADAPTER*> adapters;
    for (MGAPI_ADAPTER* adapter = model.pFirst; adapter; adapter = adapter->pNext) adapters.push_back(adapter);
    const std::vector<SDMDevice*> ports = PhysicalPorts();
    ASSERT_EQ(ports.size(), adapters.size());
    for (size_t n = 0; n < ports.size(); ++n) {
        EXPECT_THAT(names(adapters[n]), ElementsAre(ports[n]->portWwn().number())) << n;
        EXPECT_EQ(FindAdapterEntryOfPort(MGAPI_GetAdapterList(), *ports[n]), adapters[n]) << n;
    }
    EXPECT_EQ(FindAdapterEntryUsingSerialNo(MGAPI_GetAdapterList(), ""), nullptr);
}

// A driver that the database does not serve has the slots filled by asking it for each virtual port, whatever the
// serial number; the list then takes this one in behind its physical port, and the model groups them as one adapter.
TEST_F(WithoutSerialNumbers, AVirtualPortOfTheSlotsIsInItsPhysicalPortsAdapter) {
    ASSERT_EQ(own->WindowsVPortArray.size(), kVirtualPortSlots);
    own->WindowsVPortArray[0] = virtualPort.WWPN;
    ASSERT_EQ(AddNewAdapterToAdapterList(virtualPort), 0);
    SDMDevice listed = *FindSDMAPIAdapterByWWPN(virtualPort.WWPN);
    listed.DeviceFlashSequenceNumber = static_cast<int32_t>(own->PortNumber);
    SDMDeviceList& ports = GetMyDeviceList();
    const auto physical = std::ranges::find_if(ports, [&](const SDMDevice& port) { return &port == library.port(2); });
    ASSERT_NE(physical, ports.end());
    const SDMDevice& added = *ports.insert(std::next(physical), listed);

    MGAPI_AdapterEntryList* model = core_CreateAdapterEntryList();
    BuildAdapterInfoForFC(*model);
    EXPECT_EQ(model->count, 4U);
    MGAPI_ADAPTER* adapter = FindAdapterEntryOfPort(model, *library.port(2));
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(FindAdapterEntryOfPort(model, added), adapter);
    EXPECT_EQ(FindAdapterEntryUsingPortNames(model, added.nodeWwn(), added.portWwn()), adapter);
    for (const SDMDevice* other : PhysicalPorts()) {
        if (other == library.port(2)) continue;
        EXPECT_NE(FindAdapterEntryOfPort(model, *other), adapter) << other->DeviceNumber;
    }
    core_FreeAdapterList(model);
}

// The walk of the core database that fills the slots finds, index by index, what the search of each index finds.
TEST(DeviceList, TheWalkOfVirtualPortsFindsWhatEachIndexsSearchFinds) {
    Library library("single", {{"/adapters/0/ports/1/virtual_ports",
                                R"([{"wwpn": "28:01:00:00:00:00:00:09", "port_id": "0x020101"},
                                    {"wwpn": "28:01:00:00:00:00:00:08", "port_id": "0x030102"},
                                    {"wwpn": "28:01:00:00:00:00:00:07", "port_id": "0x020103"}])"}});
    size_t found = 0;
    for (const SDMDevice& port : GetDeviceList()) {
        if (port.isVirtual()) continue;
        const std::string serialNumber = GetAdapterSerialNo(&port);
        std::vector<std::pair<uint32_t, const SDMDevice*>> searched;
        for (uint32_t index = 0; index < kVirtualPortSlots; ++index) {
            if (const SDMDevice* other = FindVMwareVirtualPort(&port, serialNumber, index)) {
                searched.emplace_back(index, other);
            }
        }
        std::vector<std::pair<uint32_t, const SDMDevice*>> walked;
        ForEachVMwareVirtualPort(port, serialNumber,
                                 [&](uint32_t index, const SDMDevice& other) { walked.emplace_back(index, &other); });
        EXPECT_EQ(walked, searched) << port.DeviceNumber;
        found += walked.size();
    }
    EXPECT_EQ(found, 2U);
}

TEST(DeviceList, GivesEveryOtherSaffronPortAnFcoeTwin) {
    Library library(0x8432, {{"/adapters/0/subsystem_id", "0x010e"}});
    ASSERT_THAT(ListedNumbers(), ElementsAre(0, 0, 1));
    SDMDevice& twin = *std::next(GetMyDeviceList().begin());
    EXPECT_TRUE(twin.isFcoeFunction());
    EXPECT_TRUE(FindPortByNames(twin.nodeWwn(), twin.portWwn())->isPhysical());
    EXPECT_EQ(GetCountOfEntryInAdapterList(), 2U);
    EXPECT_EQ(CheckAdapterFlashUpdateStatus(&twin, false), 7);
}

TEST(DeviceList, KeepsTargetModeAdaptersOnlyOnRequest) {
    Library library(0x2281, {{"/adapters/0/subsystem_id", "0x0300"}});
    EXPECT_THAT(ListedNumbers(), IsEmpty());
    RebuildWithFile("tfcli.properties", "node.hba.subsystem.targetmode.enable=1\n");
    EXPECT_THAT(ListedNumbers(), ElementsAre(0, 1));
}

TEST(DeviceList, ShowsMsaArraysAsControllersWithDisks) {
    Library library("single", {{"/targets/0/product", "MSA2324fc"}, {"/targets/0/luns/0/type", "13"}});
    const SDMTarget& target = library.port()->TargetList[0];
    EXPECT_EQ(target.TargetType, 12U);
    EXPECT_EQ(target.LunList.at(0).LunInquiryHeader[0], 0);
}

TEST(DeviceList, DeletingALocalRecordLeavesTheCoreItsTargetsAndHandle) {
    Library library;
    const SDMDevice& core = *library.corePort(0);
    EXPECT_EQ(DeleteSDMDeviceFromSDMDeviceList(*library.port(0)), 0);
    EXPECT_EQ(DeleteSDMDeviceFromSDMDeviceList(core), -1);
    EXPECT_THAT(ListedNumbers(), ElementsAre(2, 3, 1));
    EXPECT_EQ(core.TargetList[0].LunList.size(), 4U);
    EXPECT_EQ(SDCloseDevice(core.DeviceHandle), 0U);
}

TEST(DeviceDatabase, RebuildKeepsLinkDownStateAndTheTargetsOfLocalRecords) {
    Library library;
    library.corePort(0)->DeviceStatus = 0x11235;
    CoreSetTargestLUNDiscoveryOption(0);
    CoreSetTargestLUNDiscoveryOption(2);
    EXPECT_EQ(CoreReinitializeDevices(1), 0);
    EXPECT_EQ(library.corePort(0)->DeviceStatus, 0x1001);
    EXPECT_TRUE(library.corePort(0)->TargetList.empty());
    EXPECT_EQ(library.port(0)->TargetList[0].vendor(), "NORTHBAY");
}

TEST(AdapterEntries, EveryStockAdapterIsEnabledByTheInstalledFile) {
    Library library("mixed");
    for (const SDMDevice& port : GetMyDeviceList()) EXPECT_TRUE(isAdapterSupported(&port)) << port.DeviceNumber;
    EXPECT_EQ(GetAdapterDescription(library.port(0)), "64Gb Fibre Channel Adapter");
    EXPECT_EQ(CheckAdapterFlashUpdateStatus(library.port(0), false), 1);
    EXPECT_EQ(CheckAdapterFlashUpdateStatus(library.port(2), false), 2);
    EXPECT_EQ(CheckAdapterFlashUpdateStatus(library.port(2), true), 8);
}

TEST(AdapterEntries, OnlyATrueRowEnables) {
    Library library(0x2532, {{"/adapters/0/subsystem_id", "0x015c"}});
    const std::pair<const char*, bool> files[] = {
        {"0x015C,0x1077,2532,Some adapter,TRUE\n", true},
        {"0x015C,,0x1077,2532,Desc,TRUE\n", true},
        {"0x015C,0x1077,2532,Some adapter,FALSE,TRUE\n", false},
        {"0x015c,0x1077,2532,Some adapter,TRUE\n", false},
        {"0x015C,0x1077,2532,TRUE\n", false},
        {"", false},
    };
    for (const auto& [content, enabled] : files) {
        RebuildWithFile(kAdapterPropertiesFile, content);
        EXPECT_EQ(isAdapterSupported(library.port()), enabled) << content;
        EXPECT_EQ(CheckAdapterFlashUpdateStatus(library.port(), false), enabled ? 1 : 6) << content;
    }
}

TEST(AdapterProperties, ReadsFieldsAsTheyStand) {
    const auto list = BuildSubSystemListFromFile(harness::PutFile(
        "/tmp/boards", "# a, b, c, d\n,,,,a,b\n0x015C,0x1077,a-long-chip-name,Some adapter,TRUE\n1,2,3,4,5,6,7"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3U);
    EXPECT_EQ((*list)[0].AdapterID, "");
    EXPECT_EQ((*list)[1].HCP, "a-long-ch");
    EXPECT_EQ((*list)[1].Supported, "TRUE\n");
    EXPECT_EQ((*list)[1].SupportedEP, "FALSE");
    EXPECT_EQ((*list)[2].SupportedEP, "7");

    // As a C reader of 2,047 characters at a time takes them: a longer line in pieces, each a line of its own, and a
    // line only up to a zero byte.
    const std::string pieces = "0x1,0x2,c,d,TRUE" + std::string(2047 - 16, 'x') + "0xA,0xB,c,d,TRUE\n";
    const auto cut = BuildSubSystemListFromFile(harness::PutFile("/tmp/cut", pieces + "0x3,0x4,c,d,TRUE\0,e,f\n"s));
    ASSERT_TRUE(cut);
    ASSERT_EQ(cut->size(), 4U);
    EXPECT_EQ((*cut)[1].Supported, "TRUExxxxx");
    EXPECT_EQ((*cut)[2].AdapterID, "0xA");
    EXPECT_EQ((*cut)[3].Supported, "TRUE");
    EXPECT_EQ((*cut)[3].SupportedVI, "FALSE");

    EXPECT_FALSE(BuildSubSystemListFromFile("/tmp/absent"));
    EXPECT_FALSE(BuildSubSystemListFromFile("/tmp"));
}

TEST(AdapterProperties, GivenBoardsKeepsTheirRecordsInFileOrder) {
    const std::string path = harness::PutFile("/tmp/boards",
                                              "0x0001,0x1077,c,first,TRUE\n0x015C,0x1077,c,second,FALSE\n"
                                              "0x015C,0x1077,c,third,TRUE\n0x015C,0x1078,c,fourth,TRUE\n");
    const SubSystemIds boards[] = {{0x15c, 0x1077}, {0x2, 0x1077}};
    const auto list = BuildSubSystemListFromFile(path, boards);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3U);
    EXPECT_EQ((*list)[0].AdapterID, "");
    EXPECT_EQ((*list)[1].Desc, "second");
    EXPECT_EQ((*list)[2].Desc, "third");
    EXPECT_EQ(FindSubSystemInSubSystemList(*list, 0x15c, 0x1077), &(*list)[1]);
    EXPECT_EQ(FindSubSystemInSubSystemList(*list, 0x1, 0x1077), nullptr);
    EXPECT_EQ(BuildSubSystemListFromFile(path, std::span<const SubSystemIds>())->size(), 1U);
}

TEST(AdapterEntryList, SortedInsertionRunsBackwardsForK4kAndTundraPorts) {
    const auto order = [](uint16_t deviceId, uint16_t interfaceType) {
        RemoveAllAdaptersFromAdapterList();
        for (const uint64_t name : {2, 1, 3}) {
            const AdapterEntry entry{
                .DeviceID = deviceId, .WWPN = Wwn::fromNumber(name), .InterfaceType = interfaceType};
            EXPECT_EQ(AddAdapterToAdapterList(entry), 0);
            EXPECT_EQ(AddAdapterToAdapterList(entry), -1);
            EXPECT_EQ(AddNewAdapterToAdapterList(entry), -1);
        }
        std::vector<uint64_t> names;
        for (const AdapterEntry& entry : GetAdapterList()) names.push_back(entry.WWPN.number());
        return names;
    };
    EXPECT_THAT(order(0x2532, 1), ElementsAre(1, 2, 3));
    EXPECT_THAT(order(0x8021, 1), ElementsAre(3, 2, 1));
    EXPECT_THAT(order(0x2031, 1), ElementsAre(3, 2, 1));
    EXPECT_THAT(order(0x8021, 3), ElementsAre(1, 2, 3));

    AdapterEntry& first = GetAdapterList().front();
    for (const uint8_t expected : {1, 0}) {
        UpdateAdapterEntryNodeInAdapterList(&first, 7, false);
        EXPECT_EQ(first.ConfigStatus, expected);
    }
    EXPECT_EQ(DeleteAdapterNodeFromAdapterList(first), 0);
    EXPECT_EQ(GetCountOfEntryInAdapterList(), 2U);
}

// What one entry of the list takes: the entry and its two links.
constexpr size_t kListedEntrySize = sizeof(AdapterEntry) + 2 * sizeof(void*);

TEST(AdapterEntryList, AnInsertionWithoutRoomFailsAndLeavesTheListAsItWas) {
    RemoveAllAdaptersFromAdapterList();
    const AdapterEntry listed{.DeviceID = 0x2532, .WWPN = Wwn::fromNumber(2), .InterfaceType = 1};
    ASSERT_EQ(AddAdapterToAdapterList(listed), 0);
    const auto names = [] {
        std::vector<uint64_t> listedNames;
        for (const AdapterEntry& entry : GetAdapterList()) listedNames.push_back(entry.WWPN.number());
        return listedNames;
    };
    for (const auto insert : {AddAdapterToAdapterList, AddNewAdapterToAdapterList}) {
        for (const uint64_t name : {1, 3}) {  // before the listed entry and after it
            AdapterEntry entry = listed;
            entry.WWPN = Wwn::fromNumber(name);
            const harness::AllocationFailures refused([](size_t size) { return size == kListedEntrySize; });
            EXPECT_EQ(insert(entry), -1);
            EXPECT_THAT(names(), ElementsAre(2));
            EXPECT_EQ(GetCountOfEntryInAdapterList(), 1U);
        }
    }
    AdapterEntry later = listed;
    later.WWPN = Wwn::fromNumber(1);
    EXPECT_EQ(AddAdapterToAdapterList(later), 0);
    EXPECT_THAT(names(), ElementsAre(1, 2));
}

}  // namespace
}  // namespace mgapi
