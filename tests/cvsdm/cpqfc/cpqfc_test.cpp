/*
 * Drives the CPQFC entry points on a simulated host and checks results, traces and what reached
 * the driver. A test builds a host with a chosen chip, opens a port, and passes the device number
 * it gets as the CPQFC handle. Driver answers are then bent one callback at a time, so that each
 * expected result can be tied to one driver status. Opening through the shared helpers frees the
 * library first, which ends earlier handles, so a test that needs two ports at once opens the
 * second with SDOpenDevice.
 */
#include <cvsdm/cpqfc.h>

#include <functional>

#include "support/checksum.hpp"
#include "support/text.hpp"
#include "tests/cvsdm/api_testing.hpp"

namespace api_testing {
namespace {

// Goes through the function table alone, in the order a client needs: register, load, name, open,
// query, close, free.
TEST(Cpqfc, TableLeadsToAdaptersWithTheirPciIdentity) {
    harness::CreateHostWithChip(0x2532, {{"/adapters/0/bus", "5"}, {"/adapters/0/subsystem_id", "0x015D"}});
    CPQFC_EntryPoints api{};
    ASSERT_EQ(CPQFC_RegisterLibrary(&api), 0U);
    // bit_cast compiles only between types of equal size, so this also fixes the table at exactly
    // 25 pointers; an entry added or dropped stops the build.
    EXPECT_THAT((std::bit_cast<std::array<uintptr_t, 25>>(api)), testing::Each(testing::Ne(0U)));
    EXPECT_STREQ(Lynth_Version, "LYNTH LIB VERSION v2.03-beta");
    // Asked before LoadLibraryHandler on purpose: the count is 0 until the library is loaded, then
    // 2.
    EXPECT_EQ(api.GetNumberOfAdaptersHandler(), 0U);
    ASSERT_EQ(api.LoadLibraryHandler(), 0U);
    EXPECT_EQ(api.GetNumberOfAdaptersHandler(), 2U);
    char name[256];
    ASSERT_EQ(api.GetAdapterNameHandler(1, name), 0U);
    const HBA_HANDLE handle = api.OpenAdapterHandler(name);

    CPQFC_ADAPTERATTRIBUTES adapter{};
    ASSERT_EQ(api.GetAdapterAttributes2Handler(handle, &adapter), 0U);
    EXPECT_STREQ(adapter.Model, "CVE2562");
    // Both IDs carry 0x1077 in the low half. The high half is the chip, 0x2532, or the
    // subsystem_id set above, 0x015D; bus 5 comes from the settings too.
    EXPECT_EQ(std::tuple(adapter.VendorSpecificID, adapter.SubsystemID, adapter.BusID, adapter.DevFuncID),
              std::tuple(0x25321077U, 0x015D1077U, 5, 1));
    CPQFC_PORTATTRIBUTES port{};
    ASSERT_EQ(api.GetDiscoveredPortAttributesHandler(handle, 0, 0, &port), 0U);
    EXPECT_EQ(Wwn(port.PortWWN.wwn), kDiskTarget);
    // Driver statuses 2 and 3 both become 10, while 7 and 8 become 1. AnswerOnly drops the
    // previous fault, so one status is in force at a time.
    for (const auto& [status, expected] : {std::pair{2, 10U}, {3, 10U}, {7, 1U}, {8, 1U}}) {
        AnswerOnly(Callback::DiscPort, status);
        EXPECT_EQ(api.GetDiscoveredPortAttributesHandler(handle, 0, 0, &port), expected) << status;
    }
    api.CloseAdapterHandler(handle);
    // The handle was closed just above, so the call must refuse it with 3 instead of reaching the
    // port.
    EXPECT_EQ(api.GetAdapterPortAttributesHandler(handle, 0, &port), 3U);
    EXPECT_EQ(api.FreeLibraryHandler(), 0U);
}

TEST(Cpqfc, OnlyADriverThatSaysBusyIsTracedAsBusy) {
    setenv("CV_FCAPI_DEBUG", "4", 1);
    const HBA_HANDLE handle = OpenDemo();
    CPQFC_ADAPTERATTRIBUTES adapter{};
    CPQFC_PORTATTRIBUTES port{};
    // Pairs each query with the callback that serves it, so that the fault set in the loop hits
    // the call that is made.
    const std::pair<Callback, std::function<HBA_STATUS()>> queries[] = {
        {Callback::HbaNode, [&] { return CPQFC_GetAdapterAttributes(handle, &adapter); }},
        {Callback::HbaPort, [&] { return CPQFC_GetAdapterPortAttributes(handle, 0, &port); }},
        {Callback::DiscPort, [&] { return CPQFC_GetDiscoveredPortAttributes(handle, 0, 0, &port); }},
    };
    for (const auto& [callback, query] : queries) {
        for (const uint32_t status : {2U, 3U}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(callback) << " " << status);
            AnswerOnly(callback, status);
            // The capture starts after the fault is set and ends right after the query, so the
            // trace holds the output of that one call.
            testing::internal::CaptureStderr();
            EXPECT_EQ(query(), 10U);
            const std::string trace = testing::internal::GetCapturedStderr();
            // The caller gets 10 for both statuses, so only the trace tells them apart: 2 gives
            // the busy line and no failure line, 3 the reverse.
            EXPECT_EQ(support::Contains(trace, "): driver returned busy.\n"), status == 2);
            EXPECT_EQ(support::Contains(trace, "): vmkMgmt failed. stat="), status != 2);
        }
    }
}

TEST(Cpqfc, ScsiCommandAnswersInFcpForm) {
    const HBA_HANDLE handle = OpenDemo();
    Bytes data{1, 2, 3, 4};
    HBA_UINT32 length = 4;
    // The marker byte lies directly behind the response, so a write past the end of FCP_RSP
    // changes it.
    struct {
        FCP_RSP response;
        uint8_t behind = kUntouched;
    } out;
    const FCP_RSP& response = out.response;
    // The length goes in by pointer and is shared by all sends: what one call leaves in it is what
    // the next one offers.
    const auto send = [&](FCP_CMD command) {
        return CPQFC_SendScsiCommand(handle, HbaName(kDiskTarget), &command, data.data(), &length, &out.response);
    };
    // The last FcpCntl byte gives the direction: 1 sends data, 2 reads it. The CDB is READ BUFFER
    // in data mode, with the length 4 in its last byte; 0x3B below is WRITE BUFFER.
    const FCP_CMD readBuffer{.FcpCntl = {0, 0, 0, 2}, .FcpCdb = {0x3C, 2, 0, 0, 0, 0, 0, 0, 4}};
    ASSERT_EQ(send({.FcpCntl = {0, 0, 0, 1}, .FcpCdb = {0x3B, 2, 0, 0, 0, 0, 0, 0, 4}}), 0U);
    // Cleared between write and read, so that 1, 2, 3, 4 can only have come back from the device.
    data.assign(4, 0);
    ASSERT_EQ(send(readBuffer), 0U);
    EXPECT_EQ(data, (Bytes{1, 2, 3, 4}));
    // Both direction bits at once, 1 + 2 = 3, are refused with 4.
    EXPECT_EQ(send({.FcpCntl = {0, 0, 0, 3}}), 4U);

    // The upper half of FcpLunHigh holds the LUN, here 9, which the target does not have. The call
    // itself succeeds; the refusal is in the response: flag 2 for valid sense data, SCSI status 2
    // (check condition), 18 sense bytes, and additional sense code 0x25 in byte 12.
    ASSERT_EQ(send({.FcpLunHigh = 9 << 16}), 0U);
    EXPECT_EQ(std::tuple(response.rspStatus[2], response.rspStatus[3], response.rspSenseLen, response.snsInfo[12]),
              std::tuple(2, 2, 18U, 0x25));
    // The driver now claims 256 sense bytes. The response must report 128 and leave the byte
    // behind it alone.
    AnswerWith(Callback::ScsiPassthru, 114, uint16_t{256});
    ASSERT_EQ(send({.FcpLunHigh = 9 << 16}), 0U);
    EXPECT_EQ(std::pair(response.rspSenseLen, out.behind), std::pair(128U, kUntouched));

    // Flags 4 and 8 are the FCP bits for residual over and under. Status 9 stands last because its
    // failure sets the shared length to 0, which a later send would then offer.
    for (const auto& [status, result, flags] : {std::array{2U, 10U, 0U}, {7, 0x1002, 4}, {8, 0x1001, 8}, {9, 1, 0}}) {
        AnswerOnly(Callback::ScsiPassthru, status);
        EXPECT_EQ(send(readBuffer), result);
        EXPECT_EQ(std::pair(unsigned{response.rspStatus[2]}, length), std::pair(flags, result == 1 ? 0U : 4U));
    }
}

// Builds a valid table of 48 bytes: a header of 16 and one entry of 32. The checksum is the
// negated sum taken while its own field is still 0, so that the whole adds up to 0 in 16 bits; a
// sum of 0x1234 gives 0xEDCC. Changing a field afterwards breaks it.
HP_QOS_CONFIG Config(uint8_t attributes) {
    HP_QOS_CONFIG config{{'H', 'Q', 'O', 'S'}, 1, sizeof(config), 0, 1, 32, attributes, 0, {{.Tag = 3}}};
    config.Checksum = -support::Sum16(BytesOf(config));
    return config;
}

TEST(Cpqfc, QosConfigurationMovesOnlyTheCallersBytes) {
    const HBA_HANDLE handle = OpenChip(0x2261, 1, {{"/adapters/0/ports/1/function", "2"}});
    for (const uint8_t attributes : {0, 2}) {
        // The second element is a guard: the calls are told 48 bytes, the size of the first, so
        // its marks must survive the read.
        std::array configs{Config(attributes), Marked<HP_QOS_CONFIG>()};
        ASSERT_EQ(CPQFC_QosSetConfig(handle, 48, configs.data()), 0U);
        // Attributes 0 leave the flash alone, and 2 cause one write. The count runs on over both
        // rounds, so this holds only with 0 tried first.
        EXPECT_EQ(CallCount(Callback::WriteFlash), attributes ? 1U : 0U);
        // Cleared so that the 3 found after the read is the stored one, not what the caller had
        // sent.
        configs[0].Entry[0].Tag = 0;
        ASSERT_EQ(CPQFC_QosGetConfig(handle, 48, configs.data()), 0U);
        EXPECT_EQ(std::pair(configs[0].Entry[0].Tag, configs[1].Reserved), std::pair(uint8_t{3}, kUntouched));
    }
    Bytes expected = Slice(BytesOf(Config(2)));
    // The region is 0x8000 bytes long, and all of it past the 48 of the configuration must read as
    // zero.
    expected.resize(0x8000);
    EXPECT_EQ(harness::ReadRegion(0, 0x3C), expected);
    ASSERT_EQ(CPQFC_QosEnable(handle), 0U);
    EXPECT_EQ(LastRequest(Callback::FcpPrio, 8, 1), Bytes{1});
    AnswerStatus(Callback::FcpPrio, 3);
    HP_QOS_CONFIG config = Config(0);
    EXPECT_EQ(CPQFC_QosGetConfig(handle, 48, &config), 10U);
}

TEST(Cpqfc, QosConfigurationIsCheckedBeforeAnyWrite) {
    const HBA_HANDLE handle = OpenChip(0x2281, 0, {kWithVirtualPort});
    // 1000 records of 48 bytes are 48000 bytes, more than the 0x8001 (32769) claimed below, so the
    // claimed size stays within real memory.
    std::vector<HP_QOS_CONFIG> room(1000, Config(2));
    // The sizes lie on the edges: nothing, one byte short of the 16-byte header, one short of the
    // 48 the table needs, and one more than the flash region holds.
    for (const HBA_UINT32 size : {0, 15, 47, 0x8001})
        EXPECT_EQ(CPQFC_QosSetConfig(handle, size, room.data()), 4U) << size;
    for (const HBA_UINT32 size : {15, 0x8001}) EXPECT_EQ(CPQFC_QosGetConfig(handle, size, room.data()), 4U) << size;
    // Offset 0 damages the signature and 4 the version; 20 lies inside the entry, where only the
    // checksum can tell.
    for (const size_t offset : {0, 4, 20}) {
        HP_QOS_CONFIG damaged = Config(2);
        MutableBytesOf(damaged)[offset] ^= 0x40;
        EXPECT_EQ(CPQFC_QosSetConfig(handle, 48, &damaged), 4U) << offset;
    }
    // Has to stand before the accepted call below, which may reach these callbacks.
    EXPECT_EQ(CallCount(Callback::WriteFlash) + CallCount(Callback::FcpPrio), 0U);
    // A Length of 0 is accepted, although the checksum was made with 48 in that field.
    room[0].Length = 0;
    EXPECT_EQ(CPQFC_QosSetConfig(handle, 48, room.data()), 0U);
    // Port 1 is the virtual port, which refuses this request with 4.
    EXPECT_EQ(CPQFC_QosDisable(Open(1)), 4U);
}

// A line whose text begins with ':' says nothing of the port, so it follows the bare name.
TEST(Cpqfc, RefusalsAndTheQosRegionAreTracedUnderTheirOwnPrefix) {
    setenv("CV_FCAPI_DEBUG", "4", 1);
    const HBA_HANDLE handle = OpenChip(0x2261, 1, {{"/adapters/0/ports/1/function", "2"}});
    // Each request has one thing wrong, so the traced line names that check: here the signature of
    // the other QoS family, then version 2, then no entries.
    HP_NPIV_QOS_PARAM unsigned_{.Signature = {'H', 'Q', 'O', 'S'}, .Version = 1};
    HP_NPIV_QOS_PARAM older{.Signature = {'H', 'Q', 'V', 'P'}, .Version = 2};
    HP_NPIV_QOS_LIST empty{{'H', 'Q', 'V', 'P'}, 1, 0};
    HP_QOS_CONFIG damaged = Config(2);
    damaged.Signature[0] ^= 0x40;
    HP_QOS_CONFIG fromFlash = Config(2);
    // Stored in flash first, as attributes 2 ask, so that the last case reads the region and
    // traces its start address while succeeding.
    ASSERT_EQ(CPQFC_QosSetConfig(handle, 48, &fromFlash), 0U);
    const std::string port = support::Format("(%u)", handle);
    const std::tuple<std::function<HBA_STATUS()>, HBA_STATUS, std::string> cases[] = {
        {[&] { return CPQFC_NpivGetQos(handle, &unsigned_); }, 4, "CPQFC_NpivGetQos: Invalid Signature.\n"},
        {[&] { return CPQFC_NpivSetQos(handle, &older); }, 4, "CPQFC_NpivSetQos: Invalid header version.\n"},
        {[&] { return CPQFC_NpivQosGetList(handle, &empty); }, 4, "CPQFC_NpivQosGetList: Invalid number of entries.\n"},
        {[&] { return CPQFC_QosSetConfig(handle, 48, &damaged); }, 4,
         "CPQFC_QosSetConfig" + port + ": Invalid Signature.\n"},
        {[&] { return CPQFC_QosGetConfig(handle, 48, &fromFlash); }, 0, "CPQFC_QosGetConfig: start address="},
    };
    for (const auto& [call, result, line] : cases) {
        SCOPED_TRACE(line);
        testing::internal::CaptureStderr();
        EXPECT_EQ(call(), result);
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr(line));
    }
}

TEST(Cpqfc, NpivQosTakesEachRequestOnItsKindOfPort) {
    const HBA_HANDLE virtualPort = OpenChip(0x2532, 1, {kWithVirtualPort});
    int physical = 0;
    // Opened directly because Open() would free the library and with it the virtual port's handle.
    ASSERT_EQ(SDOpenDevice(0, &physical), 0U);
    auto properties = Marked<HP_NPIV_QOS_PROP>();
    EXPECT_EQ(CPQFC_NpivQosCompRegister(physical, &properties), 4U);
    ASSERT_EQ(CPQFC_NpivQosCompRegister(virtualPort, &properties), 0U);
    // The last bytes are little-endian IDs: 0x77, 0x10 is 0x1077 and 0x32, 0x25 is the chip,
    // 0x2532.
    EXPECT_EQ(Slice(BytesOf(properties), 0, 15),
              (Bytes{'H', 'Q', 'V', 'P', 1, 0, 0, 0, 1, 0, 0x77, 0x10, 0x32, 0x25, 0}));
    auto capabilities = Marked<HP_NPIV_QOS_CAP>();
    ASSERT_EQ(CPQFC_NpivQosGetCap(virtualPort, &capabilities), 0U);
    EXPECT_EQ(std::tuple(capabilities.NumOfVps, capabilities.NumOfCap, capabilities.Cap[0]), std::tuple(0, 1, 1));

    HP_NPIV_QOS_LIST list{{'H', 'Q', 'V', 'P'}, 1, 0};
    EXPECT_EQ(CPQFC_NpivQosGetList(physical, &list), 4U);
    list.NumOfEntries = 1;
    ASSERT_EQ(CPQFC_NpivQosGetList(physical, &list), 0U);
    HP_NPIV_QOS_PARAM level{.Signature = {'H', 'Q', 'V', 'P'}, .Version = 1, .SloValue = 40};
    // Refused because the request names no virtual port yet; the names are copied in from the list
    // below. With them it is still refused on the virtual port itself, and taken on the physical
    // one.
    EXPECT_EQ(CPQFC_NpivSetQos(physical, &level), 4U);
    support::CopyBytes(level.WWPN, list.Vp[0].WWPN);
    support::CopyBytes(level.WWNN, list.Vp[0].WWNN);
    EXPECT_EQ(CPQFC_NpivSetQos(virtualPort, &level), 4U);
    ASSERT_EQ(CPQFC_NpivQosTuneSlo(physical, &level), 0U);
    level.SloValue = 0;
    ASSERT_EQ(CPQFC_NpivGetQos(physical, &level), 0U);
    EXPECT_EQ(level.SloValue, 40);
    ASSERT_EQ(CPQFC_NpivDisableQos(physical), 0U);
    EXPECT_EQ(LastRequest(Callback::HostSideQos, 8, 1), Bytes{5});

    HP_NPIV_QOS_PERF performance{};
    // The first 24 bytes are the head that says which virtual port is meant, so the query asks
    // about the one just tuned.
    support::CopyBytes(MutableBytesOf(performance), BytesOf(level).first(24));
    EXPECT_EQ(CPQFC_NpivQosGetPerf(physical, &performance), 0U);
    AnswerStatus(Callback::HostSideQos, 5);
    EXPECT_EQ(CPQFC_NpivQosGetPerf(physical, &performance), 10U);
    // Comes last, since OpenChip replaces the host and ends both handles. This chip answers 2.
    EXPECT_EQ(CPQFC_NpivEnableQos(OpenChip(0x2281)), 2U);
}

// The QoS wrappers hand out an answer only with status 0, so an overrun or underrun must not read as one.
TEST(Cpqfc, QosReadsReportNoAnswerAfterAnOverrunOrUnderrun) {
    OpenChip(0x2532, 1, {kWithVirtualPort});
    int physical = 0;
    ASSERT_EQ(SDOpenDevice(0, &physical), 0U);
    HP_NPIV_QOS_LIST list{{'H', 'Q', 'V', 'P'}, 1, 1};
    ASSERT_EQ(CPQFC_NpivQosGetList(physical, &list), 0U);
    // A copy is kept because the list read below wipes `list` before each call.
    const HP_NPIV_QOS_LIST listed = list;
    HP_NPIV_QOS_PARAM level{.Signature = {'H', 'Q', 'V', 'P'}, .Version = 1, .SloValue = 40};
    support::CopyBytes(level.WWPN, listed.Vp[0].WWPN);
    support::CopyBytes(level.WWNN, listed.Vp[0].WWNN);
    ASSERT_EQ(CPQFC_NpivSetQos(physical, &level), 0U);
    // A mark instead of 0, since a counter may truly be 0.
    constexpr HBA_UINT64 kNotRead = 0xEEEEEEEEEEEEEEEE;
    HP_NPIV_QOS_PERF performance{};
    HP_QOS_CONFIG config{};
    ASSERT_EQ(CPQFC_QosSetConfig(physical, 48, &(config = Config(0))), 0U);
    // Each read starts from a request that holds none of the answer, and must end with the answer in it.
    const std::tuple<const char*, Callback, std::function<HBA_STATUS()>, std::function<bool()>> reads[] = {
        {"NpivGetQos", Callback::HostSideQos,
         [&] {
             // Only the level is wiped; the names must stay, as they select the virtual port.
             level.SloValue = 0;
             return CPQFC_NpivGetQos(physical, &level);
         },
         [&] { return level.SloValue == 40; }},
        {"NpivQosGetPerf", Callback::HostSideQos,
         [&] {
             // This resets the whole record, so the head has to be copied in after it.
             performance = {.InputMegaBytes = kNotRead};
             support::CopyBytes(MutableBytesOf(performance), BytesOf(level).first(24));
             return CPQFC_NpivQosGetPerf(physical, &performance);
         },
         [&] { return performance.InputMegaBytes != kNotRead; }},
        {"NpivQosGetList", Callback::VportList,
         [&] {
             list = {{'H', 'Q', 'V', 'P'}, 1, 1};
             return CPQFC_NpivQosGetList(physical, &list);
         },
         [&] { return Wwn(list.Vp[0].WWPN) == Wwn(listed.Vp[0].WWPN); }},
        {"QosGetConfig", Callback::FcpPrio,
         [&] {
             // A read needs just the signature and version in the request; length and checksum may
             // be 0.
             config = {{'H', 'Q', 'O', 'S'}, 1, 0, 0, 0, 0, 0, 0, {}};
             return CPQFC_QosGetConfig(physical, sizeof(config), &config);
         },
         [&] { return config.Entry[0].Tag == 3; }},
    };
    // Status 0 is the control round: it shows that each `answered` can be true, without which the
    // false after 7 and 8 would prove nothing.
    for (const uint32_t driverStatus : {0U, 7U, 8U}) {
        for (const auto& [name, callback, run, answered] : reads) {
            SCOPED_TRACE(testing::Message() << name << " driver status " << driverStatus);
            harness::ClearFaults();
            if (driverStatus != 0) AnswerStatus(callback, driverStatus);
            const HBA_STATUS status = run();
            EXPECT_EQ(std::pair(status, answered()), driverStatus == 0 ? std::pair(0U, true) : std::pair(1U, false));
        }
    }
}

// A read of the flash stops at a chunk that was not answered in full, so the region was not read.
TEST(Cpqfc, QosConfigurationFromFlashIsNotReadAfterAnOverrunOrUnderrun) {
    const HBA_HANDLE handle = OpenChip(0x2261, 1, {{"/adapters/0/ports/1/function", "2"}});
    HP_QOS_CONFIG config = Config(2);
    ASSERT_EQ(CPQFC_QosSetConfig(handle, 48, &config), 0U);
    for (const uint32_t driverStatus : {7U, 8U}) {
        AnswerOnly(Callback::ReadFlash, driverStatus);
        // Built anew for each round, so that the second call does not depend on what the first
        // left in the buffer.
        config = Config(2);
        EXPECT_EQ(CPQFC_QosGetConfig(handle, 48, &config), 1U) << driverStatus;
    }
}

}  // namespace
}  // namespace api_testing
