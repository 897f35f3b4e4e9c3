/*
 * Checks how ports are looked up and numbered, how a walk over ports sums up its statuses, and how
 * aliases are stored and shown. The tests put ports into the global device list, through AddPort
 * or a simulated library, and then call functions that work on that list and on globals such as
 * bCobaltDevice. They count on starting with an empty list, because a port left over with the same
 * number could be found first. The alias test goes through the file system as well: what it sets
 * must turn up in two property files and in the console text.
 */
#include <gmock/gmock.h>

#include "mgapi/common/src/cli/option_state.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/util/aliases.hpp"
#include "mgapi/common/src/util/app_paths.hpp"
#include "mgapi/common/src/util/lookup.hpp"
#include "mgapi/common/src/util/walk_status.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/mgapi/devices.hpp"
#include "tests/harness/system.hpp"

namespace mgapi {
namespace {

SDMDevice& AddPort(uint32_t number, uint16_t interfaceType) {
    // Tests hold on to the returned reference while they add further ports, so the list must not
    // move its elements when it grows.
    SDMDevice& port = GetMyDeviceList().emplace_back();
    port.DeviceNumber = number;
    port.DeviceNodeProperty.InterfaceType = interfaceType;
    // The number ends up in the last byte of both names: port 1 gets 20-00-00-00-00-00-00-A1 and
    // 21-00-00-00-00-00-00-A1, the names the alias test expects in its files.
    support::Wwn::fromNumber(0x20000000000000A0 + number).copyTo(port.DeviceNodeProperty.WWN);
    support::Wwn::fromNumber(0x21000000000000A0 + number).copyTo(port.DevicePortProperty.WWN);
    return port;
}

// A walk's status: the last port that failed, whatever follows it; else the last port's status; else `none`. Statuses
// above 100 stand for a port with nothing to do.
TEST(Walks, TheLastPortThatFailedDecides) {
    const struct {
        std::vector<int> statuses;
        int result;
    } cases[] = {
        {{}, 8},     {{0, 0}, 0},   {{116, 0}, 0},  {{0, 116}, 116},
        {{5, 0}, 5}, {{5, 116}, 5}, {{5, 7, 0}, 7}, {{0, 5, 116, 0}, 5},
    };
    for (const auto& [statuses, result] : cases) {
        LastFailure walk(8);
        // The second argument says whether the status counts as a failure. For {0, 116} neither
        // does, so the last status, 116, is the result; for {0, 5, 116, 0} the 5 stays.
        for (const int status : statuses) walk.add(status, status != 0 && status < 100);
        EXPECT_EQ(walk.result(), result) << testing::PrintToString(statuses);
    }
}

TEST(Lookup, FindsOnlyEnginesWhileWorkingOnACobalt) {
    const SDMDevice& port = AddPort(0, interface_type::kPhysical);
    const SDMDevice& engine = AddPort(1, interface_type::kFcoe);
    EXPECT_EQ(FindDeviceInDeviceListByDeviceWWPN(port.portWwn()), &port);
    // The lookup above has to come before this line: with the flag set, the physical port is
    // passed over and only the FCoE one is found.
    bCobaltDevice = 1;
    EXPECT_EQ(FindDeviceInDeviceListByDeviceNumber(0), nullptr);
    EXPECT_EQ(FindDeviceInDeviceListByDeviceNumber(1), &engine);
}

TEST(Lookup, EveryDriverOfACurrentEsxiIsVmware) {
    const SDMDevice& port = AddPort(0, interface_type::kPhysical);
    EXPECT_TRUE(isCurrDriverType(&port, "vmw"));
    EXPECT_FALSE(isCurrDriverType(&port, "-fo"));
}

TEST(Lookup, NumbersThePhysicalPortsOfAnAdapter) {
    // These ports have no serial number, so each is an adapter of its own.
    AddPort(0, interface_type::kPhysical);
    SDMDevice& virtualPort = AddPort(1, interface_type::kVirtual);
    virtualPort.DeviceNodeProperty.NumberOfPorts = 7;
    const SDMDevice& second = AddPort(2, interface_type::kPhysical);
    // One call numbers other ports too: the virtual port gets its number here, taken from its
    // NumberOfPorts, 7, and is not counted among the physical ones.
    EXPECT_EQ(SetHBAHardwarePortNumber(&second), 1);
    EXPECT_EQ(second.DeviceFlashSequenceNumber, 1);
    EXPECT_EQ(virtualPort.DeviceFlashSequenceNumber, 7);
}

TEST(Lookup, PortsAreNumberedWithinTheAdapterOfTheirSerialNumber) {
    // With a serial number, port 1 is the second port of its adapter; with an empty one it is the
    // first of its own.
    for (const auto& [serial, number] : {std::pair{"cfd2318a40117", 2}, {"", 1}}) {
        SCOPED_TRACE(serial);
        const harness::Library library(0x2532, {{"/adapters/0/serial", serial}});
        EXPECT_EQ(SetHBAHardwarePortNumber(library.port(1)), number);
        EXPECT_EQ(library.port(1)->DeviceFlashSequenceNumber, number);
    }
}

TEST(Aliases, AreStoredInBothFilesAndCannotForgeSettings) {
    harness::PutFile("/tmp/app/adapters_adapter_provider.properties", "");
    SetAppPath("/tmp/app");
    SDMDevice& port = AddPort(1, interface_type::kPhysical);
    const harness::ConsoleCapture console;
    EXPECT_EQ(GetAdapterAlias(port, kPortAlias), "");
    // A property file holds one name=value pair per line, so a line break inside an alias would
    // start a line that reads as another setting.
    EXPECT_EQ(SetAdapterAlias(&port, "a\nnode.agent.security.password", kPortAlias), 253);
    EXPECT_EQ(SetAdapterAlias(&port, "a=b", kAdapterAlias), 251);
    EXPECT_FALSE(harness::Exists("/etc/agent.properties"));

    EXPECT_EQ(SetAdapterAlias(&port, "left port", kPortAlias), 0);
    for (const char* file : {"/etc/agent.properties", "/tmp/app/agent.properties"}) {
        EXPECT_EQ(harness::FileContent(file),
                  "adapter.wwnn.20-00-00-00-00-00-00-A1.wwpn.21-00-00-00-00-00-00-A1.name=left port\n");
    }
    DisplayAdapterAlias(&port, kPortAlias);
    // The adapter alias was refused above, so this call reports that there is none.
    DisplayAdapterAlias(&port, kAdapterAlias);
    EXPECT_EQ(DisplayAdapterAlias(nullptr, kPortAlias), 8);
    EXPECT_THAT(console.lines(),
                testing::ElementsAre("HBA port alias 21-00-00-00-00-00-00-A1 is left port",
                                     "HBA 21-00-00-00-00-00-00-A1 does not have an alias.", "Adapter not found!"));
}

}  // namespace
}  // namespace mgapi
