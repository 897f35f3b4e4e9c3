/*
 * Follows an RDP answer from the switch, or from a saved file, through the parser to the console
 * and the library log. The raw bytes are given as big-endian words: a header, then descriptors
 * with a tag, a length and a payload. Short, empty, absent and unallocatable inputs are covered as
 * well.
 */
#include "mgapi/common/src/diag/rdp.hpp"

#include "support/file.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/mgapi/diag/fixture.hpp"

namespace mgapi {
namespace {

using RdpDisplay = Diagnostics;

TEST_F(RdpDisplay, ShowsTheSwitchsAnswer) {
    EXPECT_EQ(SendRDPFromAdapterToSwitch(port()), 0);
    EXPECT_THAT(console.text(), HasSubstr("Descriptor Tag: Port Speed\nDescriptor Length: 4 Bytes\n"));
    harness::AnswerStatus(Callback::MsiocbPassthru, kDriverError);
    EXPECT_EQ(SendRDPFromAdapterToSwitch(port()), 104);
    EXPECT_EQ(console.lines().back(), "Unable to send RDP request from HBA 0 (CVE2872)");
    EXPECT_EQ(SendRDPFromAdapterToSwitch(nullptr), -1);
}

TEST_F(RdpDisplay, ASavedAnswerIsShownAsFarAsItReaches) {
    // The descriptor announces 60 bytes but 9 follow. The display shows the first 8 as the vendor
    // name and leaves the part number empty.
    const Bytes response{0, 0, 1, 0, 0, 1, 0, 8, 0, 0, 0, 60, 'C', 'I', 'S', 'C', 'O', '-', 'X', 'Y', 'Z'};
    EXPECT_TRUE(ParseRDPDataBuffer(response));

    console.clear();
    support::WriteFile("saved", response);
    EXPECT_EQ(DisplayRDPInfoFromFile("saved"), 0);
    EXPECT_THAT(console.text(), HasSubstr("\nVendor Name: CISCO-XY\nPart Number: \n"));
    // An empty file gives 115, the same status as a lack of memory, while a file that cannot be
    // found gives -1.
    support::WriteFile("saved", {});
    EXPECT_EQ(DisplayRDPInfoFromFile("saved"), 115);
    EXPECT_EQ(DisplayRDPInfoFromFile("absent"), -1);

    harness::StartLibraryLog();
    support::WriteFile("saved", Bytes(1000));
    {
        const harness::AllocationFailures refused([](size_t size) { return size == 1000; });
        EXPECT_EQ(DisplayRDPInfoFromFile("saved"), 115) << "no room for the file's copy";
    }
    EXPECT_THAT(harness::LibraryLog(), HasSubstr("DisplayRDPInfoFromFile: Out of Memory."));
}

TEST_F(RdpDisplay, AnOpticalElementLogsItsFlagsAndShowsItsThresholds) {
    harness::StartLibraryLog();
    // Temperature thresholds: high alarm 80, low alarm -10, high warning 75, low warning -5 degrees.
    const Bytes response{0, 0, 0, 24, 0, 1, 0, 7, 0, 0, 0, 12, 0x50, 0x00, 0xF6, 0, 0x4B, 0, 0xFB, 0, 0x10, 0, 0, 0};
    EXPECT_FALSE(ParseRDPDataBuffer(response));
    EXPECT_THAT(harness::LibraryLog(), HasSubstr("Optical Element Function Flags: 0x10000000"));
    EXPECT_THAT(console.lines(),
                testing::IsSupersetOf({"Temperature High Alarm: 80.00", "Temperature Low Alarm: -10.00",
                                       "Temperature High Warning: 75.00"}));
}

}  // namespace
}  // namespace mgapi
