// A thread uses each callback's record again, and it must reach the driver as a zero-filled one would.
#include <sys/mman.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>

#include "cvsdm/driver/diagnostics.hpp"
#include "cvsdm/driver/flash.hpp"
#include "cvsdm/driver/nvme.hpp"
#include "cvsdm/driver/passthru.hpp"
#include "cvsdm/driver/qos.hpp"
#include "cvsdm/driver/queries.hpp"
#include "tests/cvsdm/driver/scripted_driver.hpp"

namespace cvsdm {
namespace {

constexpr uint8_t kScribble = 0xA5;

using Action = std::function<void()>;

/// An answer that writes every byte of the record.
template <typename Record>
void Scribble(Record& record) {
    std::ranges::fill(support::MutableBytesOf(record), kScribble);
}

/// Writes every byte of the record but those of the area past `counted`, for an answer that counts that many.
template <typename Record>
void ScribbleUpTo(Record& record, OutBytes area, size_t counted) {
    Scribble(record);
    std::ranges::fill(area.clamp(counted), 0);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

/// What the limit on the process's data counts: its heap and private writable mappings.
rlim_t DataSize() {
    std::ifstream status("/proc/self/status");
    std::string field;
    rlim_t kilobytes = 0;
    while (status >> field && field != "VmData:") status.ignore(SIZE_MAX, '\n');
    status >> kilobytes;
    return kilobytes * 1024;
}

/// A SCSI Inquiry of target 1, whose answer is not looked at.
Action Inquiry(const cv_priv_db& port) {
    return [&port] {
        const Bytes cdb{0x12, 0, 0, 0, 36, 0};
        Bytes buffer(4096);
        ScsiReply reply;
        cvfcapi_send_scsipt_n(port, {.Target = 1}, {.cdb = cdb, .response = buffer}, reply);
    };
}

class CallRecords : public ScriptedDriver {
protected:
    /// The record that `then` sends, after `first` met a driver that answered with `answer`, must be the one that
    /// `then` sends in a thread of its own, where every record is new.
    template <Callback First, Callback Then = First>
    void expectCleared(const Action& first, std::function<void(RecordOf<First>&)> answer, const Action& then) {
        SCOPED_TRACE(InfoOf(First).name);
        Bytes fresh, reused;
        const auto keep = [](Bytes& into) {
            return [&into](RecordOf<Then>& record) {
                const InBytes bytes = support::BytesOf(record);
                into.assign(bytes.begin(), bytes.end());
            };
        };
        on<Then>(keep(fresh));
        std::thread(then).join();
        on<Then>([](auto&) {});  // a write reads its data back: that call is not the one to compare

        const size_t before = callsOf(First).size();
        std::thread([&] {
            on<First>(answer);
            first();
            on<Then>(keep(reused));
            then();
        }).join();
        on<First>([](auto&) {});
        on<Then>([](auto&) {});
        ASSERT_GT(callsOf(First).size(), before) << "the first call never reached the driver";
        ASSERT_EQ(reused.size(), InfoOf(Then).recordSize);
        ASSERT_EQ(fresh.size(), reused.size());
        const auto differs = std::ranges::mismatch(fresh, reused).in1;
        EXPECT_TRUE(differs == fresh.end()) << "byte " << differs - fresh.begin() << " differs";
    }
};

TEST_F(CallRecords, ReachTheDriverAsNewOnes) {
    using enum Callback;
    const cv_priv_db& port = load();
    Bytes buffer(4096), large(kRecordBufferSize, kScribble), chunk(kFlashChunkSize, kScribble);
    const Bytes cdb{0x12, 0, 0, 0, 36, 0};
    uint32_t size = 0;

    const auto read = [&] { cvfcapi_read_flash(port, OutBytes(buffer).first(16), 0x1000); };
    expectCleared<ReadFlash>([&] { cvfcapi_read_flash(port, chunk, 0); }, Scribble<cv_flash_cb>, read);
    expectCleared<WriteFlash, ReadFlash>([&] { cvfcapi_write_flash(port, chunk, 0); }, [](auto&) {}, read);

    const auto inquiry = [&] {
        ScsiReply reply;
        cvfcapi_send_scsipt_n(port, {.Target = 1}, {.cdb = cdb, .response = buffer}, reply);
    };
    const auto write = [&] {
        ScsiReply reply;
        cvfcapi_send_fc_scsipt_n(port, {}, {.cdb = cdb, .request = large}, reply);
    };
    expectCleared<ScsiPassthru>(inquiry, Scribble<cv_scsi_passthru_cb>, inquiry);
    // Nothing of the data sent was taken, by the answer's length: what the library wrote is cleared all the same.
    expectCleared<ScsiPassthru>(
        write, [](auto& r) { r.data.length = 0; }, inquiry);

    expectCleared<FwDump>([&] { cvfcapi_get_fw_dump(port, large, size); }, Scribble<cv_fw_dump_op_cb>,
                          [&] { cvfcapi_get_fw_dump(port, buffer, size); });
    const auto ct = [&] { cvfcapi_send_ct_passthru(port, OutBytes(buffer).first(16), buffer, size); };
    expectCleared<MsiocbPassthru>([&] { cvfcapi_send_ct_passthru(port, OutBytes(large).first(16), large, size); },
                                  [](auto& r) {
                                      ScribbleUpTo(r, r.data.data_buffer, 0xFFFF);
                                      r.data.response_length = 0xFFFF;
                                  },
                                  ct);
    expectCleared<MsiocbPassthru>([&] { cvfcapi_send_els_passthru(port, OutBytes(large).first(0xFFFF), large); },
                                  [](auto&) {}, ct);
    // An ELS response has no length of its own: its room is read back, so its room is what gets cleared.
    expectCleared<MsiocbPassthru>([&] { cvfcapi_send_els_passthru(port, OutBytes(large).first(48), large); },
                                  [](auto& r) {
                                      ScribbleUpTo(r, r.data.data_buffer, 0xFFFF);
                                      r.data.response_length = 0;
                                  },
                                  ct);

    const auto events = std::make_unique<EventBatch>();
    expectCleared<AenGet>([&] { cvfcapi_async_event_get(port, *events, size); },
                          [](auto& r) {
                              ScribbleUpTo(r, r.data.data_buffer, 0xFFFF);
                              r.data.response_length = 0xFFFF;
                          },
                          [&] { cvfcapi_async_event_get(port, *events, size); });
    expectCleared<FceTrace>([&] { cvfcapi_get_fce_buffer(port, large, size); }, Scribble<cv_get_fcet_dump_cb>,
                            [&] { cvfcapi_get_fce_buffer(port, buffer, size); });
    const auto summary = std::make_unique<cv_get_port_summary_data>();
    const auto summarise = [&] { cvfcapi_get_port_summary(port, *summary); };
    expectCleared<PortSummary>(summarise, Scribble<cv_get_port_summary_cb>, summarise);
    expectCleared<PortSummary>(
        summarise,
        [](auto& r) {
            constexpr uint32_t kEntries = 12;
            ScribbleUpTo(r, r.data.response_buffer, kEntries * sizeof(EXT_DEVICEDATAENTRY));
            r.data.TotalDevices = r.data.ReturnListEntryCount = kEntries;
            r.data.response_length = kEntries * sizeof(EXT_DEVICEDATAENTRY);
        },
        summarise);
    expectCleared<LunDataList>([&] { cvfcapi_get_tgt_lun_data_list(port, OutBytes(chunk).first(kLunListBufferSize)); },
                               Scribble<cv_get_lun_by_q_cb>, [&] { cvfcapi_get_tgt_lun_data_list(port, buffer); });
    const auto qos = [&] { cvfcapi_get_qos(port, buffer); };
    expectCleared<QosConfig>([&] { cvfcapi_get_qos(port, large); }, Scribble<cv_qos_config_cb>, qos);
    // The table is read back at the caller's size whatever the count says.
    expectCleared<QosConfig>([&] { cvfcapi_get_qos(port, large); },
                             [](auto& r) {
                                 Scribble(r);
                                 r.data.num_entries = 0;
                             },
                             qos);
    expectCleared<FcpPrio>([&] { cvfcapi_set_qos_config(port, OutBytes(large).first(kMaxQosConfigSize)); },
                           Scribble<cv_fcp_prio_cb>, [&] { cvfcapi_get_qos_config(port, buffer); });

    const auto command = std::make_unique<cv_nvme_passthru>();
    const auto nvme = [&] { cvfcapi_send_nvme_passthru(port, *command); };
    expectCleared<NvmePassthru>(nvme, Scribble<cv_nvme_passthru_cb>, nvme);
    // Its Length is the room offered, not a length of the answer.
    expectCleared<NvmePassthru>(
        nvme,
        [](auto& r) {
            Scribble(r);
            r.data.Length = 0;
        },
        nvme);
    // Where an answer has no length, every page of the area is looked at: a byte alone in a page, also the last one
    // of the area, must be cleared.
    for (const size_t at : {size_t{0}, size_t{5000}, kRecordBufferSize / 2 + 3, kRecordBufferSize - 1}) {
        SCOPED_TRACE(at);
        expectCleared<NvmePassthru>(
            nvme, [at](auto& r) { r.data.Buffer[at] = kScribble; }, nvme);
    }
    const auto secure = std::make_unique<cv_secure_port_info>();
    const auto ask = [&] { cvfcapi_get_secure_port_info(port, *secure); };
    expectCleared<SecurePortInfo>(
        ask,
        [](auto& r) {
            ScribbleUpTo(r, r.data.buffer, UINT8_MAX * sizeof(cv_app_pinfo));
            r.data.reply.port_count = UINT8_MAX;
        },
        ask);

    // Records without a bound on what the driver wrote are cleared whole.
    const auto numbers = std::make_unique<cv_nvme_ctrl_nums>();
    const auto count = [&] { cvfcapi_get_nvme_ctrl_nums(port, *numbers); };
    expectCleared<NvmeCtrlNums>(count, Scribble<cv_nvme_ctrl_nums_cb>, count);
    expectCleared<NvmeCtrlNums>(
        count, [](auto& r) { r.data.CtrlNums.back() = 1; }, count);
    cv_hba_node node{};
    const auto query = [&] { cvfcapi_query_hbanode(port, node); };
    expectCleared<HbaNode>(query, Scribble<cv_hba_node_cb>, query);
}

TEST_F(CallRecords, AnAnswerWithoutALengthIsTakenWhole) {
    const cv_priv_db& port = load();
    Bytes sent;
    on<Callback::NvmePassthru>([&](cv_nvme_passthru_cb& r) {
        r.data.Length = 0;
        r.data.Buffer[0] = 1;
        r.data.Buffer[9000] = 2;
        r.data.Buffer.back() = 3;
        r.data.Reserved1.back() = 4;
        const InBytes bytes = support::BytesOf(r.data);
        sent.assign(bytes.begin(), bytes.end());
    });
    const auto command = std::make_unique<cv_nvme_passthru>();
    for (int call = 0; call < 2; ++call) {
        *command = {.CtrlNum = 7};
        EXPECT_EQ(cvfcapi_send_nvme_passthru(port, *command), kDriverOk);
        EXPECT_TRUE(support::SameBytes(support::BytesOf(*command), sent));
    }
}

TEST_F(CallRecords, AreClearedWholeAfterAnExceptionInACall) {
    const cv_priv_db& port = load();
    const Action inquiry = Inquiry(port);
    // The answer is written but its length is not, as when the call is left halfway.
    const auto broken = [](cv_scsi_passthru_cb& r) {
        Scribble(r);
        r.data.length = 0;
        throw std::runtime_error("left halfway");
    };
    expectCleared<Callback::ScsiPassthru>([&] { EXPECT_THROW(inquiry(), std::runtime_error); }, broken, inquiry);
}

TEST_F(CallRecords, ANestedCallGetsARecordOfItsOwn) {
    const cv_priv_db& port = load();
    std::vector<const void*> records;
    cv_hba_node node{};
    on<Callback::HbaNode>([&](auto& r) {
        records.push_back(&r);
        EXPECT_TRUE(std::ranges::all_of(support::BytesOf(r).subspan(8), [](uint8_t byte) { return byte == 0; }));
        Scribble(r);
        if (records.size() == 1) cvfcapi_query_hbanode(port, node);
    });
    cvfcapi_query_hbanode(port, node);
    ASSERT_EQ(records.size(), 2U);
    EXPECT_NE(records[0], records[1]);
    cvfcapi_query_hbanode(port, node);
    EXPECT_EQ(records[2], records[0]);
}

TEST_F(CallRecords, ANestedCallOfALargeRecordGetsAMappingOfItsOwn) {
    const cv_priv_db& port = load();
    const Action inquiry = Inquiry(port);
    Bytes fresh;
    on<Callback::ScsiPassthru>([&](cv_scsi_passthru_cb& r) {
        const InBytes bytes = support::BytesOf(r);
        fresh.assign(bytes.begin(), bytes.end());
    });
    std::thread(inquiry).join();
    std::vector<const void*> records;
    Bytes nested;
    on<Callback::ScsiPassthru>([&](cv_scsi_passthru_cb& r) {
        records.push_back(&r);
        if (records.size() == 2) {
            const InBytes bytes = support::BytesOf(r);
            nested.assign(bytes.begin(), bytes.end());
        }
        Scribble(r);
        if (records.size() == 1) inquiry();
    });
    inquiry();
    ASSERT_EQ(records.size(), 2U);
    EXPECT_NE(records[0], records[1]);
    ASSERT_EQ(nested.size(), fresh.size());
    const auto differs = std::ranges::mismatch(fresh, nested).in1;
    EXPECT_TRUE(differs == fresh.end()) << "byte " << differs - fresh.begin() << " differs";
    // The nested record was given back; the thread's own, fully written by the outer call, reaches the driver clean.
    Bytes again;
    on<Callback::ScsiPassthru>([&](cv_scsi_passthru_cb& r) {
        records.push_back(&r);
        const InBytes bytes = support::BytesOf(r);
        again.assign(bytes.begin(), bytes.end());
    });
    inquiry();
    on<Callback::ScsiPassthru>([](auto&) {});
    ASSERT_EQ(records.size(), 3U);
    EXPECT_EQ(records[2], records[0]);
    EXPECT_TRUE(std::ranges::equal(fresh, again));
}

// A thread that cannot map its large records fails the call for want of memory, reaching no driver, and maps them
// at its next call.
TEST_F(CallRecords, AThreadWithoutRoomForItsLargeRecordsFailsTheCallAndTriesAgain) {
    if (kSanitized) GTEST_SKIP() << "the sanitizer's own mappings outgrow any limit on the process's data";
    const cv_priv_db& port = load();
    Bytes chunk(kFlashChunkSize);
    const size_t before = callsOf(Callback::ReadFlash).size();
    std::thread([&] {
        rlimit previous{};
        ASSERT_EQ(getrlimit(RLIMIT_DATA, &previous), 0);
        // Room for the heap to go on, none for a mapping of megabytes.
        const rlimit limit{.rlim_cur = DataSize() + 1024 * 1024, .rlim_max = previous.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_DATA, &limit), 0);
        const DriverStatus refused = cvfcapi_read_flash(port, chunk, 0);
        ASSERT_EQ(setrlimit(RLIMIT_DATA, &previous), 0);
        EXPECT_EQ(refused, kDriverAllocationFailed);
        EXPECT_EQ(callsOf(Callback::ReadFlash).size(), before);
        EXPECT_EQ(cvfcapi_read_flash(port, chunk, 0), kDriverOk);
        EXPECT_EQ(callsOf(Callback::ReadFlash).size(), before + 1);
    }).join();
}

TEST_F(CallRecords, AThreadThatEndsUnmapsItsLargeRecords) {
    const cv_priv_db& port = load();
    Bytes chunk(kFlashChunkSize);
    uint8_t* record = nullptr;
    on<Callback::ReadFlash>([&](auto& r) { record = reinterpret_cast<uint8_t*>(&r); });
    std::thread([&] { cvfcapi_read_flash(port, chunk, 0); }).join();
    ASSERT_NE(record, nullptr);
    // Of a range that is not mapped, mincore says so.
    unsigned char resident = 0;
    EXPECT_EQ(mincore(record - reinterpret_cast<std::uintptr_t>(record) % 4096, 4096, &resident), -1);
    EXPECT_EQ(errno, ENOMEM);
}

}  // namespace
}  // namespace cvsdm
