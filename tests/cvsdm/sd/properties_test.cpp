/*
 * Runs the SD property, remote-port, statistics and event calls on a simulated host and compares
 * their results with literal values. A typical case opens the host with OpenDemo, replaces bytes
 * of a driver answer with AnswerWith or its status with AnswerStatus, then checks the return code
 * and the output struct. Output structs are often filled by Marked first, so a field that still
 * holds kUntouched proves the library left it alone. The calloc replacement and the out-of-memory
 * case share refusedCallocSize, which must be set just around the read under test.
 */
#include <atomic>
#include <cstdlib>
#include <functional>

#include "cvsdm/driver/records.hpp"
#include "tests/cvsdm/api_testing.hpp"

// The address and thread sanitizers own calloc, so the stand-in below is left out under them.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define CVFC_SANITIZER_OWNS_CALLOC 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces its sanitizers by these predefined macros, while Clang answers through
// __has_feature. The __has_feature tests above stay nested because a preprocessor without that
// operator could not parse the call.
#define CVFC_SANITIZER_OWNS_CALLOC 1
#endif

#if !defined(CVFC_SANITIZER_OWNS_CALLOC)
namespace {
// Zero refuses nothing. The atomic is initialized at compile time, so calloc calls made before
// main already read a valid zero, and calls from several threads are no data race.
std::atomic<size_t> refusedCallocSize{0};
}  // namespace

// This is glibc's own allocator entry. The replacement must call this name, because calling calloc
// would come back to itself without end.
extern "C" void* __libc_calloc(size_t count, size_t size);

// The library takes its small driver records with calloc, which the operator-new harness does not reach. While
// refusedCallocSize is set, a request of exactly that size fails. The cases that need this are skipped where a
// sanitizer owns calloc.
extern "C" void* calloc(size_t count, size_t size) {
    // One load serves both tests below, so a change by another thread cannot fall between them.
    const size_t refused = refusedCallocSize.load();
    // The product is compared, so calloc(1, n) and calloc(n, 1) both match a refused size of n.
    // The two arguments go on to glibc unmultiplied, which leaves the overflow check to it.
    if (refused != 0 && count * size == refused) return nullptr;
    return __libc_calloc(count, size);
}
#endif

namespace api_testing {
namespace {

using testing::ElementsAre;

TEST(SdProperties, DescribeChipNodeDriverAndFirmware) {
    OpenDemo();
    const int device = Open(1);
    auto chip = Marked<CHIPPROPERTY>();
    ASSERT_EQ(SDGetHbaDeviceChipProperty(device, &chip), 0U);
    EXPECT_EQ(std::tuple(chip.VendorID, chip.DeviceID, chip.PciBusNumber, chip.PciSlotNumber, chip.PortNumber),
              std::tuple(0x1077, 0x2281, 0x3B, 1, 2));
    // The mailbox bytes are written as zero, while Reserved1 must keep its mark.
    EXPECT_EQ(std::tuple(chip.OutMbx[7], chip.Reserved1), std::tuple(0, kUntouched));

    auto node = Marked<DEVICENODEPROPERTY>();
    // The preset bit shows that the library adds to the caller's mask: 0x100 with 0x67 gives the
    // 0x167 expected below.
    node.BIValid = 0x100;
    ASSERT_EQ(SDGetHbaDeviceNodeProperty(device, &node), 0U);
    EXPECT_STREQ(node.Model, "CVE2872");
    // Byte 16 of Model must stay marked, so writing the seven letters and their end may touch the
    // first 16 bytes at most.
    EXPECT_EQ(uint8_t(node.Model[16]), kUntouched);
    EXPECT_STREQ(node.SerialNumber, "CFD2318A40117");
    EXPECT_EQ(std::tuple(node.BIValid, node.NumberOfPorts, node.InterfaceType), std::tuple(0x167U, 1, 1));
    EXPECT_THAT(node.BIFwVersion, ElementsAre(9, 10, 5, 0));
    EXPECT_THAT(node.BIPepFwVersion, ElementsAre(3, 1, 14, 2));
    EXPECT_EQ(Slice(node.BIMpiFwVersion, 0, 3), (Bytes{3, 2, 8}));

    DRIVERPROPERTY driver{};
    ASSERT_EQ(SDGetHbaDeviceDriverProperty(device, &driver), 0U);
    EXPECT_STREQ(driver.Version, "5.4.80.2");
    EXPECT_EQ(driver.Attributes, 0x16800000U);

    auto firmware = Marked<FIRMWAREPROPERTY>();
    ASSERT_EQ(SDGetHbaDeviceFirmwareProperty(device, &firmware), 0U);
    // Three version bytes are written, and the fourth keeps its mark.
    EXPECT_EQ(Slice(firmware.Version, 0, 4), (Bytes{9, 10, 5, kUntouched}));
    EXPECT_EQ(std::tuple(firmware.Attributes, firmware.AttributesExtended), std::tuple(0xD0D5U, 1U));
}

// Reads the port anew into a freshly marked struct, so an override set just before takes effect.
// It uses EXPECT because the ASSERT macros need a function that returns void.
DEVICEPORTPROPERTY PortProperty(int device) {
    auto port = Marked<DEVICEPORTPROPERTY>();
    EXPECT_EQ(SDGetHbaDevicePortProperty(device, 0, &port), 0U);
    return port;
}

TEST(SdProperties, TranslatePortStateTopologyAndSpeeds) {
    const int device = OpenDemo();
    const auto port = PortProperty(device);
    EXPECT_EQ(Wwn(port.WWN), kDemoPort);
    EXPECT_THAT(port.PortID, ElementsAre(1, 1, 0));
    EXPECT_EQ(std::tuple(port.PortState, port.ConnectionMode, port.DiscTargetCount, port.PortSpeed),
              std::tuple(1, 1, 3, 0x64U));
    EXPECT_EQ(port.AdjacentFabricWWN[0], kUntouched);

    // Byte offset 22 of the answer, where two adjacent 16-bit values lie, so that one array of two
    // overwrites both.
    constexpr size_t kStateAndTopology = 8 + 14;
    // A row holds the driver's state and topology, then the expected PortState and ConnectionMode.
    // State 5 reads as 2, just as state 1 does. Topology 16 has no translation, so ConnectionMode
    // keeps its mark.
    for (const auto& [state, topology, sdState, mode] :
         {std::array<uint16_t, 4>{1, 1, 2, 2}, {2, 2, 3, 1}, {0, 4, 1, 2}, {5, 16, 2, kUntouched}}) {
        AnswerWith(Callback::HbaPort, kStateAndTopology, std::array{state, topology});
        EXPECT_EQ(PortProperty(device).PortState, sdState);
        EXPECT_EQ(PortProperty(device).ConnectionMode, mode);
    }
    constexpr size_t kSupportedSpeed = 8 + 34;
    // The translation looks at the whole mask and not at single bits: 0x10 alone gives 0x04, but
    // 0x18 gives 0x1A, which lacks the 0x04 bit. The first row must name std::pair, because the
    // element type is deduced from it.
    for (const auto& [speeds, mask] : {std::pair{0x64, 0xE0},
                                       {0x3E, 0x70},
                                       {0x1E, 0x38},
                                       {0x10, 0x04},
                                       {0x18, 0x1A},
                                       {0x14, 0x0B},
                                       {2, 3},
                                       {0x11, 1},
                                       {0, 0}}) {
        AnswerWith(Callback::HbaPort, kSupportedSpeed, speeds);
        EXPECT_EQ(PortProperty(device).SupportedSpeed, mask) << speeds;
    }
    // With this driver version the mask is passed on untranslated: 0x3E stays 0x3E, where the
    // default version gave 0x70. The 0x100 bit of 0x13E is dropped.
    const int olderDriver = OpenDemo({{"/driver/version", "2.1.81.0"}});
    AnswerWith(Callback::HbaPort, kSupportedSpeed, 0x13E);
    EXPECT_EQ(PortProperty(olderDriver).SupportedSpeed, 0x3E);
}

TEST(SdProperties, TakeAnUnderrunAsAnAnswerAndCongestionAsBestEffort) {
    const int device = OpenDemo({{"/adapters/0/ports/0/congested", "true"}});
    EXPECT_EQ(PortProperty(device).ScmCurrentState, 1);
    // Both reads get status 8. The port read still succeeds with its data, while the node read
    // returns 0x2000006C.
    AnswerStatus(Callback::HbaPort, 8);
    AnswerStatus(Callback::HbaNode, 8);
    // A failing congestion read must not fail the port read. The state falls back from 1 to 0,
    // although the port is still described as congested.
    AnswerStatus(Callback::ScmPortV2, 1);
    const auto port = PortProperty(device);
    EXPECT_EQ(Wwn(port.WWN), kDemoPort);
    EXPECT_EQ(port.ScmCurrentState, 0);
    DEVICENODEPROPERTY node{};
    EXPECT_EQ(SDGetHbaDeviceNodeProperty(device, &node), 0x2000006CU);
}

TEST(SdRemotePorts, DescribeATargetUnlessItHasGone) {
    const int device = OpenDemo({{"/targets/0/congested", "true"}});
    DISCPORTPROPERTY port{};
    ASSERT_EQ(SDGetDiscPortProperty(device, 0, 0, 0, &port), 0U);
    EXPECT_EQ(Wwn(port.PortWWN), kDiskTarget);
    DISCTARGETPROPERTY target{};
    ASSERT_EQ(SDGetDiscTargetProperty(device, 0, 0, 0, &target), 0U);
    EXPECT_THAT(target.PortID, ElementsAre(0x02, 0x10, 0x00));
    EXPECT_EQ(target.ScmCurrentState, 1);

    // The value 5 at byte 38 of the answer makes the target count as gone. The call must then fail
    // before it writes a single byte of the caller's struct.
    AnswerWith(Callback::DiscTarget, 16 + 22, uint16_t{0x05});
    target = Marked<DISCTARGETPROPERTY>();
    EXPECT_EQ(SDGetDiscTargetProperty(device, 0, 0, 0, &target), 0x2000006DU);
    EXPECT_TRUE(support::AllBytesAre(BytesOf(target), kUntouched));
}

TEST(SdRemotePorts, AnIndexPastSixteenBitsNamesNoRemotePort) {
    // The demo host has three targets. The driver is asked by a 16-bit index, which 0x10001 must not become 1.
    const int device = OpenDemo();
    auto target = Marked<DISCTARGETPROPERTY>();
    // Index 3 is the first one past the three targets. Its status becomes the reference that the
    // larger indexes must match.
    const SD_UINT32 beyondTheList = SDGetDiscTargetProperty(device, 0, 3, 0, &target);
    EXPECT_NE(beyondTheList, 0U);
    DISCPORTPROPERTY port{};
    const SD_UINT32 beyondThePorts = SDGetDiscPortProperty(device, 0, 3, 0, &port);
    EXPECT_NE(beyondThePorts, 0U);
    // Cut to 16 bits, 0x10000 would become 0 and 0x10001 would become 1, and both of these name
    // existing targets.
    for (const SD_UINT32 index : {1U, 0x10000U, 0x10001U}) {
        harness::ResetCallCounts();
        target = Marked<DISCTARGETPROPERTY>();
        const SD_UINT32 status = SDGetDiscTargetProperty(device, 0, index, 0, &target);
        EXPECT_EQ(status, index < 3 ? 0 : beyondTheList) << std::hex << index;
        EXPECT_EQ(SDGetDiscPortProperty(device, 0, index, 0, &port), index < 3 ? 0 : beyondThePorts) << index;
        // With the counts reset in this round, a valid index costs one target call and one port
        // call, hence 2. An index out of range must be refused before the driver is asked.
        EXPECT_EQ(harness::CallCount(Callback::DiscTarget) + harness::CallCount(Callback::DiscPort), index < 3 ? 2 : 0);
        if (index < 3) {
            // The request field is compared as eight little-endian bytes, so index 1 must arrive
            // as 1 followed by seven zeros, with nothing stray in the upper bytes.
            const support::le64 sent{index};
            EXPECT_EQ(LastRequest(Callback::DiscTarget, 8, 8), Bytes(BytesOf(sent).begin(), BytesOf(sent).end()));
        }
    }
}

TEST(SdRemotePorts, PortDatabaseFillsWhatFits) {
    const int device = OpenDemo();
    // Two counters and then the entries, in the layout the library writes. The fourth entry is one
    // more than the host has targets, so that entries[count] is still inside the array when all
    // three were filled.
    struct Database {
        SD_UINT32 total, count;
        DEVICEINFOENTRY entries[4];
    } database;
    // The claimed size is independent of the real buffer, and the buffer is marked again before
    // each call so that no entry survives from the last one.
    const auto query = [&](SD_UINT32 size) {
        database = Marked<Database>();
        return SDGetPortDatabase(device, 0, reinterpret_cast<DEVICEINFO*>(&database), size);
    };
    // The header takes 8 bytes and an entry 292, so 299 bytes hold none, 300 hold one and 884 hold
    // three. The total stays 3 throughout, and status 0 comes when all of them fit.
    for (const auto& [size, count] : {std::pair{299U, 0U}, {300, 1}, {592, 2}, {884, 3}}) {
        EXPECT_EQ(query(size), count == 3 ? 0 : 0x20000072U);
        EXPECT_EQ(std::pair(database.total, database.count), std::pair(3U, count));
        EXPECT_EQ(database.entries[count].NodeWWN[0], kUntouched);
    }
    EXPECT_EQ(Wwn(database.entries[2].PortWWN), kNvmeTarget);
    EXPECT_EQ(database.entries[2].DeviceFlags & 0x800, 0x800U);

    // A loop device: no port id, no control flags, loop id 0.
    AnswerWith(Callback::PortSummary, 20 + 16, std::array<uint8_t, 18>{});
    query(300);
    EXPECT_THAT(database.entries[0].PortID, ElementsAre(0, 0, 0xEF));
}

TEST(SdStatistics, ComeFromThePortAndItsCongestionRecord) {
    const int device = OpenDemo();
    auto own = Marked<STATISTICS>();
    ASSERT_EQ(SDGetStatistics(device, 0, &own), 0U);
    // InterruptCount has no source here and keeps its mark, while the two congestion counters are
    // filled in next to the link counters.
    EXPECT_EQ(
        std::tuple(own.LinkFailureCount, own.LossOfSyncCount, own.LossOfSignalCount, own.InvalidTransmissionWordCount,
                   own.InvalidCRCCount, own.CongestionAlarm, own.CongestionWarning, own.InterruptCount),
        std::tuple(1U, 3U, 2U, 17U, 4U, 1U, 5U, 0xEEEEEEEEU));
    ASSERT_EQ(SDResetStatistics(device, 0), 0U);
    ASSERT_EQ(SDGetStatistics(device, 0, &own), 0U);
    EXPECT_EQ(own.InvalidCRCCount, 0U);

    DESTINATIONADDRESS target = Address(kDiskTarget);
    STATISTICS remote{};
    ASSERT_EQ(SDGetPortStatisticsFC(device, 0, &target, &remote), 0U);
    EXPECT_EQ(std::tuple(remote.LossOfSyncCount, remote.PeerCongestionCreditStall), std::tuple(2U, 3U));
    // The congestion record of the target now fails, yet the link counters must still arrive. The
    // struct is cleared before the call, so the 2 cannot be left over.
    AnswerStatus(Callback::ScmTarget, 1);
    remote = {};
    ASSERT_EQ(SDGetStatisticsFC(device, 0, &target, &remote), 0U);
    EXPECT_EQ(remote.LossOfSyncCount, 2U);
    // The address still holds the target's port name, but the changed type alone makes the call
    // refuse it.
    target.AddressType = 1;
    EXPECT_EQ(SDGetStatisticsFC(device, 0, &target, &remote), 0x20000064U);
}

TEST(SdStatistics, PutEachCongestionCounterInItsPlace) {
    const int device = OpenDemo();
    std::array<uint64_t, 26> driverOrder{};
    // Each driver counter carries its own position as its value, so the expected list below reads
    // as a map: the first output field comes from driver position 19, the sixteenth from position
    // 0.
    for (size_t i = 0; i < driverOrder.size(); ++i) driverOrder[i] = i;
    AnswerWith(Callback::ScmPortV2, 8, driverOrder);
    SCMSTATISTICS counters{};
    ASSERT_EQ(SDGetSCMStatistics(device, 0, &counters), 0U);
    EXPECT_THAT(
        (BytesOf(counters).read<std::array<uint64_t, 26>>().value()),
        ElementsAre(19, 20, 21, 22, 23, 24, 25, 5, 4, 6, 7, 8, 9, 10, 11, 0, 1, 2, 3, 12, 13, 14, 15, 16, 18, 17));

    const DESTINATIONADDRESS target = Address(kDiskTarget);
    ASSERT_EQ(SDGetPortSCMStatisticsFC(device, 0, &target, &counters), 0U);
    EXPECT_EQ(std::tuple(counters.CongestionAlarm, counters.PeerCongestionCreditStall), std::tuple(19U, 3U));
    // A driver that reports no attributes makes the same call fail with 0x20000066.
    EXPECT_EQ(SDGetSCMStatistics(OpenDemo({{"/driver/attributes", "0"}}), 0, &counters), 0x20000066U);
}

// A read that cannot have its driver record fails as out of memory instead of answering zeros or a driver failure.
TEST(SdRecords, ReadsWhoseDriverRecordCannotBeHadGiveNoMemory) {
#if defined(CVFC_SANITIZER_OWNS_CALLOC)
    GTEST_SKIP() << "calloc cannot be replaced under a sanitizer that owns it";
#else
    const DESTINATIONADDRESS target = Address(kDiskTarget);
    // A chip of 0 stands for the demo host. The record is known by its size alone, so another
    // calloc of equal size during the read would be refused too.
    struct Case {
        uint16_t chip;
        size_t record;
        std::function<SD_UINT32(int)> read;
    };
    const Case cases[] = {
        {0, sizeof(cvsdm::cv_scm_port_cb),
         [](int device) {
             STATISTICS counters{};
             return SDGetStatistics(device, 0, &counters);
         }},
        {0, sizeof(cvsdm::cv_scm_target_cb),
         [&](int device) {
             STATISTICS counters{};
             return SDGetStatisticsFC(device, 0, &target, &counters);
         }},
        {0, sizeof(cvsdm::cv_scm_port_v2_cb),
         [](int device) {
             SCMSTATISTICS counters{};
             return SDGetSCMStatistics(device, 0, &counters);
         }},
        {0, sizeof(cvsdm::cv_scm_target_v2_cb),
         [&](int device) {
             SCMSTATISTICS counters{};
             return SDGetPortSCMStatisticsFC(device, 0, &target, &counters);
         }},
        {0x8001, sizeof(cvsdm::cv_cna_port_cb),
         [](int device) {
             CNAPORTPROPERTY fcoe{};
             SD_UINT32 size = sizeof(fcoe);
             return SDGetCnaPortData(device, 0, SD_CNA_PORT_PROPERTY, &fcoe, &size);
         }},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const int device = cases[i].chip == 0 ? OpenDemo() : OpenChip(cases[i].chip);
        // Armed after the device is open and cleared before the check, so that the refusal meets
        // the read and neither the setup nor the test framework.
        refusedCallocSize = cases[i].record;
        const SD_UINT32 status = cases[i].read(device);
        refusedCallocSize = 0;
        EXPECT_EQ(status, 0x20000074U);
    }
#endif
}

TEST(SdStatistics, ProfileIsSetAndReadBack) {
    const int device = OpenDemo();
    SCMHOSTCONFIG config{.Controls = 4, .Profile = {1, 3}};
    ASSERT_EQ(SDSendSCMMgmt(device, 0, &config), 0U);
    // With Controls 8 the profile is an output: the nines must not reach the driver, which gets 8,
    // 0, 0, and the 3 stored by the first call comes back.
    config = {.Controls = 8, .Profile = {9, 9}};
    ASSERT_EQ(SDSendSCMMgmt(device, 0, &config), 0U);
    EXPECT_EQ(LastRequest(Callback::ScmHostConfig, 8, 3), (Bytes{8, 0, 0}));
    EXPECT_EQ(config.Profile.SCMRProfile, 3);
}

TEST(SdStatistics, PrivateBlockClearsTheWholeBuffer) {
    const int device = OpenDemo();
    Bytes block(1024, kUntouched);
    // The driver's statistics take 512 bytes, so a buffer one byte shorter is refused.
    EXPECT_EQ(SDGetPrivStats(9, 0, block.data(), 511), 0x20000064U);
    ASSERT_EQ(SDGetPrivStatsEx(device, 0, block.data(), block.size(), 4), 0U);
    EXPECT_EQ(LastRequest(Callback::PrivStatsEx, 8, 4), (Bytes{4, 0, 0, 0}));
    EXPECT_NE(Slice(block, 0, 512), Bytes(512));
    // The second half must be zeros and not marks. Parentheses matter in Bytes(512): they make 512
    // zero bytes, where braces would make a list with one element.
    EXPECT_EQ(Slice(block, 512), Bytes(512));
}

TEST(SdEvents, HandOutTheNewestThatFit) {
    const int device = OpenDemo();
    auto events = Marked<std::array<ASYNCEVENT, 3>>();
    SD_UINT32 count = 9;
    EXPECT_EQ(SDGetAen(device, events.data(), 32, &count), 0x20000073U);
    for (const uint32_t code : {0x8011, 0x8014, 0x8015}) harness::RaiseEvent(0, code);
    CollectEvents(device);
    // 47 bytes are one short of three 16-byte events, so two fit. Codes 6 and 5 belong to the two
    // newest, and the oldest, 0x8011, is left out.
    ASSERT_EQ(SDGetAen(device, events.data(), 47, &count), 0U);
    EXPECT_EQ(std::tuple(count, events[0].EventCode, events[1].EventCode, events[2].EventCode),
              std::tuple(2U, 6U, 5U, 0xEEEEEEEEU));
    // Events are handed out once. The one that did not fit is gone as well, so the next read finds
    // nothing.
    ASSERT_EQ(SDGetAen(device, events.data(), 32, &count), 0U);
    EXPECT_EQ(count, 0U);
    ASSERT_EQ(SDDisableAen(device), 0U);
    // After the disable, a read fails with the same status as it did before events were collected.
    EXPECT_EQ(SDGetAen(device, events.data(), 32, &count), 0x20000073U);
    EXPECT_EQ(CallCount(Callback::AenReg), 1U);
}

}  // namespace
}  // namespace api_testing
