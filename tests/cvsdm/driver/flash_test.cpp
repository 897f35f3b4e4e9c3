#include "cvsdm/driver/flash.hpp"

#include <sys/sem.h>

#include <csignal>
#include <map>

#include "cvsdm/driver/library.hpp"
#include "cvsdm/driver/semaphores.hpp"
#include "cvsdm/driver/trace.hpp"
#include "tests/cvsdm/driver/scripted_driver.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"

namespace cvsdm {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;
using Flash = ScriptedDriver;
using Hosts = std::vector<uint64_t>;

TEST_F(Flash, TravelsInChunksOfTwoMebibytes) {
    const cv_priv_db& port = load();
    std::vector<std::array<uint64_t, 5>> chunks;
    on<Callback::ReadFlash>([&](auto& r) {
        chunks.push_back({r.data.region_len, r.data.start_addr, r.data.offset, r.data.len, r.data.data[9]});
        r.data.data.fill(static_cast<uint8_t>(chunks.size()));
    });
    Bytes buffer(0x200001);
    EXPECT_EQ(cvfcapi_read_flash(port, buffer, 0x500), 0U);
    EXPECT_THAT(chunks, ElementsAre(ElementsAre(0x200001, 0x500, 0, 0x200000, 0),
                                    ElementsAre(0x200001, 0x500, 0x200000, 1, 0)));
    EXPECT_THAT(InBytes(buffer).last(2), ElementsAre(1, 2));

    buffer.resize(0x210000, 3);
    chunks.clear();
    on<Callback::ReadFlash>([&](auto& r) {
        chunks.push_back({r.data.region_len, r.data.start_addr, r.data.offset, r.data.len, 0});
        support::CopyBytes(r.data.data, InBytes(flash).clamp(r.data.start_addr + r.data.offset, r.data.len));
    });
    EXPECT_EQ(cvfcapi_write_flash(port, buffer, 0x30000), 0U);
    EXPECT_TRUE(support::SameBytes(InBytes(flash).clamp(0x30000, 0x210000), buffer));
    // Whole blocks need no read before the write; the read after it takes the chunks of the write.
    EXPECT_THAT(chunks, ElementsAre(ElementsAre(0x210000, 0x30000, 0, 0x200000, 0),
                                    ElementsAre(0x210000, 0x30000, 0x200000, 0x10000, 0)));
}

TEST_F(Flash, AWriteThatReadsBackDifferentIsWrittenOnceMoreThenFails) {
    const cv_priv_db& port = load();
    put(0x20000, Bytes(0x20000, 7));
    // The chip takes a write of whole blocks, and the first one keeps a wrong byte at the start or the end of the
    // blocks, which lie outside the caller's bytes.
    int writes = 0, spoiled = 1;
    bool atEnd = false;
    on<Callback::WriteFlash>([&](auto& r) {
        OutBytes chunk = OutBytes(flash).clamp(r.data.start_addr + r.data.offset, r.data.len);
        support::CopyBytes(chunk, r.data.data);
        if (++writes <= spoiled) chunk[atEnd ? chunk.size() - 1 : 0] ^= 0xFF;
    });
    for (const bool end : {false, true}) {
        SCOPED_TRACE(end ? "at the end" : "at the start");
        atEnd = end;
        writes = 0;
        Bytes expected = flash;
        OutBytes(expected).writeBytes(0x2FFF0, Bytes(0x100, 1));
        EXPECT_EQ(cvfcapi_write_flash(port, Bytes(0x100, 1), 0x2FFF0), 0U);
        EXPECT_EQ(writes, 2);
        EXPECT_TRUE(flash == expected);
    }

    writes = 0;
    spoiled = 2;
    EXPECT_EQ(cvfcapi_write_flash(port, Bytes(0x100, 2), 0x2FFF0), kDriverDataCompareFailed);
    EXPECT_EQ(writes, 2) << "one more try, and no more";
    writes = 0;
    EXPECT_EQ(cvfcapi_write_flash(port, Bytes(kBlockSize, 3), 0x20000), kDriverDataCompareFailed)
        << "whole blocks are read back too";
    EXPECT_EQ(writes, 2);
}

// A chunk that the driver refuses for a reason that may pass is sent once more, and only that chunk. A final refusal
// is not, nor is busy, which the callers wait out.
TEST_F(Flash, ARefusedChunkIsSentOnceMoreUnlessTheRefusalIsFinal) {
    const cv_priv_db& port = load();
    std::map<size_t, DriverStatus> refusals;  ///< by the number of the call
    std::vector<uint64_t> offsets;
    on<Callback::WriteFlash>([&](auto& r) {
        offsets.push_back(r.data.offset);
        r.status = refusals.contains(offsets.size()) ? refusals[offsets.size()] : kDriverOk;
        if (r.status == kDriverOk) {
            support::CopyBytes(OutBytes(flash).clamp(r.data.start_addr + r.data.offset, r.data.len), r.data.data);
        }
    });
    constexpr uint64_t kSecond = 0x200000;
    const struct {
        std::map<size_t, DriverStatus> refusals;
        DriverStatus status;
        std::vector<uint64_t> offsets;
    } cases[] = {
        {{}, kDriverOk, {0, kSecond}},
        {{{1, kDriverFailed}}, kDriverOk, {0, 0, kSecond}},
        {{{2, kDriverMailboxFailed}}, kDriverOk, {0, kSecond, kSecond}},
        {{{2, kDriverFailed}, {3, kDriverFailed}}, kDriverFailed, {0, kSecond, kSecond}},
        {{{1, kDriverLockdown}}, kDriverLockdown, {0}},
        {{{1, kDriverInvalidFirmware}}, kDriverInvalidFirmware, {0}},
        {{{2, kDriverRegionReadOnly}}, kDriverRegionReadOnly, {0, kSecond}},
        {{{1, kDriverBusy}}, kDriverBusy, {0}},
    };
    uint8_t fill = 0;
    for (const auto& each : cases) {
        SCOPED_TRACE(testing::Message() << "case " << int{fill});
        refusals = each.refusals;
        offsets.clear();
        const Bytes data(kSecond + kBlockSize, ++fill);
        EXPECT_EQ(cvfcapi_write_flash(port, data, 0x100000), each.status);
        EXPECT_EQ(offsets, each.offsets);
        if (each.status == kDriverOk) {
            EXPECT_TRUE(support::SameBytes(InBytes(flash).clamp(0x100000, data.size()), data));
        }
    }
}

TEST_F(Flash, APartialWriteKeepsTheRestOfItsBlocks) {
    const cv_priv_db& port = load();
    put(0x20000, Bytes(0x20000, 7));
    Bytes expected = flash;
    OutBytes(expected).writeBytes(0x2FFF0, Bytes(0x100, 1));
    EXPECT_EQ(cvfcapi_write_flash(port, Bytes(0x100, 1), 0x2FFF0), 0U);
    EXPECT_TRUE(flash == expected);
    EXPECT_EQ(WidenToBlocks(port, {0x2FFF0, 0x100}), (FlashRange{0x20000, 0x20000}));
}

TEST_F(Flash, NoOtherProcessComesBetweenTheReadAndTheWrite) {
    const cv_priv_db& port = load();
    pid_t rival = 0;
    on<Callback::ReadFlash>([&](auto&) {
        rival = Fork([] { return SemaphoreLock(api_flash_sem_id).held() ? 0 : 1; });
        while (semctl(api_flash_sem_id, 0, GETNCNT) == 0) sched_yield();
    });
    on<Callback::WriteFlash>([](auto&) { EXPECT_EQ(semctl(api_flash_sem_id, 0, GETNCNT), 1) << "it still waits"; });
    EXPECT_EQ(cvfcapi_write_flash(port, Bytes(1), 1), 0U);
    EXPECT_EQ(Join(rival), 0);
}

TEST_F(Flash, AProcessKilledInATransferBlocksNobody) {
    const cv_priv_db& port = load();
    Bytes buffer(4);
    on<Callback::WriteFlash>([](auto&) { raise(SIGKILL); });
    EXPECT_EQ(Join(Fork([&] { return cvfcapi_write_flash(port, buffer, 0); })), -1);
    EXPECT_EQ(cvfcapi_read_flash(port, buffer, 0), 0U);
}

TEST_F(Flash, FailuresAreNeverSuccess) {
    const cv_priv_db& port = load();
    Bytes buffer(kBlockSize, 9);
    EXPECT_EQ(cvfcapi_read_flash(port, {}, 0), 6U);

    breakChannel(Callback::ReadFlash);
    EXPECT_EQ(cvfcapi_read_flash(port, buffer, 0), 1U);
    EXPECT_THAT(buffer, Each(9));
    EXPECT_EQ(cvfcapi_write_flash(port, buffer, 1), 1U);
    EXPECT_THAT(callsOf(Callback::WriteFlash), IsEmpty());

    setStatus(Callback::WriteFlash, 37);
    EXPECT_EQ(cvfcapi_write_flash(port, buffer, 0), 37U);
    breakChannel(Callback::WriteFlash);
    EXPECT_EQ(cvfcapi_write_flash(port, buffer, 0), 1U);

    mendAll();
    semctl(api_flash_sem_id, 0, IPC_RMID);
    EXPECT_EQ(cvfcapi_write_flash(port, buffer, 0), 1U);
}

TEST_F(Flash, EachChipFindsItsTableOrFallsBack) {
    const std::pair<uint16_t, uint32_t> tables[] = {{0x2532, 0x141000}, {0x2031, 0x3F1000}, {0x2261, 0x3F1000},
                                                    {0x2281, 0x11000},  {0x8001, 0x361000}, {0x8044, 0x3F1000}};
    for (const auto& [chip, address] : tables) {
        put(address, formats::BuildFlashLayout({{{0x40001, 8, address}, {0x10002, 0, 4}}}));
        const cv_priv_db& port = loadChip(chip);
        EXPECT_EQ(FindRegion(port, 1), (FlashRange{address, 8})) << std::hex << chip;
        EXPECT_FALSE(FindRegion(port, 2));
        EXPECT_EQ(cvfcapi_is_region_reset_needed(port, 1), 0U);
        EXPECT_EQ(cvfcapi_is_region_reset_needed(port, 2), 1U);
        EXPECT_EQ(cvfcapi_is_readonly_region(port, 2), 0U);
    }

    flash[0x141000] = flash[0x3F1000] = 2;
    EXPECT_EQ(loadChip(0x2432).adapter().flt_len, 112U);
    const cv_priv_db& older = loadChip(0x2532);
    EXPECT_EQ(older.adapter().flt_header.length, 288);
    EXPECT_EQ(FindRegion(older, 0x15), (FlashRange{0x120200, 0x200}));
    EXPECT_THROW(loadChip(0x2261), std::runtime_error);
}

// The load then leaves the port out. A sound table is not traded for the fixed one.
TEST_F(Flash, ALayoutThatCannotBeCopiedIsAFailure) {
    setenv("CV_FCAPI_DEBUG", "4", 1);
    cvfcapi_set_debug_level();
    const cv_priv_db& fixed = loadChip(0x2432);
    testing::internal::CaptureStderr();
    {
        const harness::AllocationFailures refused([](size_t size) { return size == 7 * sizeof(formats::FlashRegion); });
        EXPECT_EQ(cvfcapi_set_flash_layout(fixed), 1U);
    }
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("): api flt alloc failed."));

    put(0x141000, formats::BuildFlashLayout(std::vector<formats::FlashRegion>(16, {0x10002, 0, 4})));
    const cv_priv_db& read = loadChip(0x2532);
    testing::internal::CaptureStderr();
    {
        const harness::AllocationFailures refused(
            [](size_t size) { return size == 16 * sizeof(formats::FlashRegion); });
        EXPECT_EQ(cvfcapi_set_flash_layout(read), 1U);
    }
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("): flash flt alloc failed."));
    EXPECT_EQ(read.adapter().flt_len, 16 * sizeof(formats::FlashRegion));
}

TEST_F(Flash, ActivatesAWrittenRegionAsTheChipNeeds) {
    const Hosts none, one{40}, both{40, 41};
    const std::tuple<uint16_t, uint32_t, uint32_t, Hosts> cases[] = {
        {0x2281, 1, 1, both},       {0x2532, 1, 1, both},      {0x2432, 1, 0, none},       {0x8031, 1, 0, none},
        {0x2261, 2, 1, both},       {0x2031, 2, 0, none},      {0x2031, 215, 1, one},      {0x8021, 21, 3, one},
        {0x8001, 69, 2, one},       {0x2281, 64, 0, none},     {0x2261, 219, 1, one},      {0x8044, 151, 1, one},
        {0x8031, 151, 2, one},      {0x8031, 164, 1, both},    {0x8031, 172, 1, one},      {0x8044, 170, 3, one},
        {0x2432, 0x20261, 4, both}, {0x2532, 0x20262, 5, one}, {0x2432, 0x2025C, 0, none}, {0x8001, 0x2025D, 0, none},
        {0x2281, 0, 0, none},       {0x2281, 300, 0, none},
    };
    for (const auto& [chip, region, subCode, hosts] : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << chip << " " << region);
        on<Callback::ResetFw>([expected = subCode](auto& r) { EXPECT_EQ(r.sub_code, expected); });
        EXPECT_EQ(cvfcapi_reset_region(loadChip(chip), region), 0U);
        EXPECT_EQ(callsOf(Callback::ResetFw), hosts);
    }
    EXPECT_EQ(cvfcapi_activate_region(load(), 0x2025F), 6U);
}

TEST_F(Flash, ActivatesEveryPortOfAQuadAdapterOnce) {
    ports = {{}, {.function = 1}, {.function = 2}, {.function = 3}, {.bus = 4}, {.interfaceType = kInterfaceVirtual}};
    loadChip(0x2081);
    const cv_priv_db& third = *cvfcapi_get_pdb_from_user_instance(2);
    EXPECT_EQ(cvfcapi_reset_region(third, 1), 0U);
    EXPECT_THAT(callsOf(Callback::ResetFw), ElementsAre(42, 40, 41, 43));

    forgetCalls();
    on<Callback::ResetFw>([](auto& r) { r.status = r.host_no == 41 ? 11 : 0; });
    setenv("CV_FCAPI_DEBUG", "4", 1);
    cvfcapi_set_debug_level();
    testing::internal::CaptureStderr();
    EXPECT_EQ(cvfcapi_reset_region(third, 1), 11U);
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::EndsWith("\ncvfcapi_reset_region: activation callback failed for port 2. status=11\n"));
    EXPECT_THAT(callsOf(Callback::ResetFw), ElementsAre(42, 40, 41));
}

}  // namespace
}  // namespace cvsdm
