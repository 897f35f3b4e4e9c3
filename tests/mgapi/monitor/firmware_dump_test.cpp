#include "mgapi/common/src/monitor/firmware_dump.hpp"

#include "tests/mgapi/monitor/fixture.hpp"

namespace mgapi {
namespace {

using FirmwareDump = MonitorTest;

TEST_F(FirmwareDump, IsAppendedByteForByte) {
    const support::Bytes dump = harness::FirmwareDump(0);
    harness::PutFile("/tmp/dump", "earlier");
    EXPECT_EQ(GetAdapterPortFirmwareDumpRaw(port, "dump"), 0);
    EXPECT_TRUE(FileContent("dump") == "earlier" + std::string(dump.begin(), dump.end()));
    EXPECT_EQ(console.lines().back(), "Risc FC dump of adapter port 1 instance 0 - CVE2872 has been saved as dump");
}

TEST_F(FirmwareDump, NothingSavedIsNeverASuccess) {
    EXPECT_EQ(GetAdapterPortFirmwareDumpRaw(port, "/no/such/file"), 1000);
    EXPECT_EQ(GetAdapterPortFirmwareDumpRaw(port, "/dev/full"), 1000);
    EXPECT_EQ(GetAdapterPortFirmwareDumpRaw(library.port(1), "dump"), 1004);
    EXPECT_EQ(console.lines().back(), "No Risc FW dump available with adaptert port 2 (instance 1 - CVE2872).");
    EXPECT_FALSE(harness::Exists("dump"));
    EXPECT_EQ(ForceAdapterFirmwareDump(port), 1005);
    EXPECT_EQ(GetAdapterMpiFwDumpAll(port, "dump"), 369);

    harness::ChangeHost({{"/adapters/0/ports/1/dump_size", "1000"}});
    harness::FailChannel(Callback::FwDump, {.port = 0});
    EXPECT_EQ(GetAdapterFirmwareDumpAll(port, 0, "dump"), 1000);
    EXPECT_EQ(FileContent("dump").size(), 1000U);
}

}  // namespace
}  // namespace mgapi
