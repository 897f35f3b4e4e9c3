/*
 * Drives the C interface through whole lifetimes of its model on a simulated host: initialise,
 * read, refresh, swap, uninitialise. The fixture builds the host before each test and
 * uninitialises after it. Clients read the main adapter list; a changed host can reach them
 * through a backup list that is built first and then swapped in. The last test does without
 * MGAPI_Initialize and runs the core polling loop directly, steered from an alarm callback.
 */
#include <gmock/gmock.h>
#include <malloc.h>
#include <mgapi/mgapi.h>

#include <filesystem>
#include <future>

#include "mgapi/common/src/util/app_paths.hpp"
#include "mgapi/core/device_database.hpp"
#include "mgapi/core/events.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/osd/os.hpp"
#include "support/checksum.hpp"
#include "support/text.hpp"
#include "tests/harness/host.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/paths.hpp"
#include "tests/harness/system.hpp"

namespace mgapi {
namespace {

using harness::FileContent;
using testing::HasSubstr;

// The first port of the demo host, whose adapter has the higher serial number.
MGAPISDMDevice& DemoPort() {
    // Nothing is checked for null on the way, so this needs an initialised model that has
    // adapters. The reference lies in the current main list: ask again after a swap.
    return MGAPI_GetAdapterList()->pLast->pPhyPortList->pFirst->pProtocolList->pFirst->FCInfo.mSDMDevice;
}

// The iterator's own descriptor is counted too, alike in each call, so it cancels out when two
// counts are compared.
size_t OpenFiles() { return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}); }

class Lifecycle : public testing::Test {
protected:
    Lifecycle() { harness::CreateHost(); }
    ~Lifecycle() override { MGAPI_Uninitialize(); }
};

TEST_F(Lifecycle, ServesSeveralClientsInCAtOnceAndRegistersTheLibraryOnce) {
    std::vector<std::future<harness::Outcome>> clients;
    for (int i = 0; i < 8; ++i)
        clients.push_back(std::async(std::launch::async, [] { return harness::Run({CVFC_LIST_ADAPTERS}); }));
    for (auto& client : clients) {
        const harness::Outcome outcome = client.get();
        EXPECT_EQ(outcome.status, 0) << outcome.errors;
        EXPECT_EQ(outcome.output,
                  "CVE2692 CFD2140B77302\n"
                  "  port 1 210002c04a334450, 1 targets\n"
                  "  port 2 210002c04a334451, 1 targets\n"
                  "CVE2872 CFD2318A40117\n"
                  "  port 1 210002c04a112230, 3 targets\n"
                  "  port 2 210002c04a112231, 2 targets\n");
    }
    // The expression has to match the whole file, so a second entry from any of the eight clients
    // would fail it.
    EXPECT_THAT(FileContent("/etc/hba.conf"), testing::MatchesRegex("[a-z0-9.]{18} {10}/[^\n]*/libcvsdm-x86_64.so\n"));
}

TEST_F(Lifecycle, GivesAnEmptyModelWithoutAdaptersOrDriver) {
    // Before initialisation there is no list at all; afterwards, even without adapters, there is a
    // list that holds none.
    EXPECT_EQ(MGAPI_GetAdapterCount(), 0U);
    EXPECT_EQ(MGAPI_GetAdapterList(), nullptr);
    harness::CreateHost("empty");
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(MGAPI_Initialize(0, nullptr), 0U);
        ASSERT_NE(MGAPI_GetAdapterList(), nullptr);
        EXPECT_EQ(MGAPI_GetAdapterCount(), 0U);
        MGAPI_Uninitialize();
        // The first round runs on the empty host; the second runs with this variable gone, and so
        // without a simulated driver.
        unsetenv("CVFC_SIM_DIR");
    }
}

TEST_F(Lifecycle, RepeatsWithoutKeepingMemoryOrFiles) {
    const auto rounds = [](int count) {
        while (count-- > 0) {
            MGAPI_Initialize(0, nullptr);
            // Initialised twice but uninitialised once: that one call has to give back what both
            // took.
            MGAPI_Initialize(0, nullptr);
            MGAPI_RefreshData();
            MGAPI_UpdateBackupAdapterList();
            MGAPI_SwapBackupToMainAdapterList();
            EXPECT_EQ(MGAPI_GetAdapterCount(), 2U);
            MGAPI_Uninitialize();
        }
    };
    // Warms up first, so that what is allocated once for the whole process does not count as
    // growth. The eight rounds after the baseline multiply anything lost in each round.
    rounds(4);
    const size_t files = OpenFiles();
    const size_t memory = mallinfo2().uordblks;
    rounds(8);
    EXPECT_EQ(OpenFiles(), files);
    // The allocator's caches move a little; one lost model alone is over 30 KB. The sanitizer build counts exactly.
    EXPECT_LT(mallinfo2().uordblks, memory + 24 * 1024);
}

TEST_F(Lifecycle, KeepsTheInstallationDirectoryOverARefresh) {
    MGAPI_Initialize(0, nullptr);
    EXPECT_THAT(TCLIGetInstallationDir(), testing::EndsWith("/"));
    // Compared as directories and not as text, since two spellings can name the same place.
    EXPECT_TRUE(std::filesystem::equivalent(TCLIGetInstallationDir(), harness::BuiltPath("lib")));
    MGAPI_Initialize(0, reinterpret_cast<const MG_UINT8*>("/opt/x/"));
    MGAPI_RefreshData();
    EXPECT_EQ(TCLIGetInstallationDir(), "/opt/x/");
}

TEST_F(Lifecycle, StartsANewLogOnlyWhenAskedAndNotOnARefresh) {
    harness::PutFile("/var/tmp/mgapi.log", "last run\n");
    MGAPI_Initialize(0, nullptr);
    EXPECT_EQ(FileContent("/var/tmp/mgapi.log"), "last run\n");
    EXPECT_EQ(gTraceLevel, 8U);
    MGAPI_Initialize(31, nullptr);
    // A refresh that started a log of its own would move the current log over the previous copy,
    // which must still read "last run".
    MGAPI_RefreshData();
    EXPECT_EQ(FileContent("/var/tmp/mgapi_prev.log"), "last run\n");
    EXPECT_THAT(FileContent("/var/tmp/mgapi.log"), HasSubstr("FC Protocol Entry Type WWPN = 21-00-02-C0-4A-11-22-30"));
}

// Only a log that is moved onto the previous copy replaces it: a traced run that finds no log leaves the copy alone.
TEST_F(Lifecycle, ReplacesThePreviousLogOnlyWithTheLogThatItFinds) {
    // In this order, as the log of the first stays named: the second initialisation logs its entry before the move.
    const std::pair<const char*, const char*> cases[] = {{nullptr, "the run before\n"}, {"last run\n", "last run\n"}};
    for (const auto& [found, previous] : cases) {
        SCOPED_TRACE(found != nullptr ? found : "no log");
        std::filesystem::remove("/var/tmp/mgapi.log");
        if (found != nullptr) harness::PutFile("/var/tmp/mgapi.log", found);
        harness::PutFile("/var/tmp/mgapi_prev.log", "the run before\n");
        MGAPI_Initialize(31, nullptr);
        MGAPI_Uninitialize();
        EXPECT_THAT(FileContent("/var/tmp/mgapi_prev.log"), testing::StartsWith(previous));
        // Each planted text contains the word run, so its absence shows that the new log carries
        // nothing over from them.
        EXPECT_THAT(FileContent("/var/tmp/mgapi.log"), testing::Not(HasSubstr("run")));
    }
}

TEST_F(Lifecycle, ShowsAChangeInTheBackupModelOnlyAfterTheSwap) {
    MGAPI_Initialize(0, nullptr);
    const MGAPI_AdapterEntryList* model = MGAPI_GetAdapterList();
    // With no backup built, a swap must leave the main list as it is, down to its address.
    MGAPI_SwapBackupToMainAdapterList();
    ASSERT_EQ(MGAPI_GetAdapterList(), model) << "there was no backup";
    EXPECT_EQ(MGAPI_DidConfigChange(), 0U);

    harness::ChangeHost({{"/adapters/0/ports/0/link", "down"}});
    EXPECT_EQ(MGAPI_DidConfigChange(), 1U);
    // Builds the new state beside the main list, so the port still reads 1 until the swap.
    MGAPI_UpdateBackupAdapterList();
    EXPECT_EQ(DemoPort().DevicePortProperty.PortState, 1);
    MGAPI_SwapBackupToMainAdapterList();
    EXPECT_NE(DemoPort().DevicePortProperty.PortState, 1);
}

TEST_F(Lifecycle, ReachesAPortsDataThroughItsDeviceCopy) {
    MGAPI_Initialize(0, nullptr);
    MGAPISDMDevice& device = DemoPort();
    EXPECT_EQ(support::Wwn(device.DevicePortProperty.PrincipalFabricWWN).text(":"), "10:00:02:C0:5A:00:00:01");

    support::Bytes vpd(1024);
    MG_UINT32 size = vpd.size();
    ASSERT_EQ(MGAPI_GetVpd(device.DeviceHandle, 0, vpd.data(), &size), 0U);
    EXPECT_THAT(support::ByteView(vpd).chars(), HasSubstr("CFD2318A40117"));

    MGAPI_SFP_DATA sfp{};
    ASSERT_EQ(MGAPI_GetSFPData(&device, &sfp), 0U);
    EXPECT_EQ(sfp.SFPDataA0[0], 3) << "the identifier of an SFP";

    MGAPI_DESTINATIONADDRESS target{.AddressType = 2};
    support::Wwn::fromNumber(0x5002C05B00001001).copyTo(target.AddressUsing.PortWWN);
    MGAPI_STATISTICS statistics{};
    ASSERT_EQ(MGAPI_GetPortStatisticsFC(device.DeviceHandle, 0, &target, &statistics), 0U);
    EXPECT_EQ(statistics.LossOfSyncCount, 2U);

    // The library allocates the dump and sets its size; the caller gives the memory back with
    // MGAPI_FreeMem, here only after the comparison.
    MG_UINT8* dump = nullptr;
    ASSERT_EQ(MGAPI_SDGetFwDump2(device.DeviceHandle, 0, &dump, &size), 0U);
    EXPECT_TRUE(support::SameBytes({dump, size}, harness::FirmwareDump(0)));
    MGAPI_FreeMem(dump);
}

TEST_F(Lifecycle, IdentifiesTheHostByAChecksumOfItsName) {
    MGAPI_Initialize(0, nullptr);
    // Version is preset to show that the call leaves it at 5 while it fills in the name, handle
    // and type.
    MGAPI_HostInfo info{.Version = 5};
    ASSERT_EQ(MGAPI_GetHostInfo(&info), 0U);
    const std::string name = support::FieldText(info.HostName);
    EXPECT_NE(name, "");
    // Four bytes of 0xFF take the standard CRC's register to 0, where this one starts.
    EXPECT_EQ(info.Handle, ~support::Crc32Register(support::TextBytes("\xFF\xFF\xFF\xFF" + name), 0xFFFFFFFF));
    EXPECT_EQ(std::tie(info.Type, info.Version), std::tuple(MG_kLinux, 5U));
}

// Takes a link down during the first poll, and stops the loop at the rebuild that follows.
MG_INT32 DriveLoop(MG_UINT32, MG_INT32 kind, MG_INT32, const char*) {
    static bool changed = false;
    // The static flag lets only the first alarm change the host, whatever its kind.
    if (!std::exchange(changed, true)) harness::ChangeHost({{"/adapters/0/ports/0/link", "down"}});
    // CorePollingLoop runs on the test's own thread, which is busy until the loop ends, so the
    // stop comes from inside a callback.
    if (kind == 1) OSSStopCorePollingLoop();
    return 0;
}

TEST_F(Lifecycle, ThePollingLoopRebuildsAfterALinkChange) {
    // This port is down before the loop starts, so it is down in the first database and in the
    // rebuilt one. It is the last of the four devices; the port that goes down during the loop is
    // the first.
    harness::ChangeHost({{"/adapters/1/ports/1/link", "down"}});
    const harness::ConsoleCapture console;
    MGAPI_RegisterAlarmNotificationCallback(DriveLoop);
    OSSInitCriticalSection();
    CorePollingLoop();

    EXPECT_THAT(console.coreMessages(), testing::Contains(HasSubstr("CorePollingLoop:  Rebuilding CoreDB")).Times(1));
    ASSERT_EQ(GetDeviceList().size(), 4U);
    EXPECT_NE(GetDeviceList().front().DevicePortProperty.PortState, 1);
    EXPECT_EQ(GetDeviceList().back().DeviceStatus, 0x1001) << "a port that stayed down keeps its state";
}

}  // namespace
}  // namespace mgapi
