#include "mgapi/common/src/diag/rdp.hpp"

#include "support/file.hpp"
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
    const Bytes response{0, 0, 1, 0, 0, 1, 0, 8, 0, 0, 0, 60, 'C', 'I', 'S', 'C', 'O', '-', 'X', 'Y', 'Z'};
    EXPECT_TRUE(ParseRDPDataBuffer(response));

    console.clear();
    support::WriteFile("saved", response);
    EXPECT_EQ(DisplayRDPInfoFromFile("saved"), 0);
    EXPECT_THAT(console.text(), HasSubstr("\nVendor Name: CISCO-XY\nPart Number: \n"));
    support::WriteFile("saved", {});
    EXPECT_EQ(DisplayRDPInfoFromFile("saved"), 115);
    EXPECT_EQ(DisplayRDPInfoFromFile("absent"), -1);
}

}  // namespace
}  // namespace mgapi
