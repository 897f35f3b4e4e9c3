#include "cvsdm/driver/shared_data.hpp"

#include <sys/sem.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "cvsdm/driver/diagnostics.hpp"
#include "cvsdm/driver/event_thread.hpp"
#include "cvsdm/driver/flash_token.hpp"
#include "cvsdm/driver/library.hpp"
#include "cvsdm/driver/semaphores.hpp"
#include "cvsdm/driver/trace.hpp"
#include "support/clock.hpp"
#include "tests/cvsdm/driver/scripted_driver.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/harness/system.hpp"

namespace cvsdm {
namespace {

using namespace std::chrono_literals;
using harness::Exists;
using harness::FileContent;
using harness::PutFile;
using testing::ElementsAre;

class SharedData : public ScriptedDriver {
protected:
    /// Another process loads the library and ends without unloading; returns the slot it had.
    static int slotOfAProcessThatDies() {
        return Join(Fork([] { return cvfcapi_load_lib() == 0 ? api_library_instance : 99; }));
    }

    static void post(uint32_t code, uint32_t host) {
        cvfcapi_add_portev_to_shared_mem({.AsyncEventCode = code, .host_no = host});
    }

    static std::vector<uint32_t> drain(uint8_t slot, const cv_priv_db& port) {
        const SemaphoreLock lock(api_dbupdate_sem_id);
        EventBatch events{};
        uint32_t count = 0;
        cvfcapi_empty_sh_portevq(slot, port, events, count);
        std::vector<uint32_t> codes;
        for (uint32_t i = 0; i < count; ++i) codes.push_back(events[i].AsyncEventCode);
        return codes;
    }
};

TEST_F(SharedData, TheFileIsCreatedPaddedOrLeftLong) {
    load();
    cvfcapi_unload_lib();
    EXPECT_TRUE(FileContent(cv_db_fname) == std::string(262144, '\0'));

    for (const size_t size : {100, 300000}) {
        PutFile(cv_db_fname, std::string(4, '\4') + std::string(4, '\0') + std::string(size - 8, 'x'));
        load();
        cvfcapi_unload_lib();
        const std::string content = FileContent(cv_db_fname);
        EXPECT_EQ(content.size(), std::max<size_t>(size, 262144));
        EXPECT_EQ(content[99], 'x');
        EXPECT_EQ(content.back(), size == 100 ? '\0' : 'x');
    }
}

TEST_F(SharedData, AFileWithoutRoomForItsLayoutIsNotOpenedAndTheLoadGoesOn) {
    setenv("CV_FCAPI_DEBUG", "4", 1);
    cvfcapi_set_debug_level();
    const struct {
        std::optional<std::string> content;
        const char* text;
    } cases[] = {{std::nullopt, ": malloc tmp mem failed="},
                 {std::string(100, 'x'), ": Unable to alloc new shared data buf. errno="}};
    for (const auto& [content, text] : cases) {
        SCOPED_TRACE(text);
        std::filesystem::remove(cv_db_fname);
        if (content) PutFile(cv_db_fname, *content);
        testing::internal::CaptureStderr();
        {
            const harness::AllocationFailures refused([](size_t size) { return size == sizeof(cvapi_shared_t); });
            load();
        }
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr(text));
        EXPECT_FALSE(IsSharedDataReady());
        EXPECT_EQ(FileContent(cv_db_fname), content.value_or("")) << "nothing is written";
        cvfcapi_unload_lib();
    }
}

TEST_F(SharedData, APlantedLinkIsNotFollowedAndTheLoadGoesOn) {
    std::filesystem::create_symlink(PutFile("/tmp/victim", "precious"), cv_db_fname);
    std::filesystem::create_symlink("/tmp/victim", "/tmp/cvfu_S123");
    const cv_priv_db& port = load();
    EXPECT_FALSE(IsSharedDataReady());
    EXPECT_TRUE(drain(api_library_instance, port).empty());
    int32_t token = 0;
    EXPECT_EQ(cvfcapi_get_fut(port, token), 1U);
    EXPECT_EQ(FileContent("/tmp/victim"), "precious");
}

TEST_F(SharedData, SlotsOfDeadProcessesAreReclaimedWhenAllAreTaken) {
    load();
    cvfcapi_unload_lib();
    for (int slot = 0; slot < 8; ++slot) EXPECT_EQ(slotOfAProcessThatDies(), slot);
    load();
    EXPECT_EQ(api_library_instance, 0);
    EXPECT_THAT(api_shared_data->libinst_flags, ElementsAre(5, 1, 1, 1, 1, 1, 1, 1));
}

TEST_F(SharedData, AFullQueueIsCompactedBeforeItIsOverwritten) {
    const cv_priv_db& port = load();
    const cvapi_hbaptevq_t& queue = api_shared_data->hbaptevq[0];
    for (uint32_t code = 1; code <= 1024; ++code) post(code, code == 7 ? 41 : 40);

    EXPECT_THAT(drain(0, cvfcapi_pdb.back()), ElementsAre(7));
    post(2000, 40);
    EXPECT_EQ(queue.eventbuf[6].AsyncEventCode, 8U);
    EXPECT_EQ(queue.eventbuf[1023].AsyncEventCode, 2000U);

    post(2001, 40);
    const auto batch = drain(0, port);
    ASSERT_EQ(batch.size(), 64U);
    EXPECT_EQ(batch[0], 2001U);
    EXPECT_EQ(batch[1], 2U);
    EXPECT_EQ(drain(0, port).front(), 66U);
    EXPECT_TRUE(drain(1, port).empty()) << "slot 1 is not active";
}

TEST_F(SharedData, TheEventThreadFeedsTheQueuesOfAllProcesses) {
    const int other = slotOfAProcessThatDies();
    on<Callback::AenGet>([sent = false](auto& r) mutable {
        EXPECT_EQ(r.data.response_length, 1024);
        r.data.response_length = std::exchange(sent, true) ? 0 : 40;
        for (const uint32_t i : {0, 1, 2}) OutBytes(r.data.data_buffer).write(16 * i, le32(0x8010 + i));
    });
    cv_priv_db& port = load();
    ASSERT_EQ(cvfcapi_async_event_reg(port, 1), 0U);

    std::vector<uint32_t> codes;
    while ((codes = drain(api_library_instance, port)).empty()) support::StopSignal().waitFor(1s);
    EXPECT_THAT(codes, ElementsAre(0x8010, 0x8011));
    EXPECT_EQ(drain(static_cast<uint8_t>(other), port), codes);
    cvfcapi_unload_lib();
    EXPECT_THAT(callsOf(Callback::AenGet), testing::Each(40));
}

TEST_F(SharedData, AHostWithoutPortsLeavesNoThreadBehind) {
    ports.clear();
    setenv("CV_FCAPI_DEBUG", "8", 1);
    cvfcapi_set_debug_level();
    testing::internal::CaptureStderr();
    EXPECT_EQ(cvfcapi_load_lib(), 0U);
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("cvfcapi_event_thread: entered. inst=0\n"
                                   "cvfcapi_event_thread: api_priv_data not found, exiting\n"));
    cvfcapi_unload_lib();

    // A process may end with the library loaded; the thread sanitizer fails one that leaves a thread unjoined.
    EXPECT_EQ(Join(Fork([] { return static_cast<int>(cvfcapi_load_lib()); })), 0);
}

TEST_F(SharedData, PortsOpenAndCloseWhileTheEventThreadTracesTheirHandles) {
    std::atomic<int> passes = 0;
    on<Callback::AenGet>([&passes](auto& r) {
        r.data.response_length = 0;
        ++passes;
    });
    cv_priv_db& polled = load();
    cv_priv_db& unpolled = *cvfcapi_get_pdb_from_user_instance(1);
    ASSERT_EQ(cvfcapi_async_event_reg(polled, 1), 0U);

    // Each pass traces the handle of both ports, the one it polls and the one it passes over.
    for (uint32_t handle = 0; passes < 2; std::this_thread::yield()) {
        for (const uint32_t instance : {0U, 1U}) {
            cv_priv_db& port = *cvfcapi_get_pdb_from_user_instance(instance);
            ASSERT_EQ(cvfcapi_open_adapter(port, instance, handle), 0U);
            EXPECT_EQ(cvfcapi_get_pdb_from_user_handle(instance + 1), &port);
            ASSERT_EQ(cvfcapi_close_adapter(port), 0U);
        }
    }
    EXPECT_EQ(polled.apihandle + unpolled.apihandle, 0U);
    cvfcapi_unload_lib();
}

using FlashToken = ScriptedDriver;

TEST_F(FlashToken, LastsFifteenMinutesAndOnlyItsHolderClearsIt) {
    const cv_priv_db& port = load();
    int32_t token = 0;
    EXPECT_EQ(cvfcapi_is_fut_exist(port), 1);
    ASSERT_EQ(TakeFlashToken(port, token), 0U);
    EXPECT_EQ(token, getpid());
    EXPECT_THAT(FileContent("/tmp/cvfu_S123"), testing::MatchesRegex("[0-9]+\n" + std::to_string(token) + "\n"));
    EXPECT_EQ(Join(Fork([&] { return TakeFlashToken(cvfcapi_pdb.back(), token); })), 2);
    EXPECT_EQ(cvfcapi_clear_fut(port, token + 1), 1U);

    support::Sleep(880s);
    EXPECT_EQ(cvfcapi_is_fut_exist(port), 0);
    EXPECT_EQ(cvfcapi_is_fut_expired(port, 0), 1);
    support::Sleep(22s);
    EXPECT_EQ(cvfcapi_is_fut_exist(port), 1);
    EXPECT_EQ(cvfcapi_is_fut_expired(port, token), 0);

    EXPECT_EQ(cvfcapi_clear_fut(port, token), 0U);
    EXPECT_FALSE(Exists("/tmp/cvfu_S123"));
}

TEST_F(FlashToken, GoesToOneOfTwoProcessesThatAskTogether) {
    const cv_priv_db& port = load();
    StopEventThread();  // It would count among the waiters.
    const auto ask = [&] {
        int32_t token = 0;
        return TakeFlashToken(port, token);
    };
    // Waiters are served in turn, so the second would come between a test and a creation under separate holds.
    ASSERT_EQ(cvfcapi_sem_wait(api_dbupdate_sem_id), 0);
    const pid_t first = Fork(ask);
    const pid_t second = Fork(ask);
    while (semctl(api_dbupdate_sem_id, 0, GETNCNT) < 2) std::this_thread::yield();
    ASSERT_EQ(cvfcapi_sem_signal(api_dbupdate_sem_id), 0);
    EXPECT_THAT((std::array{Join(first), Join(second)}), testing::UnorderedElementsAre(0, 2));
}

TEST_F(FlashToken, ASerialNumberCannotChooseTheFolder) {
    const cv_priv_db& port = load();
    port.adapter().serial_num = "/../../etc/x";
    std::filesystem::create_directory("/tmp/cvfu_");
    int32_t token = 0;
    EXPECT_EQ(cvfcapi_get_fut(port, token), 0U);
    EXPECT_TRUE(Exists("/tmp/cvfu__.._.._etc_x"));
}

}  // namespace
}  // namespace cvsdm
