/*
 * Drives the Cobalt request functions against a fake processor and checks both sides of each
 * exchange. A test builds a request, adds a port where a device is needed, calls an entry point,
 * then compares the processor's call log with what was meant to be sent and the status record with
 * what was meant to come back. Those records outlive a call and later requests use them again, so
 * the order of calls within a test matters. Refusals, false byte counts and link states are set on
 * the processor before the call that should meet them.
 */
#include "mgapi/common/src/cna/cobalt_channel.hpp"

#include <gmock/gmock.h>

#include <cstring>

#include "mgapi/common/src/cna/cobalt_parameters.hpp"
#include "support/text.hpp"
#include "tests/harness/system.hpp"
#include "tests/mgapi/cobalt/fake_processor.hpp"

namespace mgapi {
namespace {

using cobalt_test::AddEngine;
using cobalt_test::Call;
using cobalt_test::TheProcessor;
using testing::ElementsAre;
using testing::ElementsAreArray;

std::string TextOf(std::span<const char> field) { return support::FieldText(field); }

/// A manage request that reads an information block.
std::unique_ptr<S_COBALT_MGT> InfoRequest(int32_t type, int32_t context) {
    // iParam picks the manage request and Operation the kind of manage request within it. No byte
    // count is set, because an information read is expected to ask for a full buffer by itself.
    auto request = NewCobaltRequest();
    request->iParam = kCobaltManage;
    request->CobaltManageInfo.Operation = kCobaltReadInfo;
    request->CobaltManageInfo.Parameters.info_param.InfoDataType = type;
    request->CobaltManageInfo.Parameters.info_param.InfoContext = context;
    return request;
}

/// ConfigParamID, ConfigParamData0 and ConfigParamData1 of each configuration write.
std::vector<std::array<uint32_t, 3>> ConfigWrites() {
    std::vector<std::array<uint32_t, 3>> writes;
    // The log is not filtered by Operation, so a read would show up here as a row too. A test that
    // looks at two entry points has to clear the log between them.
    for (const Call& call : TheProcessor().manageCalls()) writes.push_back({call.word(0), call.word(1), call.word(2)});
    return writes;
}

TEST(CobaltChannel, WithoutADeviceEachOperationSaysSoInItsOwnRecord) {
    auto request = NewCobaltRequest();
    struct Case {
        // Each case pairs a call with a reader for the record that this call reports in, so the
        // loop below can treat five functions with different records alike.
        std::function<void()> call;
        std::function<std::pair<int32_t, std::string>()> outcome;
        const char* text;
    };
    const auto status = [](_STATUS* record) { return std::pair{record->iStatus, TextOf(record->acStatus)}; };
    // The manage record keeps its status in iReserved and its text in acReserved, so it needs a
    // reader of its own. The reader asks for the record anew each time instead of holding a
    // pointer from before the call.
    const auto manage = [] {
        return std::pair{GetCobaltMgtStatus()->iReserved, TextOf(GetCobaltMgtStatus()->acReserved)};
    };
    COBALT_PARAMS parameters{};
    const Case cases[] = {
        {[&] { ResetCobaltASIC(nullptr, request.get()); }, [&] { return status(GetCobaltASICResetStatus()); },
         "ResetCobaltASIC: Unable to locate specified adapter!"},
        {[&] { GetCobaltFWVersion(nullptr, request.get()); }, [&] { return status(GetCobaltReadFWVersionStatus()); },
         "GetCobaltFWVersion: Unable to locate specified adapter!"},
        {[&] { UpdateCobaltFirmware(nullptr, request.get()); },
         [&] { return status(GetCobaltUpdateFWVersionStatus()); },
         "UpdateCobaltFW: Unable to locate specified adapter!"},
        {[&] { CobaltManage(nullptr, request.get()); }, manage, "Unable to locate specified adapter!"},
        {[&] { CobaltManage_V2(nullptr, request.get(), &parameters); }, manage,
         "CobaltManage_V2: Unable to locate specified adapter!"},
    };
    for (const Case& test : cases) {
        test.call();
        // Status 8 is the same for each case, and the text tells them apart. Both manage entries
        // report in one record, so the outcome has to be read before the next case runs.
        EXPECT_EQ(test.outcome(), std::pair(8, std::string(test.text)));
    }
    EXPECT_TRUE(TheProcessor().calls.empty());
    // After this the getter returns null, so whatever is needed from the manage record must be
    // read before it is freed.
    FreeCobaltManageStatus();
    EXPECT_EQ(GetCobaltMgtStatus(), nullptr);
}

TEST(CobaltChannel, AnInformationReadAsksForAFullBufferAndKeepsTheAnswer) {
    SDMDevice& engine = AddEngine(4);
    TheProcessor().blocks[{5, 0}] = std::vector<uint8_t>(40000, 0xAB);  // more than the request holds
    TheProcessor().blocks[{6, 0}] = {1, 2, 3};
    auto request = InfoRequest(6, 0);
    // A number that does not belong to the device, so that the check for 4 below can only pass if
    // the channel replaces it.
    request->iAdapter = 77;
    CobaltManage(&engine, request.get());

    ASSERT_EQ(TheProcessor().calls.size(), 1U);
    const Call& call = TheProcessor().calls[0];
    // Two levels of operation are checked: 4 is the manage request of SDCobaltMgt, and 3 is the
    // information read within it.
    EXPECT_EQ(call.operation, 4);
    EXPECT_EQ(call.manage().Operation, 3);
    // The caller gave no count; 32768 is the whole data area of the record.
    EXPECT_EQ(call.manage().TotalByteCount, 32768U);
    EXPECT_EQ(call.word(0), 6U);
    EXPECT_EQ(request->iAdapter, 4);  // the device's own number
    const S_COBALT_MGT* answer = GetCobaltMgtStatus();
    EXPECT_EQ(answer->iReserved, 0);
    EXPECT_EQ(answer->CobaltManageInfo.TotalByteCount, 3);
    EXPECT_EQ(answer->CobaltManageInfo.Parameters.info_param.InfoDataType, 6);
    // The fourth byte lies past the three that came back and has to be zero.
    EXPECT_THAT(std::span(answer->CobaltManageInfo.DataBytes, 4), ElementsAre(1, 2, 3, 0));

    // The copy stops at the record's end, and the count with it.
    CobaltManage(&engine, InfoRequest(5, 0).get());
    // The processor fills the 32768 bytes it was offered but reports the block's full 40000, so
    // the count needs its own cut. The pointer from the first call is used again here, which
    // relies on the record staying at the same address.
    EXPECT_EQ(answer->CobaltManageInfo.TotalByteCount, 32768);
    EXPECT_EQ(static_cast<uint8_t>(answer->CobaltManageInfo.DataBytes[32767]), 0xAB);
}

TEST(CobaltChannel, ARefusedRequestGivesItsStatusAndText) {
    SDMDevice& engine = AddEngine(4);
    // The processor logs a call before it asks this hook, and a non-zero result ends the call with
    // no answer written.
    TheProcessor().refuse = [](const Call&) { return cobalt_test::kBusy; };
    CobaltManage(&engine, InfoRequest(6, 0).get());
    // The record gives the channel's own status, 1104 for a manage request and 1101 for a reset;
    // the driver's 0x20000065 appears only in the text.
    EXPECT_EQ(GetCobaltMgtStatus()->iReserved, 1104);
    EXPECT_THAT(TextOf(GetCobaltMgtStatus()->acReserved), testing::StartsWith("Command failed (0x20000065) - "));

    auto request = NewCobaltRequest();
    request->iParam = kCobaltReset;
    ResetCobaltASIC(&engine, request.get());
    EXPECT_EQ(GetCobaltASICResetStatus()->iStatus, 1101);
    // Only the start and the end are pinned; the words for the driver's status in between are left
    // open.
    EXPECT_THAT(TextOf(GetCobaltASICResetStatus()->acStatus),
                testing::AllOf(testing::StartsWith("resetcobalt: Unable to reset Cobalt (0x20000065) - "),
                               testing::EndsWith("!")));
}

TEST(CobaltChannel, MemoryRequestsCarryTheAddressAndTheBytes) {
    SDMDevice& engine = AddEngine(4);
    auto write = NewCobaltRequest();
    write->iParam = kCobaltManage;
    write->CobaltManageInfo.Operation = kCobaltWriteMemory;
    write->CobaltManageInfo.TotalByteCount = 3;
    write->CobaltManageInfo.Parameters.memory_param.StartingAddr = 0x80000010;
    // The bytes travel inside the request itself, so three bytes here need the count of 3 set
    // above.
    std::memcpy(write->CobaltManageInfo.DataBytes, "\x11\x22\x33", 3);
    CobaltManage(&engine, write.get());

    auto read = NewCobaltRequest();
    read->iParam = kCobaltManage;
    read->CobaltManageInfo.Operation = kCobaltReadMemory;
    read->CobaltManageInfo.TotalByteCount = 5;
    // The read starts one byte before the write and ends one byte after it. The processor keeps
    // the low 16 bits of an address, so the write fills 0x10 to 0x12 and the read covers 0x0F to
    // 0x13, giving 0, 0x11, 0x22, 0x33, 0.
    read->CobaltManageInfo.Parameters.memory_param.StartingAddr = 0x8000000F;
    CobaltManage(&engine, read.get());

    // This is a copy of the log, so it stays as it is when the write below adds another call.
    const auto calls = TheProcessor().manageCalls();
    ASSERT_EQ(calls.size(), 2U);
    EXPECT_THAT(calls[0].data, ElementsAre(0x11, 0x22, 0x33));
    EXPECT_EQ(calls[1].manage().Parameters.ap.CobaltMemory.StartingAddr, 0x8000000FU);
    EXPECT_EQ(calls[1].manage().TotalByteCount, 5U);
    const S_COBALT_MANAGE_INFO& answer = GetCobaltMgtStatus()->CobaltManageInfo;
    EXPECT_EQ(answer.TotalByteCount, 5);
    // The cast makes the comparison unsigned, because 0x8000000F has its top bit set.
    EXPECT_EQ(static_cast<uint32_t>(answer.Parameters.memory_param.StartingAddr), 0x8000000FU);
    EXPECT_THAT(std::span(reinterpret_cast<const uint8_t*>(answer.DataBytes), 5), ElementsAre(0, 0x11, 0x22, 0x33, 0));

    // A count beyond the record is cut to it, in both directions.
    write->CobaltManageInfo.TotalByteCount = 40000;
    CobaltManage(&engine, write.get());
    EXPECT_EQ(TheProcessor().calls.back().manage().TotalByteCount, 32768U);
}

// The record is reused: an answer that claims more bytes than were asked for must not pass off what an earlier
// answer left in it as processor memory.
TEST(CobaltChannel, AMemoryAnswerHoldsOnlyTheBytesThatCameBack) {
    SDMDevice& engine = AddEngine(4);
    TheProcessor().blocks[{6, 0}] = std::vector<uint8_t>(64, 0xAB);
    // Leaves 64 bytes of 0xAB in the shared record, so that stale bytes would be recognised after
    // the memory read.
    CobaltManage(&engine, InfoRequest(6, 0).get());
    for (size_t index = 0; index < 16; ++index) TheProcessor().memory[0x20 + index] = static_cast<uint8_t>(index);
    // The processor still copies the 16 bytes asked for and only reports 64. If the channel
    // believed the count, bytes 16 to 63 of the answer would be left over from the information
    // read.
    TheProcessor().claimedCount = 64;

    auto read = NewCobaltRequest();
    read->iParam = kCobaltManage;
    read->CobaltManageInfo.Operation = kCobaltReadMemory;
    read->CobaltManageInfo.TotalByteCount = 16;
    read->CobaltManageInfo.Parameters.memory_param.StartingAddr = 0x80000020;
    CobaltManage(&engine, read.get());
    const S_COBALT_MANAGE_INFO& answer = GetCobaltMgtStatus()->CobaltManageInfo;
    EXPECT_EQ(answer.TotalByteCount, 16);
    EXPECT_THAT(std::span(reinterpret_cast<const uint8_t*>(answer.DataBytes), 16),
                ElementsAreArray(TheProcessor().memory.begin() + 0x20, TheProcessor().memory.begin() + 0x30));
}

// The older entry point once sent whatever its driver record held; both now send the values of the request.
TEST(CobaltChannel, BothEntriesWriteTheConfigurationThatTheyAreGiven) {
    SDMDevice& engine = AddEngine(4);
    const COBALT_PARAMS parameters{.PortType = 1,
                                   .PauseType = 2,
                                   .FCoECOS = 3,
                                   .FirmwareUpdateTimeOut = 600,
                                   .CobaltTimeOut = 20,
                                   .RetryCount = 5,
                                   .FCoEConfig = 1,
                                   .FCoEConfigEnable = 1,
                                   .FC_Map = {0x0E, 0xFC, 0x01}};
    auto request = NewCobaltRequest();
    request->iParam = kCobaltManage;
    request->CobaltManageInfo.Operation = kCobaltWriteConfig;
    S_COBALT_CONFIG& config = request->CobaltManageInfo.Parameters.config_param;
    // One byte for each value, lowest first: port type 1, pause type 2, class of service 3 and
    // retry count 5, together 0x05030201.
    config.ConfigParamData0 = 1 | 2 << 8 | 3 << 16 | 5 << 24;
    // The request has the firmware time-out in the low half and the Cobalt time-out in the high
    // half. The write to the processor has them the other way round, 600 << 16 | 20, so the
    // channel must swap them.
    config.ConfigParamData1 = 600 | 20 << 16;
    // The low byte is the priority pause mask, and the two ones above it are the FCoE
    // configuration and its enable flag.
    config.iReserved = 0x2A | 1 << 16 | 1 << 24;
    std::memcpy(config.acReserved, parameters.FC_Map, 3);
    // The rows are also compared in order. Row 4 packs the mask above the pause type, 0x2A and 2
    // giving 0x2A02. Row 6 puts the three FC-MAP bytes above the FCoE configuration, 0E FC 01 and
    // 1 giving 0x0EFC0101.
    const std::vector<std::array<uint32_t, 3>> expected = {
        {2, 1, 0}, {4, 1, 0x2A02}, {6, 0x0EFC0101, 0}, {3, 0, 3}, {5, 5, 600 << 16 | 20}};

    CobaltManage(&engine, request.get());
    EXPECT_EQ(ConfigWrites(), expected);
    EXPECT_EQ(GetCobaltMgtStatus()->iReserved, 0);

    // Without this the five writes of the first entry would still be in the log and be counted
    // with those of the second.
    TheProcessor().calls.clear();
    COBALT_PARAMS fromRecord = parameters;
    // Clearing the request proves that the second entry takes its values from the parameter
    // record. The mask is the exception: the record leaves it at zero, so the 0x2A has to come
    // from the request.
    config = {};
    config.iReserved = 0x2A;
    CobaltManage_V2(&engine, request.get(), &fromRecord);
    EXPECT_EQ(ConfigWrites(), expected);
    for (const Call& call : TheProcessor().calls) EXPECT_EQ(call.manage().Operation, 2);
}

TEST(CobaltChannel, AFailedConfigurationWriteDoesNotStopTheOthers) {
    SDMDevice& engine = AddEngine(4);
    // Only the write with ConfigParamID 4 fails, which leaves writes after it that could wrongly
    // be skipped.
    TheProcessor().refuse = [](const Call& call) { return call.word(0) == 4 ? cobalt_test::kBusy : 0; };
    auto request = NewCobaltRequest();
    request->iParam = kCobaltManage;
    request->CobaltManageInfo.Operation = kCobaltWriteConfig;
    CobaltManage(&engine, request.get());
    // The refused write counts as well, since it is logged before it is refused. The four are 2,
    // 4, 3 and 5; number 6 goes out only when the FCoE configuration is enabled.
    EXPECT_EQ(ConfigWrites().size(), 4U);  // no FCoE configuration was asked for
    EXPECT_EQ(GetCobaltMgtStatus()->iReserved, 1104);
    EXPECT_EQ(TextOf(GetCobaltMgtStatus()->acReserved), "One or multiple Cobalt parameters failed to be updated!");

    COBALT_PARAMS parameters{};
    CobaltManage_V2(&engine, request.get(), &parameters);
    EXPECT_EQ(TextOf(GetCobaltMgtStatus()->acReserved),
              "CobaltManage_V2: One or multiple parameters failed to be updated!");

    // Only the manage operation writes a configuration, and nothing else follows it.
    TheProcessor().calls.clear();
    request->iParam = 3;
    CobaltManage(&engine, request.get());
    EXPECT_TRUE(TheProcessor().calls.empty());
    // The record still holds the 1104 of the call before. For a request that is not a manage
    // request, its status therefore says nothing about that request.
    EXPECT_EQ(GetCobaltMgtStatus()->iReserved, 1104);
}

S_COBALT_FW_DATA& Segment(std::vector<std::unique_ptr<S_COBALT_FW_DATA>>& chain, int32_t size, uint8_t fill) {
    // Each segment has its own allocation, so the next pointers stay valid when the vector grows
    // and moves its elements.
    auto& segment = chain.emplace_back(std::make_unique<S_COBALT_FW_DATA>());
    segment->iSize = size;
    // A test may ask for a size beyond the segment on purpose. The field keeps that size, while
    // the fill stops at the end of the array.
    std::memset(segment->data, fill, std::min(size, kCobaltSegmentSize));
    if (chain.size() > 1) chain[chain.size() - 2]->next = segment.get();
    return *segment;
}

TEST(CobaltChannel, AnUpdateJoinsItsSegmentsAndWaitsForTheFcSide) {
    SDMDevice& engine = AddEngine(4);
    std::vector<std::unique_ptr<S_COBALT_FW_DATA>> chain;
    Segment(chain, kCobaltSegmentSize, 0xA1);
    // An empty segment in the middle must add nothing and must not end the chain.
    Segment(chain, 0, 0xFF);
    Segment(chain, 2, 0xB2);
    auto request = NewCobaltRequest();
    request->iParam = kCobaltUpdateFirmware;
    request->CobaltUpdateFw.TotalSize = kCobaltSegmentSize + 2;
    // This copies the first segment with its next pointer, so it has to follow the linking of the
    // chain, and the chain has to outlive the request.
    request->CobaltUpdateFw.FwImage = *chain[0];
    // Three reads of the port property: one that fails, one with 0x8, which is not enough, and one
    // with 0xC, whose added bit 0x4 ends the wait.
    TheProcessor().linkStates = {std::nullopt, 0x8, 0xC};

    UpdateCobaltFirmware(&engine, request.get());
    ASSERT_EQ(TheProcessor().calls.size(), 1U);
    const Call& call = TheProcessor().calls[0];
    EXPECT_EQ(call.operation, 3);
    EXPECT_EQ(call.record.sp.CobaltUpdateFw.Flags, 2);
    std::vector<uint8_t> image(kCobaltSegmentSize, 0xA1);
    image.insert(image.end(), {0xB2, 0xB2});
    EXPECT_EQ(call.data, image);
    EXPECT_EQ(TheProcessor().propertyReads, 3);
    EXPECT_EQ(GetCobaltUpdateFWVersionStatus()->iStatus, 0);

    // Twenty tries without the login still count as done.
    TheProcessor().linkStates = {0x8};
    // The counter runs on from the first update, so it is cleared to count the reads of the second
    // alone.
    TheProcessor().propertyReads = 0;
    UpdateCobaltFirmware(&engine, request.get());
    // The single state repeats for each read, so only the limit on tries can end this wait.
    EXPECT_EQ(TheProcessor().propertyReads, 20);
    EXPECT_EQ(GetCobaltUpdateFWVersionStatus()->iStatus, 0);
}

TEST(CobaltChannel, AnUpdateRefusesSegmentsThatCannotBeRight) {
    SDMDevice& engine = AddEngine(4);
    std::vector<std::unique_ptr<S_COBALT_FW_DATA>> chain;
    // One byte more than a segment can hold, 65537 against 65536.
    Segment(chain, kCobaltSegmentSize + 1, 0);
    auto request = NewCobaltRequest();
    // Large enough that the sum of the segments is no reason to refuse, so the status must come
    // from the size of the segment itself.
    request->CobaltUpdateFw.TotalSize = 0x60000;
    request->CobaltUpdateFw.FwImage = *chain[0];
    UpdateCobaltFirmware(&engine, request.get());
    EXPECT_EQ(GetCobaltUpdateFWVersionStatus()->iStatus, 1108);
    EXPECT_EQ(TextOf(GetCobaltUpdateFWVersionStatus()->acStatus), "UpdateCobaltFW: Invalid segment size:  65537.");

    // Segments that add up to more than the image would overrun its buffer.
    request->CobaltUpdateFw.TotalSize = 10;
    // The first segment lives in the request as a copy, so its size is changed there and not in
    // the chain. Eleven bytes are possible for a segment but too many for a total of ten.
    request->CobaltUpdateFw.FwImage.iSize = 11;
    UpdateCobaltFirmware(&engine, request.get());
    EXPECT_EQ(GetCobaltUpdateFWVersionStatus()->iStatus, 1108);
    EXPECT_TRUE(TheProcessor().calls.empty());
}

// A request of no bytes has no buffer, so the driver never sees it and nothing is waited for.
TEST(CobaltChannel, ARequestOfNoBytesEndsForWantOfABuffer) {
    SDMDevice& engine = AddEngine(4);
    auto read = NewCobaltRequest();
    read->iParam = kCobaltManage;
    read->CobaltManageInfo.Operation = kCobaltReadMemory;
    CobaltManage(&engine, read.get());
    EXPECT_EQ(GetCobaltMgtStatus()->iReserved, 115);
    EXPECT_EQ(TextOf(GetCobaltMgtStatus()->acReserved), "Unable to allocate memory !");
    COBALT_PARAMS parameters{};
    // A negative count must end as zero does; taken as unsigned it would become a huge size.
    read->CobaltManageInfo.TotalByteCount = -1;
    CobaltManage_V2(&engine, read.get(), &parameters);
    EXPECT_EQ(TextOf(GetCobaltMgtStatus()->acReserved), "CobaltManage_V2: Unable to allocate memory !");

    auto update = NewCobaltRequest();
    update->iParam = kCobaltUpdateFirmware;
    UpdateCobaltFirmware(&engine, update.get());
    EXPECT_EQ(GetCobaltUpdateFWVersionStatus()->iStatus, 115);
    EXPECT_EQ(TextOf(GetCobaltUpdateFWVersionStatus()->acStatus),
              "UpdateCobaltFW: Unable to allocate memory for pbuffer");
    EXPECT_TRUE(TheProcessor().calls.empty());
    EXPECT_EQ(TheProcessor().propertyReads, 0);
}

TEST(CobaltChannel, TheGoldenMarkIsKeptWhileTheFcSideIsAway) {
    SDMDevice& engine = AddEngine(4);
    TheProcessor().version = 0x020105;
    auto request = NewCobaltRequest();
    request->iParam = kCobaltReadVersion;
    // Each use reads the version under one link state. The version comes back in iReserved and the
    // golden mark in the first byte of acReserved.
    const auto read = [&](std::optional<uint16_t> state) {
        TheProcessor().linkStates = {state};
        GetCobaltFWVersion(&engine, request.get());
        return std::pair{GetCobaltReadFWVersionStatus()->iReserved, GetCobaltReadFWVersionStatus()->acReserved[0]};
    };
    EXPECT_EQ(read(0xC), std::pair(0x020105, char{1}));
    EXPECT_EQ(read(0x4), std::pair(0x020105, char{1}));
    // A failed property read has to leave the mark as it was, so this step must follow one that
    // set it to 1 and come before the 0x8 that clears it.
    EXPECT_EQ(read(std::nullopt), std::pair(0x020105, char{1}));
    EXPECT_EQ(read(0x8), std::pair(0x020105, char{0}));

    TheProcessor().refuse = [](const Call&) { return cobalt_test::kBusy; };
    // A new version makes the last check meaningful: 0x020105 can then only be the answer kept
    // from before the refusal.
    TheProcessor().version = 0x030000;
    GetCobaltFWVersion(&engine, request.get());
    EXPECT_EQ(GetCobaltReadFWVersionStatus()->iStatus, 1102);
    EXPECT_EQ(GetCobaltReadFWVersionStatus()->iReserved, 0x020105);  // an earlier answer survives a failure
}

TEST(CobaltChannel, FillBufferAndSwap) {
    std::array<char, 4> buffer{};
    // A missing file gives 1 and an empty one 115. A file longer than the buffer is no error: of
    // six bytes the first four are taken.
    EXPECT_EQ(FillBuffer("/tmp/missing", buffer), 1);
    EXPECT_EQ(FillBuffer(harness::PutFile("/tmp/empty", ""), buffer), 115);
    EXPECT_EQ(FillBuffer(harness::PutFile("/tmp/image", "abcdef"), buffer), 0);
    EXPECT_THAT(buffer, ElementsAreArray({'a', 'b', 'c', 'd'}));
    EXPECT_EQ(cobaltSwap(0x11223344), 0x44332211U);
}

}  // namespace
}  // namespace mgapi
