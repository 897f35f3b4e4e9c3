/*
 * Checks that saving firmware dumps writes the right bytes, gives the right status and keeps what
 * was saved before. Dumps normally come from the simulated host, with sizes and failures set by
 * each test. The SDGetFwDump defined at the end stands in front of the driver's function: it
 * answers from g_dumpAnswer when that is set and passes the call on otherwise.
 */
#include "mgapi/common/src/monitor/firmware_dump.hpp"

#include <dlfcn.h>

#include <optional>

#include "support/text.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/mgapi/monitor/fixture.hpp"

namespace mgapi {
namespace {

/// How the driver answers a dump request in place of the simulated host: its status, and the name of the file
/// that holds the dump.
struct DumpAnswer {
    SD_UINT32 status;
    std::string file;
};
// While this is empty, requests reach the simulated host. Once set, it answers each later request
// until it is replaced or reset.
std::optional<DumpAnswer> g_dumpAnswer;

using FirmwareDump = MonitorTest;

TEST_F(FirmwareDump, IsAppendedByteForByte) {
    const support::Bytes dump = harness::FirmwareDump(0);
    // Text already in the file shows that saving appends, since a save that truncated would lose
    // it.
    harness::PutFile("/tmp/dump", "earlier");
    EXPECT_EQ(GetAdapterPortFirmwareDumpRaw(port, "dump"), 0);
    EXPECT_TRUE(FileContent("dump") == "earlier" + std::string(dump.begin(), dump.end()));
    EXPECT_EQ(console.lines().back(), "Risc FC dump of adapter port 1 instance 0 - CVE2872 has been saved as dump");
}

TEST_F(FirmwareDump, NothingSavedIsNeverASuccess) {
    EXPECT_EQ(GetAdapterPortFirmwareDumpRaw(port, "/no/such/file"), 1000);
    // The path above cannot be opened, while /dev/full opens and then fails on writing, so both
    // stages are covered.
    EXPECT_EQ(GetAdapterPortFirmwareDumpRaw(port, "/dev/full"), 1000);
    EXPECT_EQ(GetAdapterPortFirmwareDumpRaw(library.port(1), "dump"), 1004);
    EXPECT_EQ(console.lines().back(), "No Risc FW dump available with adaptert port 2 (instance 1 - CVE2872).");
    // The port without a dump must be noticed before the output file is created.
    EXPECT_FALSE(harness::Exists("dump"));
    EXPECT_EQ(ForceAdapterFirmwareDump(port), 1005);
    EXPECT_EQ(GetAdapterMpiFwDumpAll(port, "dump"), 369);

    harness::ChangeHost({{"/adapters/0/ports/1/dump_size", "1000"}});
    harness::FailChannel(Callback::FwDump, {.port = 0});
    EXPECT_EQ(GetAdapterFirmwareDumpAll(port, 0, "dump"), 1000);
    // The 1000 bytes are the second port's dump, saved although the first port failed. The equal
    // status of 1000 is a coincidence.
    EXPECT_EQ(FileContent("dump").size(), 1000U);

    // The buffer takes the size that the adapter gives.
    harness::ClearFaults();
    // Fetched before allocations are refused, because building the dump needs the same size
    // itself. Being static, it can be used in the lambda without a capture.
    static const size_t dumpSize = harness::FirmwareDump(0).size();
    {
        const harness::AllocationFailures refused([](size_t size) { return size == dumpSize; });
        EXPECT_EQ(GetAdapterPortFirmwareDumpRaw(port, "dump"), 1002);
    }
    EXPECT_EQ(console.lines().back(), "Out of memory");
    EXPECT_EQ(FileContent("dump").size(), 1000U);
}

// A port with no dump, or none of this kind, has nothing to save: whichever port comes last, it never takes the
// place of an earlier port that failed, and without a failure the last port speaks for the adapter.
TEST(FirmwareDumpAll, APortWithNothingToSaveHidesNoFailure) {
    const harness::Library library(
        "demo",
        {{"/adapters/0/ports/1/dump_size", "1000"},
         {"/adapters/0/ports/2", R"({"wwpn": "21:00:02:c0:4a:11:22:32", "port_id": "0x020200", "speed": 32})"}});
    const harness::ConsoleCapture console;
    harness::FailChannel(Callback::FwDump, {.port = 0});
    // Port 0 fails with 1000, port 1 saves its dump and port 2 has none. The 1004 of the last port
    // must not replace the 1000.
    EXPECT_EQ(GetAdapterFirmwareDumpAll(library.port(0), 0, "dump"), 1000);
    EXPECT_THAT(console.lines(),
                testing::ElementsAre("Retrieving adapter firmware dump, please wait...",
                                     "Unable to issue a FC dump command on adapter port 1 (instance 0 - CVE2872)!",
                                     "FC dump of adapter port 2 instance 1 - CVE2872 is saved to file dump",
                                     "Adapter port 3 has no FC dump (instance 2 - CVE2872)."));
    EXPECT_EQ(FileContent("dump").size(), 1000U);

    harness::ClearFaults();
    EXPECT_EQ(GetAdapterFirmwareDumpAll(library.port(0), 0, "dump"), 1004);
}

TEST_F(FirmwareDump, ADumpLeftInAFileIsMovedOnlyOnceSaved) {
    harness::PutFile("/tmp/fw.gz", "zipped");
    g_dumpAnswer = {SD_ERR_FW_DUMP_FILE, "/tmp/fw.gz"};
    // The target folder does not exist, so the save fails and the source file has to stay.
    EXPECT_EQ(GetAdapterPortFirmwareDumpRaw(port, "/no/such/folder/dump"), 1000);
    EXPECT_TRUE(harness::Exists(".gz")) << "the only copy went before it was saved";
    EXPECT_EQ(GetAdapterPortFirmwareDumpRaw(port, "dump"), 0);
    EXPECT_EQ(FileContent("dump"), "zipped");
    EXPECT_FALSE(harness::Exists(".gz"));

    // Success with a size of 0 means that there is no dump, so the result is 1004 and the saved
    // file keeps its content.
    g_dumpAnswer = {SD_OK, ""};
    EXPECT_EQ(GetAdapterPortFirmwareDumpRaw(port, "dump"), 1004);
    EXPECT_EQ(FileContent("dump"), "zipped");
}

}  // namespace
}  // namespace mgapi

SD_UINT32 SDGetFwDump(int device, SD_UINT16 port, SD_PVOID buffer, SD_PUINT32 size) {
    using mgapi::g_dumpAnswer;
    if (!g_dumpAnswer) {
        // RTLD_NEXT finds the next definition after this one; an ordinary lookup could return this
        // function and recurse. The static keeps the result, so the search runs once.
        static const auto driver = reinterpret_cast<decltype(&SDGetFwDump)>(dlsym(RTLD_NEXT, "SDGetFwDump"));
        return driver(device, port, buffer, size);
    }
    // The buffer receives the file's name in place of the dump. This must come before the size is
    // set to 0, because until then *size is the length of the buffer.
    support::SetFieldText(support::MutableByteView(static_cast<uint8_t*>(buffer), *size), g_dumpAnswer->file);
    if (g_dumpAnswer->status == SD_OK) *size = 0;
    return g_dumpAnswer->status;
}
