/*
 * Tests the HBA API side of the library, both through the common HBA_ calls that load it by way of
 * /etc/hba.conf and through its own cvhba_ functions. A case opens a simulated host, may make a
 * driver callback answer with chosen bytes or a chosen status, and then checks the returned
 * status, the output buffers, the request the driver received or the trace on stderr. Cases that
 * check traces set CV_FCAPI_DEBUG before they open the host. Sizes and entry counts are in-out
 * values, so they are set again before a call is repeated.
 */
#include <functional>

#include "support/text.hpp"
#include "tests/cvsdm/api_testing.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/harness/paths.hpp"
#include "tests/harness/system.hpp"
// This one needs the types of the headers above.
#include <vendorhbaapi.h>

namespace api_testing {
namespace {

// The API's mapping struct ends in an array of one entry, and the library writes past it when
// NumberOfEntries says there is room. The seven entries that follow supply that room, eight in
// all, so more[k] is entry k + 1.
template <typename Mapping, typename Entry>
struct Table {
    Mapping mapping;
    Entry more[7];
};
using TableV1 = Table<HBA_FCPTARGETMAPPING, HBA_FCPSCSIENTRY>;
using TableV2 = Table<HBA_FCPTARGETMAPPINGV2, HBA_FCPSCSIENTRYV2>;

// The last three bytes are a port id, 02 10 00. The answer to this request is expected to hold the
// disk target's port name from byte 16 on.
Bytes PortNameRequest() { return {1, 0, 0, 0, 0xFC, 2, 0, 0, 0x01, 0x12, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x10, 0x00}; }

// Gives the LUN bytes in memory order, with the other six bytes zero. The integer value therefore
// depends on the host: on a little-endian machine FcpLun(0, 1) is 0x100.
HBA_UINT64 FcpLun(uint8_t first, uint8_t second) {
    return std::bit_cast<HBA_UINT64>(std::array<uint8_t, 8>{first, second});
}

TEST(HbaApiLibrary, LoadsThisLibraryAndReachesItsAdapters) {
    harness::CreateHost();
    // The common library finds its vendor libraries in this file, so it has to be written before
    // HBA_LoadLibrary.
    harness::PutFile("/etc/hba.conf", "cvsdm " + harness::BuiltPath("lib/libcvsdm-x86_64.so") + "\n");
    ASSERT_EQ(HBA_LoadLibrary(), 0U);
    ASSERT_EQ(HBA_GetNumberOfAdapters(), 4U);
    char name[256];
    ASSERT_EQ(HBA_GetAdapterName(3, name), 0U);
    EXPECT_STREQ(name, "corvan-CVE2692-3");
    ASSERT_EQ(HBA_GetAdapterName(0, name), 0U);
    const HBA_HANDLE handle = HBA_OpenAdapter(name);
    // HBA_OpenAdapter reports failure by a handle of 0, not by a status.
    ASSERT_NE(handle, 0U);

    HBA_ADAPTERATTRIBUTES adapter{};
    ASSERT_EQ(HBA_GetAdapterAttributes(handle, &adapter), 0U);
    EXPECT_STREQ(adapter.SerialNumber, "CFD2318A40117");
    EXPECT_STREQ(adapter.NodeSymbolicName, "CVE2872 HBA Driver");
    EXPECT_STREQ(adapter.DriverVersion, "v.5.4.80.2");
    EXPECT_STREQ(adapter.DriverName, "cvnativefc");

    HBA_PORTATTRIBUTES port{};
    ASSERT_EQ(HBA_GetAdapterPortAttributes(handle, 0, &port), 0U);
    EXPECT_EQ(Wwn(port.PortWWN.wwn), kDemoPort);
    // The address is compared as bytes in memory: a zero byte first, then the three bytes of the
    // port id.
    EXPECT_EQ(Slice(BytesOf(port.PortFcId)), (Bytes{0, 1, 1, 0}));
    EXPECT_EQ(std::tuple(port.PortType, port.PortState, port.PortSpeed, port.PortSupportedSpeed,
                         port.NumberofDiscoveredPorts),
              std::tuple(5U, 2U, 0x80U, 0xE0U, 3U));
    EXPECT_THAT(port.OSDeviceName, testing::MatchesRegex("vmhba[0-9]{1,3}"));

    HBA_PORTSTATISTICS counters{};
    ASSERT_EQ(HBA_GetPortStatistics(handle, 0, &counters), 0U);
    // A counter for which there is no value is reported as -1, as TxWords is here.
    EXPECT_EQ(std::tuple(counters.TxFrames, counters.TxWords, counters.ErrorFrames, counters.InvalidCRCCount),
              std::tuple(14210877, -1, 1, 4));

    Bytes request = PortNameRequest(), answer(256), sense(32);
    // The size goes in as the room of 256 bytes and comes back as the length of the answer: 16
    // bytes up to the port name and 8 for the name make 24.
    HBA_UINT32 size = answer.size();
    ASSERT_EQ(HBA_SendCTPassThruV2(handle, port.PortWWN, request.data(), request.size(), answer.data(), &size), 0U);
    EXPECT_EQ(size, 24U);
    EXPECT_EQ(Wwn::fromBytes(ByteView(answer).clamp(16)), kDiskTarget);

    ASSERT_EQ(HBA_SendScsiInquiry(handle, HbaName(kDiskTarget), 0, 0, 0, answer.data(), 96, sense.data(), 32), 0U);
    // Standard INQUIRY data holds the vendor name from byte 8 on.
    EXPECT_TRUE(ByteView(answer).matches(8, "NORTHBAY"));

    // NumberOfEntries goes in as the room of eight and comes back as the six entries found. The
    // sixth is more[4], since the first lies inside the mapping itself.
    TableV1 table{{.NumberOfEntries = 8}};
    ASSERT_EQ(HBA_GetFcpTargetMapping(handle, &table.mapping), 0U);
    EXPECT_EQ(table.mapping.NumberOfEntries, 6U);
    const HBA_FCPSCSIENTRY& last = table.more[4];
    EXPECT_EQ(std::tuple(last.ScsiId.ScsiTargetNumber, last.ScsiId.ScsiOSLun, last.FcpId.FcpLun),
              std::tuple(1U, 1U, FcpLun(0, 1)));
    EXPECT_EQ(Slice(BytesOf(last.FcpId.FcId)), (Bytes{0, 0x01, 0x11, 0}));

    HBA_CloseAdapter(handle);
    EXPECT_EQ(HBA_FreeLibrary(), 0U);
}

TEST(HbaApiLibrary, NamesEachPortAfterItsOwnNumber) {
    harness::PutFile("/etc/hba.conf", "cvsdm " + harness::BuiltPath("lib/libcvsdm-x86_64.so") + "\n");
    // Loads the library, walks its adapters and frees it again, so that the next host is met by a
    // fresh load.
    const auto names = [] {
        std::vector<std::string> found;
        EXPECT_EQ(HBA_LoadLibrary(), 0U);
        for (HBA_UINT32 index = 0; index < HBA_GetNumberOfAdapters(); ++index) {
            char name[256] = {};
            EXPECT_EQ(HBA_GetAdapterName(index, name), 0U);
            const HBA_HANDLE handle = HBA_OpenAdapter(name);
            HBA_PORTATTRIBUTES port{};
            EXPECT_EQ(HBA_GetAdapterPortAttributes(handle, 0, &port), 0U);
            found.emplace_back(port.OSDeviceName);
            HBA_CloseAdapter(handle);
        }
        EXPECT_EQ(HBA_FreeLibrary(), 0U);
        return found;
    };
    harness::CreateHost();
    EXPECT_THAT(names(), testing::ElementsAre("vmhba0", "vmhba1", "vmhba2", "vmhba3"));
    // The two overrides hit the second and third port in adapter order. The first and last keep
    // the names they had on the plain host.
    harness::CreateHost("demo", {{"/adapters/0/ports/1/vmhba", "64"}, {"/adapters/1/ports/0/vmhba", "5"}});
    EXPECT_THAT(names(), testing::ElementsAre("vmhba0", "vmhba64", "vmhba5", "vmhba3"));
}

TEST(Snia, RegistersAllButTwoHandlers) {
    using Slots = std::array<uintptr_t, 54>;
    HBA_ENTRYPOINTSV2 table{};
    ASSERT_EQ(HBA_RegisterLibraryV2(&table), 0U);
    // The cast compiles only while the table is exactly as large as 54 pointers, so a header with
    // more or fewer entry points stops the build here.
    const auto slots = std::bit_cast<Slots>(table);
    // Slots 40 and 43 must be empty and all others filled; the slot number is printed on a
    // mismatch.
    for (size_t slot = 0; slot < slots.size(); ++slot) EXPECT_EQ(slots[slot] == 0, slot == 40 || slot == 43) << slot;
    HBA_ENTRYPOINTS first{};
    ASSERT_EQ(HBA_RegisterLibrary(&first), 0U);
    // The table of the first version must be a byte-for-byte prefix of the second.
    EXPECT_EQ(Slice(BytesOf(first)), Slice(BytesOf(table), 0, sizeof(first)));
    // A slot that is filled may still decline: this handler answers 2, not supported.
    EXPECT_EQ(table.SendRPLHandler(0, {}, {}, 0, 0, nullptr, nullptr), 2U);
}

TEST(Snia, SharesHandlesAndOpenCountsWithTheSdApi) {
    OpenDemo();
    ASSERT_EQ(cvhba_LoadLibrary(), 0U);
    char name[256] = "corvan-CVE2872-0";
    // The host has four adapters, so index 4 fails. The name must survive the failed call, because
    // the next line opens the adapter with it.
    EXPECT_EQ(cvhba_GetAdapterName(4, name), 1U);
    // The SD open above already counts for handle 1, so this second open brings the count to two.
    // The first close leaves the handle usable, and the second makes it invalid, which is status
    // 3.
    EXPECT_EQ(cvhba_OpenAdapter(name), 1U);
    HBA_PORTATTRIBUTES port{};
    cvhba_CloseAdapter(1);
    EXPECT_EQ(cvhba_GetAdapterPortAttributes(1, 0, &port), 0U);
    cvhba_CloseAdapter(1);
    EXPECT_EQ(cvhba_GetAdapterPortAttributes(1, 0, &port), 3U);
    // One changed letter is enough for the name to match no adapter, and the open then gives 0.
    name[0] = 'x';
    EXPECT_EQ(cvhba_OpenAdapter(name), 0U);
}

TEST(Snia, TakesHardwareVersionAndDescriptionFromTheVpd) {
    // The length must be given because the text contains zero bytes. The literals are split after
    // \x02, since a following A1 or B2 would otherwise be read as more hex digits. The 0x0A counts
    // the two keyword records of five bytes.
    const std::string vpd(
        "\x82\x04\x00"
        "Card"
        "\x90\x0A\x00"
        "EC\x02"
        "A1"
        "MN\x02"
        "B2"
        "\x78",
        21);
    struct Case {
        uint16_t chip, region;
        const char *version, *description;
    };
    HBA_ADAPTERATTRIBUTES adapter{};
    // Which source wins depends on the chip: the version comes from EC on three of them and from
    // MN on 0x2532, and two take the description from the product name while the others build it
    // from the model.
    for (const Case& c : {Case{0x2281, 270, "A1", "Card"},
                          {0x2031, 22, "A1", "Card"},
                          {0x8001, 22, "A1", "Corvan CVE8152"},
                          {0x2532, 22, "B2", "Corvan CVE2562"}}) {
        const HBA_HANDLE handle = OpenChip(c.chip, 1);
        harness::WriteRegion(0, c.region, support::TextBytes(vpd));
        AnswerWith(Callback::ActiveRegions, 10, uint8_t{2});
        ASSERT_EQ(cvhba_GetAdapterAttributes(handle, &adapter), 0U);
        EXPECT_STREQ(adapter.HardwareVersion, c.version);
        EXPECT_STREQ(adapter.ModelDescription, c.description);
    }
    // The struct still holds B2 from the last round, so the empty string proves that a failed VPD
    // read clears the version.
    AnswerOnly(Callback::ReadVpd, 1);
    ASSERT_EQ(cvhba_GetAdapterAttributes(2, &adapter), 0U);
    EXPECT_STREQ(adapter.HardwareVersion, "");
}

TEST(Snia, AdapterAttributesWithoutRoomForTheVpdLeaveTheHardwareVersionEmpty) {
    // The text names the read that lacked its buffer: 0x2031 takes the VPD from flash, 0x2532 asks
    // the driver for it.
    struct Case {
        uint16_t chip;
        const char* text;
    };
    // Both reads take the room of the 512-byte VPD area.
    static constexpr size_t kVpdRoom = 512;
    setenv("CV_FCAPI_DEBUG", "4", 1);
    for (const Case& c :
         {Case{0x2031, "): mem alloc failed before read flash."}, {0x2532, "): mem alloc failed before get vpd."}}) {
        SCOPED_TRACE(c.chip);
        const HBA_HANDLE handle = OpenChip(c.chip, 1);
        HBA_ADAPTERATTRIBUTES adapter{};
        testing::internal::CaptureStderr();
        HBA_STATUS status = 0;
        {
            // The inner scope ends the refusal right after the call, so the checks below can
            // allocate again.
            const harness::AllocationFailures refused([](size_t size) { return size == kVpdRoom; });
            status = cvhba_GetAdapterAttributes(handle, &adapter);
        }
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr(c.text));
        // The VPD is optional here: the call still succeeds, and the driver name shows that the
        // other attributes were filled in.
        EXPECT_EQ(status, HBA_STATUS_OK);
        EXPECT_STREQ(adapter.HardwareVersion, "");
        EXPECT_STREQ(adapter.DriverName, "cvnativefc");
    }
}

TEST(Snia, NeverReportsSuccessWithoutAnAnswer) {
    const HBA_HANDLE h = OpenDemo();
    const HBA_WWN own = HbaName(kDemoPort), target = HbaName(kDiskTarget);
    HBA_ADAPTERATTRIBUTES adapter{};
    HBA_PORTATTRIBUTES port{};
    HBA_PORTSTATISTICS counters{};
    HBA_FC4STATISTICS fc4{};
    HBA_MGMTINFO info{};
    Bytes request = PortNameRequest(), data(256);
    HBA_UINT32 size = 0;
    // The defaults fit most rows: 0 for driver statuses 7 and 8, and 10 for 3 and 5. A row
    // overrides them where its handler differs, as the last one does with 1 in place of 10.
    struct Case {
        Callback callback;
        std::function<HBA_STATUS()> run;
        HBA_STATUS onUnderrun = 0, onPending = 10;
    };
    const std::vector<Case> cases{
        {Callback::HbaNode, [&] { return cvhba_GetAdapterAttributes(h, &adapter); }},
        {Callback::HbaPort, [&] { return cvhba_GetPortAttributesByWWN(h, own, &port); }},
        {Callback::DiscPort, [&] { return cvhba_GetPortAttributesByWWN(h, target, &port); }},
        {Callback::DiscPort, [&] { return cvhba_GetDiscoveredPortAttributes(h, 0, 0, &port); }},
        {Callback::GetStats, [&] { return cvhba_GetPortStatistics(h, 0, &counters); }, 1},
        {Callback::GetStats, [&] { return cvhba_GetFC4Statistics(h, own, 1, &fc4); }, 1},
        // The statistics come only with status 0, so the link status has no reply on an overrun or underrun.
        {Callback::GetStats, [&] { return cvhba_SendRLS(h, own, own, data.data(), &size); }, 1},
        {Callback::GetStats, [&] { return cvhba_SendRLS(h, own, target, data.data(), &size); }, 1},
        {Callback::MsiocbPassthru,
         [&] { return cvhba_SendCTPassThru(h, request.data(), request.size(), data.data(), 256); }},
        {Callback::SendRnid, [&] { return cvhba_SendRNID(h, target, PORT_WWN, data.data(), &size); }},
        {Callback::GetRnidParams, [&] { return cvhba_GetRNIDMgmtInfo(h, &info); }},
        {Callback::ScsiPassthru, [&] { return cvhba_SendReadCapacity(h, target, 0, data.data(), 8, nullptr, 0); }},
        {Callback::ScsiPassthru, [&] { return cvhba_SendReportLUNs(h, target, data.data(), 64, nullptr, 0); }, 0, 1},
    };
    for (const Case& c : cases) {
        for (const auto& [status, expected] :
             {std::pair{0U, 0U}, {3, c.onPending}, {5, c.onPending}, {7, c.onUnderrun}, {8, c.onUnderrun}}) {
            // The previous row's fault must go first, because status 0 sets none. That round is
            // the control: it shows that the call works when the driver is left alone.
            harness::ClearFaults();
            if (status != 0) AnswerStatus(c.callback, status);
            // The handlers change the size, and a failed link status sets it to 0, so it is
            // restored before each run.
            size = data.size();
            // The row's distance from the start of the vector is its index, which identifies the
            // case in the output.
            EXPECT_EQ(c.run(), expected) << "case " << &c - cases.data() << ", status " << status;
        }
    }
    // Several driver statuses share one result: 1, 15 and 27 become the general error 1, and 2 and
    // 23 both become 10.
    for (const auto& [status, expected] : {std::pair{1, 1U},
                                           {2, 10U},
                                           {6, 4U},
                                           {9, 6U},
                                           {15, 1U},
                                           {16, 7U},
                                           {20, 2U},
                                           {21, 30U},
                                           {22, 12U},
                                           {23, 10U},
                                           {27, 1U}}) {
        AnswerOnly(Callback::HbaPort, status);
        EXPECT_EQ(cvhba_GetAdapterPortAttributes(h, 0, &port), expected) << status;
    }
}

TEST(Snia, ChecksNamesAndTypes) {
    const HBA_HANDLE handle = OpenDemo();
    // A name that starts with 1 and is otherwise zero, which belongs to no port of the host.
    const HBA_WWN own = HbaName(kDemoPort), stranger{{1}};
    HBA_FC4STATISTICS fc4{};
    EXPECT_EQ(cvhba_GetFC4Statistics(handle, stranger, 1, &fc4), 5U);
    // The port name is valid here, so it is type 8 that is refused, with 28 instead of the 5 for
    // an unknown name.
    EXPECT_EQ(cvhba_GetFC4Statistics(handle, own, 8, &fc4), 28U);
    ASSERT_EQ(cvhba_GetFC4Statistics(handle, own, 1, &fc4), 0U);
    EXPECT_EQ(std::pair(fc4.InputRequests, fc4.OutputMegabytes), std::pair(812004LL, 25382LL));
    HBA_PORTATTRIBUTES port{};
    EXPECT_EQ(cvhba_GetPortAttributesByWWN(handle, stranger, &port), 5U);
    // 71 bytes are too little for the RNID answer below, which must give 7, the status for a
    // buffer that is too small.
    Bytes data(71);
    HBA_UINT32 size = data.size();
    EXPECT_EQ(cvhba_SendCTPassThruV2(handle, stranger, data.data(), 16, data.data(), &size), 5U);
    EXPECT_EQ(cvhba_SendRNID(handle, HbaName(kDiskTarget), PORT_WWN, data.data(), &size), 7U);
    EXPECT_EQ(cvhba_SendRLS(handle, own, {}, data.data(), &size), 4U);
}

TEST(Snia, LinkStatusIsBigEndianOnlyForThePortItself) {
    const HBA_HANDLE handle = OpenDemo();
    constexpr uint8_t u = kUntouched;
    // The size is a copy, so whatever the library writes to it stays inside the lambda. The reply
    // is marked again for each call, which makes unwritten bytes visible.
    const auto read = [&](const Wwn& name, HBA_UINT32 size, HBA_STATUS expected) {
        Bytes reply(28, u);
        EXPECT_EQ(cvhba_SendRLS(handle, {}, HbaName(name), reply.data(), &size), expected);
        return Slice(reply, 0, 12);
    };
    // Byte 0 is the reply code, and bytes 1 to 3 stay unwritten. The counters follow: 1 and 3 with
    // the high byte first for the port itself, 1 and 2 with the low byte first for the target.
    EXPECT_EQ(read(kDemoPort, 28, 0), (Bytes{2, u, u, u, 0, 0, 0, 1, 0, 0, 0, 3}));
    EXPECT_EQ(read(kDiskTarget, 28, 0), (Bytes{2, u, u, u, 1, 0, 0, 0, 2, 0, 0, 0}));
    // One byte short of the full 28 gives 7. The reply code is written even then, but none of the
    // counters.
    EXPECT_EQ(read(kDemoPort, 27, 7), (Bytes{2, u, u, u, u, u, u, u, u, u, u, u}));

    // Without the counters there is no reply: the size says so and the buffer stays as it was.
    for (const Wwn& name : {kDemoPort, kDiskTarget}) {
        AnswerOnly(Callback::GetStats, 8);
        HBA_UINT32 size = 28;
        Bytes reply(28, u);
        EXPECT_EQ(cvhba_SendRLS(handle, {}, HbaName(name), reply.data(), &size), 1U);
        EXPECT_EQ(size, 0U);
        EXPECT_EQ(reply, Bytes(28, u));
    }
}

// A failed statistics read traces its detail status, also where the status was an overrun or underrun.
TEST(Snia, FailedStatisticsReadsTraceTheirDetailStatus) {
    setenv("CV_FCAPI_DEBUG", "4", 1);
    const HBA_HANDLE h = OpenDemo();
    const HBA_WWN own = HbaName(kDemoPort), target = HbaName(kDiskTarget);
    HBA_PORTSTATISTICS counters{};
    HBA_FC4STATISTICS fc4{};
    Bytes reply(28);
    HBA_UINT32 size = 0;
    // The handlers are listed with the label each prints, because the expected line is built from
    // it and must match to the letter.
    const struct {
        const char* function;
        const char* label;
        std::function<HBA_STATUS()> read;
    } reads[] = {
        {"cvhba_SendRLS", " detail_stat=", [&] { return cvhba_SendRLS(h, own, own, reply.data(), &size); }},
        {"cvhba_SendRLS", " detail_stat=", [&] { return cvhba_SendRLS(h, own, target, reply.data(), &size); }},
        {"cvhba_GetFC4Statistics", " detail_stat=", [&] { return cvhba_GetFC4Statistics(h, own, 1, &fc4); }},
        // The port counters' trace spells its label so.
        {"cvhba_GetPortStatistics", " detaul_stat=", [&] { return cvhba_GetPortStatistics(h, 0, &counters); }},
    };
    // An arbitrary detail value, handed over with the faked status and looked for in the trace as
    // decimal text.
    constexpr uint32_t kDetail = 85;
    for (const auto& read : reads) {
        // Statuses 7 and 8 give 1, and 9 gives 6. The last pair is the control, where the read
        // succeeds.
        for (const auto& [status, expected] : {std::pair{7U, 1U}, {8U, 1U}, {9U, 6U}, {0U, 0U}}) {
            SCOPED_TRACE(std::string(read.function) + " on status " + std::to_string(status));
            harness::ClearFaults();
            if (status != 0) AnswerStatus(Callback::GetStats, status, {}, kDetail);
            size = reply.size();
            testing::internal::CaptureStderr();
            EXPECT_EQ(read.read(), expected);
            const std::string trace = testing::internal::GetCapturedStderr();
            const std::string line = support::Format("): get stats failed. stat=%u%s%u\n", status, read.label, kDetail);
            // The line must be there exactly when the driver reported a failure. After a good read
            // it must be missing.
            EXPECT_EQ(support::Contains(trace, line), status != 0) << trace;
        }
    }
    // The variable belongs to the whole process, so it is removed to keep later cases from
    // tracing.
    unsetenv("CV_FCAPI_DEBUG");
}

TEST(Snia, ManagementInfoIsSetAndReadBack) {
    const HBA_HANDLE handle = OpenDemo();
    HBA_MGMTINFO info{.IPVersion = 1, .UDPPort = 161, .IPAddress = {192, 0, 2, 7}};
    ASSERT_EQ(cvhba_SetRNIDMgmtInfo(handle, &info), 0U);
    // Cleared, so that the values checked below must come back from the driver. The unit type 7
    // was not set above and is the driver's own.
    info = {};
    ASSERT_EQ(cvhba_GetRNIDMgmtInfo(handle, &info), 0U);
    EXPECT_EQ(std::tuple(info.IPVersion, info.UDPPort, info.IPAddress[3], info.unittype), std::tuple(1, 161, 7, 7U));
}

TEST(Snia, ScsiHandlersBuildTheirCommandsAndDifferInWhatTheyReport) {
    const HBA_HANDLE handle = OpenDemo();
    const HBA_WWN target = HbaName(kDiskTarget);
    // Byte offsets in the pass-through request: the LUN at 16 and the command block at 42.
    constexpr size_t kLun = 16, kCdb = 42;
    Bytes data(4096), sense(64);
    ASSERT_EQ(cvhba_SendScsiInquiry(handle, target, FcpLun(0x40, 2), 0, 0x80, data.data(), 4096, nullptr, 0), 0U);
    // The first two LUN bytes arrive swapped: 0x40, 2 from the caller is 2, 0x40 in the request.
    EXPECT_EQ(LastRequest(Callback::ScsiPassthru, kLun, 2), (Bytes{2, 0x40}));
    // The requested length of 4096 is cut to 255, and page 0x80 is sent as 0 because the call did
    // not ask for a vital product data page.
    EXPECT_EQ(LastRequest(Callback::ScsiPassthru, kCdb, 6), (Bytes{0x12, 0, 0, 0, 255, 0}));

    EXPECT_EQ(cvhba_SendReadCapacity(handle, target, FcpLun(0, 5), data.data(), 8, sense.data(), 64), 9U);
    // The second command byte holds the LUN in its top three bits: 5 shifted left by 5 is 0xA0.
    EXPECT_EQ(LastRequest(Callback::ScsiPassthru, kCdb, 2), (Bytes{0x25, 0xA0}));
    // Byte 12 of fixed-format sense data is the additional sense code, and 0x25 says that the
    // logical unit is not supported.
    EXPECT_EQ(sense[12], 0x25);
    HBA_UINT32 size = 200, senseSize = 64;
    HBA_UINT8 status = kUntouched;
    // The same failing command gives 1 here, where the first version of the handler gave 9.
    EXPECT_EQ(cvhba_ScsiReadCapacityV2(handle, {}, target, FcpLun(0, 5), data.data(), &size, &status, sense.data(),
                                       &senseSize),
              1U);
    ASSERT_EQ(cvhba_ScsiReportLUNsV2(handle, {}, target, data.data(), &size, &status, sense.data(), &senseSize), 0U);
    // This handler leaves both sizes and the status as the caller set them. The list length of 32
    // stands for four LUNs, and the 0x25 from the failed command is gone from the sense buffer.
    EXPECT_EQ(std::tuple(size, senseSize, status, data[3], sense[12]), std::tuple(200U, 64U, kUntouched, 32, 0));

    ASSERT_EQ(cvhba_ScsiInquiryV2(handle, {}, target, 0, 0, 0, data.data(), &size, &status, sense.data(), &senseSize),
              0U);
    // The inquiry does write back: the size drops from 200 to the 36 bytes received, and the
    // status becomes 0.
    EXPECT_EQ(std::tuple(size, status), std::tuple(36U, 0));
    EXPECT_EQ(
        cvhba_ScsiInquiryV2(handle, {}, target, 0, 1, 0x77, data.data(), &size, &status, sense.data(), &senseSize), 9U);
    // The target rejects page 0x77 with SCSI status 2, check condition, and 18 bytes of sense
    // data.
    EXPECT_EQ(std::tuple(senseSize, status), std::tuple(18U, 2));
    EXPECT_EQ(cvhba_SendReportLUNs(handle, {}, data.data(), 64, nullptr, 0), 6U);
}

// The address lookup comes before the pass-through, so its failure is translated (driver status 2: 10, 6: 4).
TEST(Snia, ScsiHandlersTranslateAFailedAddressLookup) {
    const HBA_HANDLE handle = OpenDemo();
    const HBA_WWN target = HbaName(kDiskTarget);
    Bytes data(256), sense(64);
    HBA_UINT32 size = 0, senseSize = 0;
    HBA_UINT8 status = 0;
    // The lambdas capture by reference, so the sizes reset in the loop below reach each of them.
    const std::pair<const char*, std::function<HBA_STATUS()>> handlers[] = {
        {"SendReadCapacity",
         [&] { return cvhba_SendReadCapacity(handle, target, 0, data.data(), 8, sense.data(), 64); }},
        {"SendReportLUNs", [&] { return cvhba_SendReportLUNs(handle, target, data.data(), 64, sense.data(), 64); }},
        {"ScsiReportLUNsV2",
         [&] {
             return cvhba_ScsiReportLUNsV2(handle, {}, target, data.data(), &size, &status, sense.data(), &senseSize);
         }},
        {"ScsiReadCapacityV2",
         [&] {
             return cvhba_ScsiReadCapacityV2(handle, {}, target, 0, data.data(), &size, &status, sense.data(),
                                             &senseSize);
         }},
    };
    for (const auto& [driverStatus, expected] : {std::pair{2U, 10U}, {6U, 4U}}) {
        for (const auto& [name, run] : handlers) {
            AnswerOnly(Callback::WwpnToScsiAddr, driverStatus);
            // The V2 handlers take these as in-out values, so they are set again before each run.
            size = senseSize = 64;
            EXPECT_EQ(run(), expected) << name << " driver status " << driverStatus;
        }
    }
}

TEST(Snia, ScsiHandlersDumpTheirCommandsAtTheirOwnTraceBits) {
    OpenDemo();
    const HBA_WWN target = HbaName(kDiskTarget);
    Bytes data(96), sense(32);
    HBA_UINT32 size = 96, senseSize = 32;
    HBA_UINT8 status = 0;
    // dumpsCdb tells whether the handler traces its command block, and responseMask is the one
    // trace bit at which it dumps the response. ScsiReportLUNsV2 differs from the rest: it uses 2,
    // not 4.
    const struct {
        const char* handler;
        std::function<void(HBA_HANDLE)> send;
        bool dumpsCdb;
        const char* responseMask;
    } cases[] = {
        {"cvhba_SendScsiInquiry",
         [&](HBA_HANDLE h) { cvhba_SendScsiInquiry(h, target, 0, 0, 0, data.data(), 96, sense.data(), 32); }, true,
         "4"},
        {"cvhba_ScsiInquiryV2",
         [&](HBA_HANDLE h) {
             cvhba_ScsiInquiryV2(h, {}, target, 0, 0, 0, data.data(), &size, &status, sense.data(), &senseSize);
         },
         true, "4"},
        {"cvhba_SendReportLUNs",
         [&](HBA_HANDLE h) { cvhba_SendReportLUNs(h, target, data.data(), 96, sense.data(), 32); }, false, "4"},
        {"cvhba_ScsiReportLUNsV2",
         [&](HBA_HANDLE h) {
             cvhba_ScsiReportLUNsV2(h, {}, target, data.data(), &size, &status, sense.data(), &senseSize);
         },
         false, "2"},
        {"cvhba_SendReadCapacity",
         [&](HBA_HANDLE h) { cvhba_SendReadCapacity(h, target, 0, data.data(), 8, sense.data(), 32); }, false, "4"},
        {"cvhba_ScsiReadCapacityV2",
         [&](HBA_HANDLE h) {
             cvhba_ScsiReadCapacityV2(h, {}, target, 0, data.data(), &size, &status, sense.data(), &senseSize);
         },
         false, "4"},
    };
    for (const auto& each : cases) {
        for (const std::string mask : {"2", "4"}) {
            SCOPED_TRACE(std::string(each.handler) + " at " + mask);
            setenv("CV_FCAPI_DEBUG", mask.c_str(), 1);
            // The device is opened after the mask has been set, and opened again for each mask, as
            // the other trace cases also set the mask before opening.
            const HBA_HANDLE handle = Open();
            size = 96;
            senseSize = 32;
            testing::internal::CaptureStderr();
            each.send(handle);
            const std::string trace = testing::internal::GetCapturedStderr();
            const std::string name = each.handler;
            EXPECT_EQ(support::Contains(trace, name + ": before SendScsiPassThru callback. CDB="),
                      each.dumpsCdb && mask == "4");
            EXPECT_EQ(support::Contains(trace, name + ": after SendScsiPassThru callback. RspBuffer="),
                      mask == each.responseMask);
        }
    }
}

TEST(Snia, MappingReportsTheTotalAndFillsWhatFits) {
    // Target 1 gets LUNs 0 and 300, and the host has six mappings in all. The large number is
    // there to need a two-byte LUN address.
    const HBA_HANDLE handle = OpenDemo({{"/targets/1/luns", R"([{"id": 0}, {"id": 300}])"}});
    auto table = Marked<TableV1>();
    // Fills the table with marks, states the room and returns the status with the total the
    // library wrote in its place.
    const auto map = [&](HBA_UINT32 room) {
        table = Marked<TableV1>();
        table.mapping.NumberOfEntries = room;
        const HBA_STATUS status = cvhba_GetFcpTargetMapping(handle, &table.mapping);
        return std::pair(status, table.mapping.NumberOfEntries);
    };
    EXPECT_EQ(map(0), std::pair(7U, 6U));
    EXPECT_EQ(map(2), std::pair(7U, 6U));
    // With room for two, the second entry is filled and the third keeps its marks.
    EXPECT_EQ(std::pair(table.more[0].ScsiId.ScsiOSLun, table.more[1].ScsiId.ScsiOSLun), std::pair(1U, 0xEEEEEEEEU));
    EXPECT_EQ(map(6), std::pair(0U, 6U));
    // 300 is 0x12C. Above 255 the LUN uses flat addressing, which puts 0x40 on the high byte:
    // 0x41, 0x2C.
    EXPECT_EQ(std::pair(table.more[4].ScsiId.ScsiOSLun, table.more[4].FcpId.FcpLun),
              std::pair(300U, FcpLun(0x41, 0x2C)));

    auto second = Marked<TableV2>();
    second.mapping.NumberOfEntries = 1;
    EXPECT_EQ(cvhba_FcpTargetMappingV2(handle, {}, &second.mapping), 7U);
    EXPECT_EQ(std::pair(second.mapping.NumberOfEntries, Wwn(second.mapping.entry[0].FcpId.PortWWN.wwn)),
              std::pair(6U, kDiskTarget));
    // The library does not write the LUID, and the entry behind the stated room of one stays
    // untouched.
    EXPECT_EQ(std::pair(uint8_t(second.mapping.entry[0].LUID.buffer[0]), second.more[0].FcpId.NodeWWN.wwn[0]),
              std::pair(kUntouched, kUntouched));

    // The first target moves to loop id 1, and its LUN 0 is disabled.
    AnswerWith(Callback::LunDataList, 12 + 32 + 20, std::array<uint8_t, 13>{0, 1});
    // Six mappings less the disabled LUN 0 leave five, and all of them fit.
    EXPECT_EQ(map(8), std::pair(0U, 5U));
    // With a loop id in place of a port id, the address is the loop's physical address in the last
    // byte; loop id 1 gives 0xE8.
    EXPECT_EQ(Slice(BytesOf(table.mapping.entry[0].FcpId.FcId)), (Bytes{0, 0, 0, 0xE8}));
    // Without the target list the total falls back to the port's count of three targets, and the
    // status is 1.
    AnswerOnly(Callback::LunDataList, 1);
    EXPECT_EQ(map(8), std::pair(1U, 3U));
}

// Both mappings run the first version's handler, with its entry and exit, and trace what it found and what it copied,
// also before they report a failure, and a failure after that.
TEST(Snia, MappingTracesWhatItFoundAndThenAnyFailure) {
    // The mask 6 turns on the trace bits 2 and 4 together.
    setenv("CV_FCAPI_DEBUG", "6", 1);
    const HBA_HANDLE handle = OpenDemo();
    const std::string v1 = "cvhba_GetFcpTargetMapping(" + std::to_string(handle) + "): ";
    const std::string v2 = "cvhba_FcpTargetMappingV2(" + std::to_string(handle) + "): ";
    // Runs either version with the given room and keeps just the trace lines that belong to the
    // first version's frame and to the outcome.
    const auto traced = [&](bool second, HBA_UINT32 room) {
        auto first = Marked<TableV1>();
        auto other = Marked<TableV2>();
        first.mapping.NumberOfEntries = room;
        other.mapping.NumberOfEntries = room;
        testing::internal::CaptureStderr();
        const HBA_STATUS status = second ? cvhba_FcpTargetMappingV2(handle, {}, &other.mapping)
                                         : cvhba_GetFcpTargetMapping(handle, &first.mapping);
        const std::string trace = testing::internal::GetCapturedStderr();
        std::vector<std::string> lines;  // those of the first version's frame and of the outcome, from the name on
        for (const std::string_view line : support::Split(trace, '\n')) {
            // Drops whatever precedes the function name. The min is needed for lines without a
            // name: find then gives npos, and substr would throw on it, whereas the line's own
            // size gives an empty view.
            const std::string_view named = line.substr(std::min(line.find("cvhba_"), line.size()));
            if (named.starts_with(v1 + "entered.") || named.starts_with(v1 + "exiting. ret=")) {
                // Cut before ret=, so that one expected exit line serves successes and failures
                // alike.
                lines.emplace_back(named.substr(0, named.find("ret=")));
            } else if (support::Contains(line, "): found ") || support::Contains(line, "apping failed. ret=")) {
                lines.emplace_back(named);
            }
        }
        return std::pair(status, lines);
    };
    using Lines = std::vector<std::string>;
    const auto framed = [&](Lines inner) {
        inner.insert(inner.begin(), v1 + "entered.");
        inner.push_back(v1 + "exiting. ");
        return inner;
    };
    for (const bool second : {false, true}) {
        SCOPED_TRACE(second ? "version 2" : "version 1");
        EXPECT_EQ(traced(second, 8), std::pair(0U, framed({v1 + "found 6 entries, copied 6 entries."})));
        EXPECT_EQ(traced(second, 1), std::pair(7U, framed({v1 + "found 6 entries, copied 1 entries."})));
        // Without the list of targets the total is the port's count of targets, and nothing is copied.
        AnswerOnly(Callback::LunDataList, 1);
        Lines failed = framed({v1 + "found 3 entries, copied 0 entries.", v1 + "get fcp target mapping failed. ret=1"});
        // The failure is traced twice for version 2: by the first version's handler inside its
        // frame, and then by the outer function under its own name.
        if (second) failed.push_back(v2 + "get FCP Target Mapping failed. ret=1");
        EXPECT_EQ(traced(second, 8), std::pair(1U, failed));
        harness::ClearFaults();
    }
}

// Without its buffers the mapping fails and says which one it lacked; the caller's count sizes one of them.
TEST(Snia, MappingWithoutItsBuffersFails) {
    // Far more than the eight entries the table really has. That is harmless only because the call
    // must fail before anything is copied.
    constexpr HBA_UINT32 kClaimedRoom = 1000;
    // Static, so that the lambda below can read it without a capture.
    static size_t refusedSize = 0;
    struct Case {
        size_t refused;
        bool second;
        const char* text;
    };
    // The first row refuses the LUN list buffer of 8 + 4096 * 8 = 32776 bytes. The second refuses
    // a buffer of first-version entries sized by the caller's count, which the V2 call needs
    // before it can convert them.
    const Case cases[] = {
        {8 + 4096 * 8, false, "): rlc malloc failed."},
        {kClaimedRoom * sizeof(HBA_FCPSCSIENTRY), true, "): malloc failed. Exiting"},
    };
    setenv("CV_FCAPI_DEBUG", "4", 1);
    const HBA_HANDLE handle = OpenDemo();
    for (const Case& each : cases) {
        SCOPED_TRACE(each.text);
        auto first = Marked<TableV1>();
        auto second = Marked<TableV2>();
        first.mapping.NumberOfEntries = 8;
        second.mapping.NumberOfEntries = kClaimedRoom;
        refusedSize = each.refused;
        testing::internal::CaptureStderr();
        HBA_STATUS status = 0;
        {
            // The refusal goes by size and ends with the scope, so the trace and the status are
            // checked with allocation working again.
            const harness::AllocationFailures refused([](size_t size) { return size == refusedSize; });
            status = each.second ? cvhba_FcpTargetMappingV2(handle, {}, &second.mapping)
                                 : cvhba_GetFcpTargetMapping(handle, &first.mapping);
        }
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr(each.text));
        EXPECT_EQ(status, HBA_STATUS_ERROR);
        EXPECT_EQ(second.mapping.entry[0].ScsiId.ScsiOSLun, 0xEEEEEEEEU) << "nothing is copied";
    }
}

TEST(Snia, EventBufferHoldsTheNewestEvents) {
    const int device = OpenDemo();
    // Four events for a buffer of three. The oldest, 0x8011, must be the one left out.
    for (const uint32_t code : {0x8011, 0x8012, 0x8015, 0x8060}) harness::RaiseEvent(0, code, 0x02010203);
    CollectEvents(device);
    auto events = Marked<std::array<HBA_EVENTINFO, 3>>();
    HBA_UINT32 count = 3;
    ASSERT_EQ(cvhba_GetEventBuffer(device, events.data(), &count), 0U);
    // The remaining three keep the order in which they were raised: 0x8012 becomes 3, 0x8015
    // becomes 5, and 0x8060 has no code of its own and becomes 0xFFFF.
    EXPECT_EQ(std::tuple(count, events[0].EventCode, events[1].EventCode, events[2].EventCode),
              std::tuple(3U, 3U, 5U, 0xFFFFU));
    // The raised value 0x02010203 is stored twice, high byte first: its low 24 bits as 0, 1, 2, 3
    // and then the whole of it as 2, 1, 2, 3. The byte after that stays marked.
    EXPECT_EQ(Slice(BytesOf(events[1].Event), 0, 9), (Bytes{0, 1, 2, 3, 2, 1, 2, 3, kUntouched}));
}

}  // namespace
}  // namespace api_testing
