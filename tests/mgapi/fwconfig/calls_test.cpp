// The calls for converged ports, quality of service and the boot-from-SAN question.
#include <gtest/gtest.h>

#include "mgapi/common/src/fwconfig/converged_board.hpp"
#include "tests/harness/mgapi/devices.hpp"
#include "tests/mgapi/fwconfig/areas.hpp"

namespace {

using namespace harness;
using support::Bytes;

// Ports of the "mixed" host.
constexpr size_t kFibreChannel = 0, kVirtual = 1, kTundra = 7, kK4K = 9, kPewter = 11;

TEST(BootFromSanCall, CountsAnyBootEntryAndPassesAFailedReadOn) {
    const Library library("mixed");
    // Starting from 1 makes the first check prove that the call writes a 0 itself instead of
    // leaving the variable alone.
    MG_BOOLEAN boots = 1;
    EXPECT_EQ(MGAPI_FCIsConfigureToBootFromSAN(library.apiPort(), &boots), 0U);
    EXPECT_EQ(boots, 0);
    // One changed byte at 0x138 is enough to turn the answer from 0 to 1.
    PatchNvram(0, 0x138, Bytes{0x50});
    EXPECT_EQ(MGAPI_FCIsConfigureToBootFromSAN(library.apiPort(), &boots), 0U);
    EXPECT_EQ(boots, 1);
    // `boots` still holds 1 from the call before, so the 0 expected next to status 6 shows that a
    // failed read also clears the answer.
    FailChannel(Callback::ReadFlash);
    EXPECT_EQ(MGAPI_FCIsConfigureToBootFromSAN(library.apiPort(), &boots), 6U);
    EXPECT_EQ(boots, 0);
    EXPECT_EQ(MGAPI_FCIsConfigureToBootFromSAN(library.apiPort(kVirtual), &boots), 2U);
}

TEST(ConvergedCalls, ServeEachConvergedFamilyAndNoOtherPort) {
    const Library library("mixed");
    MG_UINT32 vlan = 0, selected = 0;
    MGAPI_DataCenterBridgingParams params{};
    for (const size_t port : {kTundra, kK4K, kK4K + 1}) {
        SCOPED_TRACE(port);
        // An ASSERT, because the read below would have nothing to compare with if the pair 1002
        // and 1 had not been stored.
        ASSERT_EQ(MGAPI_SetFCFPrimVLANConfig(library.apiPort(port), 1002, 1), 0U);
        EXPECT_EQ(MGAPI_GetFCFPrimVLANConfig(library.apiPort(port), &vlan, &selected), 0U);
        EXPECT_EQ(std::pair(vlan, selected), std::pair(1002U, 1U));
        EXPECT_EQ(MGAPI_GetMpiConfigTableParams(library.apiPort(port), &params), 0U);
    }
    EXPECT_EQ(MGAPI_GetMpiConfigTableParams(library.apiPort(kPewter + 1), &params), 0U);
    EXPECT_EQ(params.PortAccessNo, 1U);

    // The 7 is a marker: a refused call must still clear the field, so a caller cannot mistake an
    // old VLAN for an answer.
    MGAPI_FCoEGeneralInfo info{.vLanId = 7};
    EXPECT_EQ(MGAPI_GetFCoEGeneralInfo(library.apiPort(kFibreChannel), &info), 36U);
    EXPECT_EQ(info.vLanId, 0U);
    // Asked of a converged port, so that status 2 can only come from the null pointer and not from
    // the 36 that a Fibre Channel port gets.
    EXPECT_EQ(MGAPI_GetFCoEGeneralInfo(library.apiPort(kTundra), nullptr), 2U);
    EXPECT_EQ(MGAPI_GetFCoEGeneralInfo(library.apiPort(kPewter), &info), 0U);
    EXPECT_NE(info.mpiVersion[0], 0);
    // The refusal depends on the call: 36 for the table, 61 for reading the VLAN and 29 for
    // setting it on a virtual port.
    EXPECT_EQ(MGAPI_GetMpiConfigTableParams(library.apiPort(kFibreChannel), &params), 36U);
    EXPECT_EQ(MGAPI_GetFCFPrimVLANConfig(library.apiPort(kFibreChannel), &vlan, &selected), 61U);
    EXPECT_EQ(MGAPI_SetFCFPrimVLANConfig(library.apiPort(kVirtual), 1, 1), 29U);
}

// The entries follow the record, which declares only the first.
TEST(QosCalls, ReadBackEveryEntryOrTellTheRoomNeeded) {
    const Library library("mixed");
    // With NumEntries at 2 the call reads on past `config` into `second`, so the two members must
    // stay adjacent and in this order.
    struct {
        MGAPI_SDM_QOS_CONFIG config{.NumEntries = 2, .Entry = {{.Type = 1, .Val = 1, .WWPN = {0x28, 1}}}};
        MGAPI_SDM_QOS_ENTRY second{.Type = 1, .Val = 3, .WWPN = {0x28, 2}};
    } table;
    ASSERT_EQ(MGAPI_SDSetQoS(library.apiPort(kFibreChannel), &table.config), 0U);
    // NumEntries is the room on entry and the count on return: 3 goes in and 2 comes back. The
    // third slot carries 0x77 to show any write beyond the count.
    struct {
        MGAPI_SDM_QOS_CONFIG config{.NumEntries = 3};
        MGAPI_SDM_QOS_ENTRY more[2]{{}, {.Val = 0x77, .Reserved1 = {0x77}}};
    } room;
    ASSERT_EQ(MGAPI_SDGetQoS(library.apiPort(kFibreChannel), &room.config), 0U);
    EXPECT_EQ(room.config.NumEntries, 2U);
    EXPECT_EQ(room.config.Entry[0].Val, 1);
    EXPECT_EQ(room.config.Entry[0].WWPN[1], 1);
    EXPECT_EQ(room.more[0].Val, 3);
    EXPECT_EQ(room.more[0].WWPN[1], 2);
    EXPECT_EQ(room.more[1].Val, 0x77);  // room that the table does not fill is left alone
    EXPECT_EQ(room.more[1].Reserved1[0], 0x77);

    // Room for one entry against two stored ones gives status 4, and NumEntries then tells the 2
    // that are needed.
    MGAPI_SDM_QOS_CONFIG config{.NumEntries = 1};
    EXPECT_EQ(MGAPI_SDGetQoS(library.apiPort(kFibreChannel), &config), 4U);
    EXPECT_EQ(config.NumEntries, 2U);
    EXPECT_EQ(MGAPI_SDGetQoS(library.apiPort(kVirtual), &config), 2U);
    EXPECT_EQ(MGAPI_SDSetQoS(library.apiPort(kVirtual), &config), 2U);
}

TEST(MpiTable, ASavedFileUndoesAChange) {
    const Library library(0x8001);
    const Bytes before = ReadRegion(0, 0x41);
    ASSERT_EQ(MGAPI_SaveAdapterMpiCfgToDatFile(library.apiPort(), "/tmp/saved.dat"), 0U);
    // Two words that cancel out, so that the table stays sound.
    WriteRegion(0, 0x41, Bytes{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, 1000);
    // The two words written above are 1 and 0xFFFFFFFF, whose sum wraps to 0 in 32 bits. The file
    // has to bring the old bytes back over them.
    ASSERT_EQ(MGAPI_UpdateAdapterMpiCfgFromDatFile(library.apiPort(), "/tmp/saved.dat"), 0U);
    EXPECT_TRUE(ReadRegion(0, 0x41) == before);
}

TEST(ConvergedBoard, AFileForTheSameBoardIsWrittenWithTheAdaptersAddresses) {
    const Library library(0x8031);
    const auto update = [&](const Bytes& block) {
        return mgapi::UpdateTundraAdapterBrdCfgFromDatFile(library.port(), DataFile(block));
    };
    // Works on its own copy, cut to 20480 bytes. Sealing comes after the flipped bit, since a
    // stale sum could get the file refused before the changed byte matters.
    const auto changedAt = [](Bytes block, size_t offset) {
        block.resize(20480);
        block[offset] ^= 1;
        support::SealSum32(block, 28);
        return block;
    };
    const Bytes before = ReadRegion(0, 0x71);
    constexpr size_t kAddress = 1024, kBoardIds = 6160, kOther = 9000;
    EXPECT_EQ(update(changedAt(before, kAddress)), 214);
    EXPECT_EQ(update(changedAt(before, kBoardIds)), 11);
    // The count covers both refusals above, so it must be taken before the update below, which
    // does write.
    EXPECT_EQ(CallCount(Callback::WriteFlash), 0U);

    // The file differs from the flash at bytes 9000 and 1024, but the result may differ only at
    // 9000. The adapter keeps its own address byte, and the sum must fit the merged block, not the
    // file.
    const Bytes expected = changedAt(before, kOther);
    ASSERT_EQ(update(changedAt(expected, kAddress)), 0);
    EXPECT_TRUE(support::SameBytes(support::ByteView(ReadRegion(0, 0x71)).first(expected.size()), expected));
}

}  // namespace
