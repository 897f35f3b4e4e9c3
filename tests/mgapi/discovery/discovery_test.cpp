// Discovery against answers that no simulated target gives: this program replaces the calls below the core.
#include "mgapi/core/discovery.hpp"

#include <gmock/gmock.h>

#include <functional>
#include <map>

#include "mgapi/core/device_database.hpp"
#include "mgapi/core/fabric.hpp"
#include "mgapi/foapi/failover.hpp"
#include "mgapi/foapi/features.hpp"
#include "support/clock.hpp"
#include "support/text.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/harness/mgapi/console_capture.hpp"

using support::Bytes;
using support::Wwn;

namespace {

constexpr SD_UINT32 kCheckCondition = 0x20000040;
constexpr SD_UINT32 kBusy = 0x20000067;

constexpr uint8_t kTestUnitReady = 0x00;
constexpr uint8_t kInquiry = 0x12;
constexpr uint8_t kReadCapacity10 = 0x25;
constexpr uint8_t kReadCapacity16 = 0x9E;
constexpr uint8_t kReportLuns = 0xA0;
constexpr uint8_t kIdentificationPage = 0x83;

struct Answer {
    SD_UINT32 status = 0;
    Bytes data;
    std::array<uint8_t, 3> sense{};  // key, code, qualifier
};

Answer Sense(uint8_t key, uint8_t code, uint8_t qualifier = 0) { return {kCheckCondition, {}, {key, code, qualifier}}; }

/// By operation code, or by page for vital product data. Anything else succeeds with zeros.
std::map<uint8_t, std::function<Answer(uint16_t lun)>> g_answers;
std::map<uint8_t, int> g_sent;
std::map<uint16_t, std::vector<DEVICEINFOENTRY>> g_portDatabase;
std::function<SD_UINT32(uint32_t)> g_open;
std::vector<uint32_t> g_opened;
std::vector<Bytes> g_ctRequests;
std::vector<SECUREPORTENTRY> g_securePorts;
std::vector<DEVICEINFOENTRY> g_swapped;
bool g_securePortsNeverFit = false;
bool g_bindByPortId = false;
uint32_t g_featureCount = 2;    // the count that the feature list asks room for
uint32_t g_claimedDevices = 0;  // a port database count that the entries do not bear out, when not 0

void Always(uint8_t command, const Answer& answer) {
    g_answers[command] = [answer](uint16_t) { return answer; };
}

void ReportLuns(const std::vector<uint16_t>& entries) {
    Bytes list{0, 0, 0, static_cast<uint8_t>(8 * entries.size()), 0, 0, 0, 0};
    for (const uint16_t entry : entries) {
        list.insert(list.end(), {static_cast<uint8_t>(entry >> 8), static_cast<uint8_t>(entry), 0, 0, 0, 0, 0, 0});
    }
    Always(kReportLuns, {0, list});
}

SD_UINT32 Serve(uint8_t command, const DESTINATIONADDRESS* address, void* data, size_t size, void* sense) {
    ++g_sent[command];
    const Answer answer = g_answers.contains(command) ? g_answers[command](address->LunNumber) : Answer{};
    support::CopyBytes({static_cast<uint8_t*>(data), size}, answer.data);
    auto* bytes = static_cast<uint8_t*>(sense);
    std::tie(bytes[2], bytes[12], bytes[13]) = std::tuple_cat(answer.sense);
    return answer.status;
}

}  // namespace

SD_UINT32 SDSendScsiPassThruFC(int, const DESTINATIONADDRESS* address, const void* command, SD_UINT32, const void*,
                               SD_UINT32, void* data, SD_UINT32 size, void* sense, SD_UINT32) {
    const auto* cdb = static_cast<const uint8_t*>(command);
    return Serve(cdb[0] == kInquiry ? cdb[2] : cdb[0], address, data, size, sense);
}

SD_UINT32 SDSendScsiInquiryCmdFC(int, const DESTINATIONADDRESS* to, void* data, SD_UINT32 size, void* sense,
                                 SD_UINT32) {
    return Serve(kInquiry, to, data, size, sense);
}

SD_UINT32 SDSendScsiReadCapacityCmdFC(int, const DESTINATIONADDRESS* to, void* data, SD_UINT32 size, void* sense,
                                      SD_UINT32) {
    return Serve(kReadCapacity10, to, data, size, sense);
}

SD_UINT32 SDSendScsiReportLunsCmdFC(int, DESTINATIONADDRESS* to, void* data, SD_UINT32 size, void* sense, SD_UINT32) {
    return Serve(kReportLuns, to, data, size, sense);
}

SD_UINT32 SDGetPortDatabase(int, SD_UINT16 mode, DEVICEINFO* info, SD_UINT32 size) {
    const auto& entries = g_portDatabase[mode];
    info->TotalDevices = g_claimedDevices != 0 ? g_claimedDevices : entries.size();
    if (size < 8 + 292 * entries.size()) return 0x20000072;
    info->ReturnListEntryCount = entries.size();
    std::ranges::copy(entries, &info->EntryList[0]);
    return 0;
}

SD_UINT32 SDGetSecurePortInfo(int, SECUREPORTINFO* info, SD_UINT32 size) {
    info->PortCount = static_cast<uint8_t>(g_securePorts.size());
    if (g_securePortsNeverFit || size < 40 + 72 * g_securePorts.size()) return 0x20000072;
    std::ranges::copy(g_securePorts, &info->Ports[0]);
    return 0;
}

SD_UINT32 SDSwapTargetDevice(int, const DEVICEINFOENTRY* oldEntry, const DEVICEINFOENTRY* newEntry) {
    g_swapped = {*oldEntry, *newEntry};
    return 0x20000075;
}

SD_UINT32 SDOpenDevice(SD_UINT32 instance, int* handle) {
    g_opened.push_back(instance);
    *handle = static_cast<int>(instance) + 1;
    return g_open(instance);
}

/// A switch that knows only the second form of the element list request, and miscounts its elements.
SD_UINT32 SDSendCTPassThru(int, const void* request, SD_UINT32 size, void* reply, SD_UINT32) {
    const auto* bytes = static_cast<const uint8_t*>(request);
    g_ctRequests.emplace_back(bytes, bytes + size);
    if (bytes[9] != 0) return 0x2000001C;
    const uint8_t answer[] = {1, 0, 0, 0, 0xFA, 1, 0, 0, 0x80, 2, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x10};
    std::ranges::copy(answer, static_cast<uint8_t*>(reply));
    return 0;
}

namespace mgapi {

SD_UINT32 SDGetHbaSupportedFeatureList(int, FEATURE_GET_LIST* list) {
    if (std::exchange(list->NoOfEntries, g_featureCount) < g_featureCount) return 0x20000072;
    FEATURE_GET_ENTRY* entries = list->Entry;
    entries[0] = {.Feature = 8, .Current = g_bindByPortId};
    entries[1] = {.Feature = 4, .Current = !g_bindByPortId};
    return 0;
}

SD_UINT32 ISDFoGetLunData(int, uint32_t, const FOHBADATA*, FOLUNDATALIST* list, uint16_t) {
    list->EntryCount = 2;
    list->DataEntry[1] = {.NodeName = {0x50}, .PortName = {1}, .Data = {0x80, 0xC0}};
    return 0;
}

SD_UINT32 ISDFoGetTargetData(int, uint32_t, const FOHBADATA*, FOPORTSUMMARYLISTBUFFER* list, uint16_t mode) {
    list->EntryCount = 1;
    list->Entry[0] = {.TargetId = 9, .MultipathControl = 0x10, .PortId = {1}, .NodeName = {0x50}, .PortName = {1}};
    if (mode != 0) list->Entry[0].PortId[0] = list->Entry[0].PortName[0] = 7;
    return 0;
}

SD_UINT32 ISDFoGetPaths(int, const FOGETPATHS* request, FOPATHSINFO* paths, uint16_t) {
    if (request->HbaAddr.AddressType != 2) return 0x20000064;
    paths->CurrentPathIndex[1] = 3;
    paths->PathEntry[3].PortName[0] = 1;
    return 0;
}

namespace {

using testing::ElementsAre;

class Discovery : public testing::Test {
protected:
    std::vector<uint16_t> scan() {
        EXPECT_EQ(RetrieveLunsForTarget(device, target), 0);
        std::vector<uint16_t> numbers;
        for (const SDMLun& lun : target.LunList) numbers.push_back(lun.LunID);
        return numbers;
    }

    static DEVICEINFOENTRY entry(uint8_t id, uint32_t flags = 0) {
        return {.NodeWWN = {0x50}, .PortWWN = {id}, .PortID = {id}, .DeviceFlags = flags, .LoopID = 5};
    }

    SDMDevice device;
    SDMTarget target;
};

TEST_F(Discovery, ReadinessOfTargetsAndLuns) {
    const struct {
        Answer answer;
        int target, targetCommands, lun, lunCommands;
        bool passive = false;
    } cases[] = {
        {{0x20000045}, 0, 1, 0, 1},       {{kBusy}, -1, 10, -1, 10},          {{0x20000075}, -1, 1, -1, 1},
        {Sense(6, 0x29), -1, 10, -1, 10}, {Sense(2, 0x04), 0, 1, 0, 1, true}, {Sense(5, 0x04), 0, 1, 0, 1, true},
        {Sense(5, 0x25), 0, 1, -1, 1},    {Sense(5, 0x25, 1), -1, 1, -1, 1},  {Sense(0, 0), 0, 1, -1, 1},
        {Sense(2, 0x3A), 0, 1, 0, 1},     {Sense(2, 0x68), -1, 40960, -1, 1}, {Sense(0x82, 0x04), -1, 1, -1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(support::Format("%x %s", c.answer.status, support::HexText(c.answer.sense).c_str()));
        Always(kTestUnitReady, c.answer);
        EXPECT_EQ(CheckTargetReady(device, target), c.target);
        EXPECT_EQ(std::exchange(g_sent[kTestUnitReady], 0), c.targetCommands);
        bool passive = !c.passive;
        EXPECT_EQ(CheckLunReady(device, target, 0, passive), c.lun);
        EXPECT_EQ(std::exchange(g_sent[kTestUnitReady], 0), c.lunCommands);
        EXPECT_EQ(passive, c.passive);
    }
}

TEST_F(Discovery, LunNumbersAreMaskedDeduplicatedAndLimited) {
    ReportLuns({0x4001, 0x8005, 0x0001, 2, 3, 4});
    g_answers[kInquiry] = [](uint16_t lun) { return Answer{0, {static_cast<uint8_t>(lun == 2 ? 0x7F : 0x01)}}; };
    device.DeviceDriverProperty.LunsPerTarget = 5;
    EXPECT_THAT(scan(), ElementsAre(1, 0x8005, 3));
    EXPECT_EQ(target.TargetType, 1U);
    EXPECT_EQ(target.lunNumberForInquiry, 3);
    EXPECT_EQ(target.LunList[0].LunBytesPerBlock, 0xFEFEFEFE);
    EXPECT_EQ(g_sent[kReadCapacity10], 0);
    EXPECT_EQ(g_sent[0x80], 1);

    Always(kReportLuns, {kBusy});
    g_sent.clear();
    EXPECT_EQ(RetrieveLunsForTarget(device, target), -1);
    EXPECT_EQ(g_sent[kReportLuns], 3);
}

// The LUN list keeps its records in blocks of this many bytes.
constexpr size_t kLunsPerBlock = sizeof(SDMLun) < 512 ? 512 / sizeof(SDMLun) : 1;
constexpr size_t kLunBlockSize = kLunsPerBlock * sizeof(SDMLun);

TEST_F(Discovery, ALunWithoutRoomInTheListIsPassedOver) {
    std::vector<uint16_t> numbers;
    for (uint16_t lun = 1; lun <= kLunsPerBlock + 2; ++lun) numbers.push_back(lun);
    ReportLuns(numbers);
    g_answers[kInquiry] = [](uint16_t) { return Answer{0, {0x01}}; };
    const harness::ConsoleCapture console;
    {
        // The first block is there before the scan; no other can be had.
        const harness::AllocationFailures refused([](size_t size) { return size == kLunBlockSize; });
        EXPECT_EQ(RetrieveLunsForTarget(device, target), 0);
    }
    // Every LUN is either listed, in order, or reported as passed over.
    const auto passedOver =
        std::ranges::count(console.coreMessages(), "Error: RetrieveLunsForTarget: Unable to allocate memory for Lun");
    EXPECT_GE(passedOver, 1);
    ASSERT_EQ(target.LunList.size() + passedOver, numbers.size());
    for (size_t i = 0; i < target.LunList.size(); ++i) EXPECT_EQ(target.LunList[i].LunID, numbers[i]);
}

TEST_F(Discovery, CapacityCommands) {
    ReportLuns({0, 1, 2, 3, 4});
    const Answer answers[] = {
        {0x2000006C, {0, 0, 0, 9, 0, 0, 2, 0}}, Sense(6, 0x29), {0x20000075}, {0, Bytes(8, 0xFF)}};
    g_answers[kReadCapacity10] = [&](uint16_t lun) { return answers[lun]; };
    Always(kReadCapacity16, {0, {0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0x10, 0}});
    ASSERT_THAT(scan(), ElementsAre(0, 1, 3, 4));
    EXPECT_EQ(target.LunList[0].LunMaxLogicalBlockAddress, 9U);
    EXPECT_EQ(target.LunList[1].LunMaxLogicalBlockAddress, 0xFEFEFEFE);
    EXPECT_EQ(target.LunList[2].LunMaxLogicalBlockAddress, 0x200000000U);
    EXPECT_EQ(target.LunList[3].LunBytesPerBlock, 4096U);
    EXPECT_EQ(g_sent[kReadCapacity10], 1 + 3 + 1 + 1);
}

TEST_F(Discovery, IdentificationIsCutAndNotAskedOfTargetsWithoutIt) {
    ReportLuns({0, 1, 2});
    g_answers[kIdentificationPage] = [](uint16_t lun) {
        return lun == 0 ? Answer{0, {0, 0x83, 0, 44, 1, 3, 0, 40, 0x60}} : Sense(5, 0x24);
    };
    UpdateTargetWithOEMParameters(device, target);
    scan();
    EXPECT_EQ(target.LunList[0].LunWWULNSize, 32);
    EXPECT_EQ(target.LunList[0].WWULN[0], 0x60);
    EXPECT_EQ(g_sent[kIdentificationPage], 2);

    support::SetFieldText(target.TargetVendorID, "DELL");
    support::SetFieldText(target.TargetProductID, "PV660F");
    UpdateTargetWithOEMParameters(device, target);
    scan();
    EXPECT_EQ(g_sent[kIdentificationPage], 2);
}

TEST_F(Discovery, OnlyConfiguredDatabaseEntriesAreProbed) {
    ReportLuns({0});
    g_portDatabase = {{7, {entry(1), {}}}, {8, {entry(1, 0x800), entry(2, 0x800)}}, {16, {entry(3)}}};
    EXPECT_EQ(RetrievePortSummaryForDevice(device), 0);
    ASSERT_EQ(device.TargetList.size(), 3U);
    EXPECT_EQ(g_sent[kReportLuns], 1);
    EXPECT_EQ(device.TargetList[0].TargetFlags, 0x801U);
    EXPECT_TRUE(device.TargetList[0].isOnline());

    const SDMTarget& fabric = device.TargetList[1];
    EXPECT_FALSE(fabric.isOnline());
    EXPECT_EQ(fabric.TargetFlags, 0x801U);
    EXPECT_EQ(fabric.TargetMultipathControl, 0x40);
    EXPECT_EQ(fabric.DiscTargetProperty.TargetID, 0xFFFF);
    EXPECT_EQ(fabric.TargetLoopID, 0xFFFF);
    EXPECT_EQ(fabric.vendor(), "N/A");
    EXPECT_EQ(device.TargetList[2].TargetLoopID, 5);
}

TEST_F(Discovery, FailoverDataReachesTargetsAndLuns) {
    ReportLuns({0, 1, 0x8005});
    g_portDatabase = {{7, {entry(1), entry(0)}}};
    g_bindByPortId = true;
    device.DeviceAbilityFlags = 0x04000000;
    DiscoverTargets(device);

    ASSERT_EQ(device.TargetList.size(), 2U);
    const SDMTarget& live = device.TargetList[0];
    EXPECT_EQ(live.DiscTargetProperty.TargetID, 9);
    EXPECT_EQ(live.TargetAgentFlags, 0x12);
    std::vector<std::pair<int, int>> luns;
    for (const SDMLun& lun : live.LunList) luns.emplace_back(lun.LunData, lun.LunIsCurrentPath);
    EXPECT_THAT(luns, ElementsAre(std::pair(0x80, 0), std::pair(0xC0, 1), std::pair(0, 0)));
    EXPECT_EQ(device.TargetList[1].portId()[0], 7);
    EXPECT_FALSE(device.TargetList[1].isOnline());
}

TEST_F(Discovery, ASecurePortEntryNeedsTheTargetsNameAndPortId) {
    g_portDatabase = {{8, {entry(1), entry(2)}}};
    RetrievePortSummaryForDevice(device);
    ASSERT_EQ(device.TargetList.size(), 2U);
    g_securePorts = {{.RemotePID = {1, 0, 0, 0xFF}, .RemoteWWPN = {1}, .RekeyCount = 5},
                     {.RemotePID = {1}, .RemoteWWPN = {2}, .RekeyCount = 6},
                     {.RemotePID = {2}, .RemoteWWPN = {3}, .RekeyCount = 7}};
    EXPECT_EQ(RetrieveSecureInfoForTargets(device), 0);
    EXPECT_EQ(device.TargetList[0].TargetSecurePortInfo.RekeyCount, 5);
    EXPECT_EQ(device.TargetList[1].TargetSecurePortInfo.RekeyCount, 0);

    g_securePortsNeverFit = true;
    EXPECT_EQ(RetrieveSecureInfoForTargets(device), -1);
}

// Each list's room is sized by a count that the driver gives; no more than this can be had in the case below.
constexpr size_t kMostRoom = 16 * 1024;

TEST_F(Discovery, AListWithoutRoomFailsWithTheStatusOfItsRoutine) {
    g_portDatabase = {{7, {entry(1)}}};
    g_securePorts.assign(255, SECUREPORTENTRY{});
    const harness::AllocationFailures refused([](size_t size) { return size > kMostRoom; });
    for (const uint32_t count : {0x1000U, 0xFFFFFFFFU}) {
        g_featureCount = count;
        bool byName = false;
        EXPECT_EQ(isBindByPortName(&device, byName), 0x20000074U) << count;
        EXPECT_FALSE(byName);
    }
    g_featureCount = 2;
    g_claimedDevices = 0x1000;
    EXPECT_EQ(RetrievePortSummaryForDevice(device), -1);
    EXPECT_TRUE(device.TargetList.empty());
    std::vector<EDIFPORTENTRY> entries;
    EXPECT_EQ(CoreGetSecurePortInfo(device, entries), -1);
    EXPECT_TRUE(entries.empty());
}

TEST_F(Discovery, AReplacementNeedsBothTargetsAndReportsTheDriversRefusal) {
    g_portDatabase = {{16, {entry(1), entry(2, 0x800)}}};
    RetrievePortSummaryForDevice(device);
    const auto replace = [&](uint8_t from, uint8_t to) {
        const DEVICEINFOENTRY a = entry(from);
        const DEVICEINFOENTRY b = entry(to);
        return CoreTargetDeviceReplacement(device, a.NodeWWN, a.PortWWN, {from}, b.NodeWWN, b.PortWWN, {to});
    };
    EXPECT_EQ(replace(3, 2), -1);
    EXPECT_EQ(replace(1, 3), -1);
    EXPECT_TRUE(g_swapped.empty());

    EXPECT_EQ(replace(1, 2), -1);
    ASSERT_EQ(g_swapped.size(), 2U);
    EXPECT_EQ(g_swapped[0].PortWWN[0], 1);
    EXPECT_EQ(g_swapped[1].PortID[0], 2);
    EXPECT_EQ(g_swapped[1].DeviceFlags, 0x801U);
    EXPECT_EQ(g_swapped[1].ControlFlags, 0x40);
    EXPECT_EQ(g_swapped[1].LoopID, 5);
}

TEST(InstanceScan, WaitsOnceForUnsupportedInstancesAndStopsAtTheEnd) {
    const SD_UINT32 statuses[] = {0x20000071, 0x20000071, 0x20000075, 0, 0, 0x2000006D};
    g_open = [&](uint32_t instance) { return statuses[instance]; };
    const auto start = support::Clock::now();
    EXPECT_EQ(CoreInitializeDevices(), 0);
    EXPECT_GE(support::Clock::now() - start, std::chrono::seconds(30));
    EXPECT_THAT(g_opened, ElementsAre(0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5));
    ASSERT_EQ(GetDeviceList().size(), 1U);  // instance 4 has the same names
    EXPECT_EQ(GetDeviceList().front().DeviceNumber, 3U);

    g_open = [](uint32_t) { return 0x20000075; };
    CoreInitializeDevices();
    EXPECT_EQ(g_opened.back(), 30U);
}

TEST_F(Discovery, TheElementListIsAskedAgainInItsOtherFormAndCutToItsBuffer) {
    EXPECT_EQ(CoreGetDestinationAddressType(&device, Wwn::fromNumber(0x1000000000000000)), 3);
    EXPECT_THAT(g_ctRequests, ElementsAre(Bytes{1, 0, 0, 0, 0xFA, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0},
                                          Bytes{1, 0, 0, 0, 0xFA, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace mgapi
