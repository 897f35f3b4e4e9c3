#include "mgapi/common/src/device/device_info.hpp"

#include <gmock/gmock.h>

#include "cvsdm/driver/records.hpp"
#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/adapter_reports.hpp"
#include "mgapi/core/port_properties.hpp"
#include "support/text.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/mgapi/devices.hpp"
#include "tests/harness/system.hpp"

namespace mgapi {
namespace {

using harness::Callback;
using harness::DeviceWithIds;
using harness::Library;
using support::le16;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

void ReportLinkStates(uint16_t first, uint16_t second, uint16_t third) {
    harness::ClearFaults();
    const auto patch = [](Callback callback, size_t offset, le16 value) {
        harness::PatchAnswer(callback, offset, support::BytesOf(value));
    };
    patch(Callback::HbaPortEx, offsetof(cvsdm::cv_hba_port_ex_cb, data.link_state1), first);
    patch(Callback::HbaPort, offsetof(cvsdm::cv_hba_port_cb, data.link_state2), second);
    patch(Callback::HbaPort, offsetof(cvsdm::cv_hba_port_cb, data.link_state3), third);
}

TEST(PortState, StatusBitsAndTextFollowTheLinkStates) {
    Library library(0x2031, {{"/adapters/0/ports/0/link", "down"}});
    const struct {
        size_t port;
        uint16_t states[3];
        int status;
        const char* text;
        int sfpResult;
    } cases[] = {
        {0, {0, 1, 0}, 0x021, "SFP not present", 411}, {0, {0, 6, 2}, 0x101, "Invalid SFP Speed", 415},
        {0, {0, 6, 9}, 0x101, "Link Down", 416},       {0, {2, 2, 0}, 0x201, "Diag Port", 0},
        {0, {2, 8, 0}, 0x201, "Link Down", 0},         {0, {0, 4, 0}, 0x041, "Link Down", 412},
        {1, {3, 7, 0x8000}, 0, "Online (FEC)", 0},     {1, {3, 12, 0}, 0, "Online", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ReportLinkStates(c.states[0], c.states[1], c.states[2]);
        GetHBADevicePortStatus(*library.port(c.port));
        std::string text;
        EXPECT_EQ(GetAdapterStatus(library.port(c.port), text), c.status);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(CheckAdapterSFPModule(library.port(c.port), false, true), c.sfpResult);
    }
}

TEST(PortState, ComingOnlineClearsTheBitsAndAFailedReadKeepsThem) {
    Library library;
    SDMDevice& port = *library.port();
    port.DeviceStatus = 0x1325;
    harness::FailChannel(Callback::HbaPort);
    EXPECT_EQ(GetHBADevicePortStatus(port), 2);
    std::string text = "old";
    EXPECT_EQ(GetAdapterStatus(&port, text), 1);
    EXPECT_EQ(text, "");
    EXPECT_EQ(port.DeviceStatus, 0x1325);

    harness::ClearFaults();
    EXPECT_EQ(GetHBADevicePortStatus(port), 1);
    EXPECT_EQ(port.DeviceStatus, 0x4);
}

TEST(DeviceInfo, TheTransceiverReportNamesThePort) {
    Library library("single", {{"/adapters/0/ports/1/transceiver", R"({"present": false})"},
                               {"/adapters/0/ports/1/link", "down"},
                               {"/adapters/0/model", "CVE1"}});
    harness::ConsoleCapture console;
    EXPECT_EQ(CheckAllAdaptersSFPModule(false, true), 411);
    for (const char* line : {"HBA Model                      : CVE1", "HBA Port                       : 2",
                             "Port ID                        : 01-01-00", "PCI Device ID                  : 0x2281",
                             "Optics SFP Transceiver Status  : SFP Not Present"}) {
        EXPECT_THAT(console.lines(), Contains(line));
    }
}

TEST(DeviceInfo, ParametersAreReadAfreshAndFixedWhereTheChipHasNoChoice) {
    Library library(0x8001);
    harness::PatchNvram(0, 342, support::BytesOf(le16(300)));
    harness::PatchNvram(0, 340, support::BytesOf(le16(77)));
    HBAParameters parameters{};
    parameters.DisableSCM = parameters.EnableFibreChannelConfirm = -5;
    ASSERT_EQ(GetHBAParamsInfo(library.port(), parameters, nullptr, INITIAL_MODE), 0);
    EXPECT_EQ(parameters.PortDownRetryCount, 77);
    EXPECT_EQ(parameters.LinkDownTimeout, 0);
    EXPECT_EQ(parameters.DataRate, 5);
    EXPECT_EQ(parameters.ConnectionOptions, 1);
    EXPECT_EQ(parameters.DisableSCM, -5);
    EXPECT_EQ(parameters.EnableFibreChannelConfirm, -5);
    EXPECT_EQ(library.port()->DeviceInitialNVRAM[340], 77);
    EXPECT_NE(library.port()->DeviceCurrentNVRAM[340], 77);

    SDMDevice unsupported = DeviceWithIds(0x2431);
    EXPECT_EQ(GetHBAParamsInfo(&unsupported, parameters, nullptr, CURRENT_MODE), 61);
    EXPECT_EQ(GetHBAParamsInfo(nullptr, parameters, nullptr, CURRENT_MODE), 8);
}

TEST(DeviceInfo, FreshVersionsReachTheOtherPortOfTheAdapterOnly) {
    Library library;
    const std::string version = library.port(0)->firmwareVersion();
    for (const size_t port : {0, 1, 2})
        support::SetFieldText(library.port(port)->DeviceNodeProperty.FirmwareVersion, "old");
    EXPECT_EQ(UpdateHBADeviceNodeProperty(library.port(0)), 0);
    EXPECT_EQ(library.port(0)->firmwareVersion(), version);
    EXPECT_EQ(library.port(1)->firmwareVersion(), version);
    EXPECT_EQ(library.port(2)->firmwareVersion(), "old");
    EXPECT_EQ(FindAdapterPortMultiPortHBA(library.port(2)), library.corePort(3));
}

// A serial number that cannot be read ties no ports together: fresh versions stay in the port's own record, and it has
// no partner port, not even another port that gives no serial number.
TEST(DeviceInfo, APortWithoutASerialNumberSharesItsVersionsWithNoOtherPort) {
    Library library("demo", {{"/adapters/0/serial", ""}, {"/adapters/1/serial", ""}});
    ASSERT_EQ(GetAdapterSerialNo(library.port(0)), "");
    ASSERT_EQ(GetAdapterSerialNo(library.port(2)), "");
    const std::string version = library.port(0)->firmwareVersion();
    for (const size_t port : {0, 1, 2, 3})
        support::SetFieldText(library.port(port)->DeviceNodeProperty.FirmwareVersion, "old");
    UpdateHBADeviceNodeProperty(library.port(0));
    EXPECT_EQ(library.port(0)->firmwareVersion(), version);
    for (const size_t port : {1, 2, 3}) EXPECT_EQ(library.port(port)->firmwareVersion(), "old") << port;
    for (const size_t port : {0, 1, 2, 3}) EXPECT_EQ(FindAdapterPortMultiPortHBA(library.port(port)), nullptr) << port;
}

TEST(DeviceInfo, AnAliasThatIsNotStoredIsAFailure) {
    Library library("single");
    harness::ConsoleCapture console;
    EXPECT_EQ(UpdateAdapterAlias(library.port(), "a=b", 1), 1);
    EXPECT_THAT(console.lines(), ElementsAre("Failed to update alias of HBA WWPN 21-00-02-C0-4A-55-66-70!"));
    EXPECT_EQ(UpdateAdapterAlias(library.port(), "a=b", 0), 2);
}

TEST(DeviceInfo, TheTraceCountsAsSavedOnlyWhenItWasWritten) {
    Library library(0x2532, {{"/adapters/0/model", "CVE1"}});
    harness::ConsoleCapture console;
    {
        const harness::FileSizeLimit fullDisk(0);
        EXPECT_EQ(GetAdapterFCTrace(library.port(), "trace"), 3);
    }
    EXPECT_THAT(console.lines(), IsEmpty());
    EXPECT_EQ(GetAdapterFCTrace(library.port(), "/absent/trace"), 1);
    EXPECT_EQ(GetAdapterFCTrace(library.port(), "trace"), 0);
    EXPECT_THAT(console.lines(),
                ElementsAre("Unable to open file '/absent/trace' for writing!",
                            "FCE trace of HBA instance 0 (CVE1) has been saved successfully as trace"));
    EXPECT_FALSE(harness::FileContent("trace").empty());
}

TEST(DeviceInfo, NoRoomForTheTraceIsANotFoundAndSaysNothing) {
    Library library(0x2532);
    harness::ConsoleCapture console;
    {
        const harness::AllocationFailures refused([](size_t size) { return size == 0x40000; });
        EXPECT_EQ(GetAdapterFCTrace(library.port(), "trace"), 8);
    }
    EXPECT_THAT(console.lines(), IsEmpty());
    EXPECT_FALSE(harness::Exists("trace"));
}

TEST(DeviceInfo, PrivateStatisticsLeaveUnmaintainedCountersAlone) {
    Library library;
    SFWPRIVATESTATS statistics{.LinkDownNosOLS = 99, .SeqTO = 99};
    ASSERT_EQ(CoreGetAdapterFwPrivateStatsData(library.port(), &statistics), 0);
    EXPECT_EQ(statistics.LossSyncCnt, 3U);
    EXPECT_EQ(statistics.RxFrames, 27604410U);
    EXPECT_EQ(statistics.FECCorrErr, 12U);
    EXPECT_EQ(statistics.LinkDownNosOLS + statistics.SeqTO, 198U);
}

TEST(DeviceInfo, CongestionManagementNeedsFerruleOnlyWhenAskedOfOnePort) {
    Library library(0x2071);
    EXPECT_FALSE(CheckFeatureSupport(library.port(), Feature::CongestionManagement));
    EXPECT_TRUE(CheckAdapterSupportedFeature(Feature::CongestionManagement));
    EXPECT_FALSE(CheckAdapterSupportedFeature(Feature::PersonalityChange));

    library.port()->DevicePortProperty.SupportedSpeed = 0x0C;
    EXPECT_EQ(GetAdapterMaxSupportedSpeed(library.port()), 4);
}

TEST(AdapterIds, FamiliesAndBoards) {
    const struct {
        int (*test)(const SDMDevice*);
        uint16_t chip, vendor, board;
        int expected;
    } cases[] = {
        {isAnvilHBA, 0x2971, 0x1077, 0x0296, 1},        {isAnvilHBA, 0x2271, 0x1077, 0x0296, 2},
        {isAnvilHBA, 0x2871, 0x1077, 0x0292, 2},        {isAnvilHBA, 0x2261, 0x1077, 0x0292, 0},
        {isFerruleHBA, 0x2261, 0x19E5, 0xDF23, 1},      {isFerruleHBA, 0x2061, 0x1077, 0x029B, 2},
        {isFerruleHBA, 0x2B61, 0x1077, 0x029B, 0},      {isIBM8GMezzHBA, 0x2532, 0x1234, 0x0165, 1},
        {isIBM8GMezzHBA, 0x2532, 0x1234, 0x0166, 0},    {isIBM8GMezzHBA, 0x2532, 0x1077, 0x0175, 7},
        {isSUNHBA, 0x2532, 0x1077, 0x0184, 2},          {isSUNHBA, 0x2532, 0x1077, 0x0185, 0},
        {hasSingleBIOSChip, 0x2322, 0x1028, 0x0170, 2},
    };
    for (const auto& c : cases) {
        const SDMDevice device = DeviceWithIds(c.chip, c.vendor, c.board);
        EXPECT_EQ(c.test(&device), c.expected) << std::hex << c.chip << ' ' << c.board;
    }
}

TEST(AdapterIds, PortNumbersByPciFunction) {
    std::vector<int> physical;
    std::vector<int> pci;
    SDMDevice device = DeviceWithIds(0x2532);
    for (uint16_t function = 0; function < 8; ++function) {
        device.DeviceChipProperty.PciSlotNumber = 0x18 + function;
        physical.push_back(GetAdapterPciPhysicalPortNumber(&device));
        PCIPROPERTY property{};
        CoreGetAdapterPCIProperty(&device, &property);
        pci.push_back(property.PortNumber);
    }
    EXPECT_THAT(physical, ElementsAre(1, 2, 1, 2, 0, 0, 1, 2));
    EXPECT_THAT(pci, ElementsAre(1, 2, 1, 2, 2, 2, 1, 2));
}

TEST(DeviceInfo, VersionTexts) {
    EXPECT_EQ(isVMwareSpecificInboxDriver("7.08.0033.1-vmw"), 1);
    EXPECT_EQ(isVMwareSpecificInboxDriver("7.08.0033.1"), 0);
    EXPECT_EQ(isVMwareSpecificInboxDriver("7.08.033.1-vmw"), 0);
    EXPECT_EQ(isWindowsServer2k8InboxDriver("9.1.4.5"), 1);
    EXPECT_EQ(isWindowsServer2k8InboxDriver("9,1,4,61"), 1);
    EXPECT_EQ(isWindowsServer2k8InboxDriver("9,1,4,6"), 0);
    EXPECT_EQ(GetFCChipVersionMappingStr(2, 27), "0x2(A1)");
    EXPECT_EQ(GetFCChipVersionMappingStr(2, 25), "0x2(B0)");
    EXPECT_EQ(GetFCChipVersionMappingStr(2, 12), "0x2");
    EXPECT_EQ(GetFCChipVersionMappingStr(0x54, 27), "0x54(B0)");
}

TEST(DeviceInfo, TextReportsShowThePciIdsInHexadecimal) {
    Library library(0x2532, {{"/adapters/0/subsystem_vendor_id", "0x103C"}, {"/adapters/0/subsystem_id", "0x015D"}});
    for (const auto& report : {+[](SDMDevice* port) { return PrintHBAGenInfos(port); },
                               +[](SDMDevice* port) { return CheckAdapterSFPModule(port, false, false); }}) {
        harness::ConsoleCapture console;
        report(library.port());
        const auto lines = console.lines();
        const auto at =
            std::ranges::find_if(lines, [](const std::string& line) { return line.starts_with("PCI Device ID"); });
        ASSERT_NE(at, lines.end());
        ASSERT_GE(lines.end() - at, 3);
        EXPECT_THAT(std::vector(at, at + 3), ElementsAre(testing::EndsWith(": 0x2532"), testing::EndsWith(": 0x015d"),
                                                         testing::EndsWith(": 0x103c")));
        EXPECT_TRUE(at[1].starts_with("Subsystem Device ID") && at[2].starts_with("Subsystem Vendor ID"));
    }
}

}  // namespace
}  // namespace mgapi
