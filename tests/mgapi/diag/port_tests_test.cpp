/*
 * Checks the tests that act on the adapter's own port: the D_Port test, in its plain, checked and
 * older console forms, and the beacon. D_Port runs need a mode bit in the port's NVRAM, which is
 * patched and then taken up by a refresh of the library. Refusals are proven by call counts as
 * well as by status, since a refused test must not reach the driver.
 */
#include "mgapi/common/src/diag/beacon.hpp"
#include "mgapi/common/src/diag/dport.hpp"
#include "mgapi/common/src/diag/workers.hpp"
#include "tests/mgapi/diag/fixture.hpp"

namespace mgapi {
namespace {

// Sets bit 0x80 of one option byte and keeps its other bits by reading the byte first. The refresh
// has to follow the patch, so that the library works with the changed settings.
void EnableDPortMode(harness::Library& library, size_t port) {
    constexpr size_t kOptions = 0x2C;
    harness::PatchNvram(port, kOptions, Bytes{static_cast<uint8_t>(harness::ReadNvram(port)[kOptions] | 0x80)});
    library.refresh();
}

class DPort : public Diagnostics {
protected:
    // The base class is built first, so its library already exists when the mode is switched on
    // here.
    DPort() { EnableDPortMode(library, 0); }

    MGAPI_DiagnosticsDPortResult result{};
};

TEST_F(DPort, WaitsForTheSwitchAndCopiesItsResponse) {
    harness::AnswerBusy(Callback::DportDiag, 2);
    MGAPI_DiagnosticDPortTest(api(), &result);
    EXPECT_EQ(std::tuple(result.HBAOveralTestResult, result.HBALinkTrafficTestType, result.Mbx1, g_iDiagResult),
              std::tuple(1, 3, 0x41, 0));
    // The distance is kept as big-endian bytes, so 0, 0, 0, 12 stands for 12.
    EXPECT_THAT(support::BytesOf(result.SwLinkDistance).chars(), ElementsAre(0, 0, 0, 12));
    EXPECT_THAT(result.StopTime, testing::EndsWith("\n"));

    harness::AnswerStatus(Callback::DportDiag, kDriverError);
    EXPECT_EQ(MGAPI_DiagnosticDPortTest(api(), &result).HBAOveralTestResult, 71);
    EXPECT_EQ(g_iDiagResult, 71);
}

TEST_F(DPort, AFailedTestIsNotHiddenByItsPassedSteps) {
    using Record = cvsdm::cv_dport_diag_cb;
    // Two little-endian 16-bit values, 2 and 5. The second is the one the details line prints as
    // 0x5.
    harness::PatchAnswer(Callback::DportDiag, offsetof(Record, data.Mbx1), Bytes{2, 0, 5, 0});
    harness::PatchAnswer(Callback::DportDiag, offsetof(Record, data.buf) + 45, Bytes{3});
    EXPECT_EQ(CreateDPortDiagnosticThreadTest(port()), 78);
    EXPECT_THAT(console.text(), HasSubstr("\nDetails: Dynamic mode not supported by attached switch (0x5)"));
}

TEST_F(DPort, TheCheckedFormRunsOnlyOnAPortThatBootsFromNoTarget) {
    EXPECT_EQ(MGAPI_DiagnosticDPortTestEX(api(), &result), 0U);
    EXPECT_EQ(std::tuple(result.HBAOveralTestResult, CallCount(Callback::DportDiag) > 0), std::tuple(1, true));

    constexpr size_t kBootTargetName = 0x114;
    // One byte of the name that is not zero is enough for the port to count as booting from a
    // target.
    harness::PatchNvram(0, kBootTargetName, Bytes{0x50});
    library.refresh();
    harness::ResetCallCounts();
    // Preset to the passing value, so the 0 below shows that a refusal clears the result.
    result.HBAOveralTestResult = 1;
    EXPECT_EQ(MGAPI_DiagnosticDPortTestEX(api(), &result), 132U);
    EXPECT_EQ(std::tuple(result.HBAOveralTestResult, CallCount(Callback::DportDiag)), std::tuple(0, 0U));
}

TEST(DPortRefusals, NothingDisruptiveIsSent) {
    harness::Library library("mixed", {{"/adapters/2/ports/1/speed", "8"}});
    for (const size_t port : {0, 2, 6}) EnableDPortMode(library, port);
    MGAPI_DiagnosticsDPortResult result{};
    const auto run = [&](size_t port) { return MGAPI_DiagnosticDPortTestEX(library.apiPort(port), &result); };
    // Each row gives a port's status from the checked call and from the older one, whose numbers
    // differ. Port 6 is refused although its mode was enabled above.
    for (const auto& [port, status, olderStatus] :
         {std::tuple{1, 29U, 286}, {3, 38U, 7}, {13, 38U, 49}, {5, 129U, 70}, {6, 131U, 75}}) {
        EXPECT_EQ(run(port), status) << port;
        EXPECT_EQ(RunDPortDiagnosticTest(library.port(port)), olderStatus) << port;
    }
    EXPECT_EQ(run(2), 130U);

    harness::AnswerStatus(Callback::ReadFlash, kDriverError);
    EXPECT_EQ(run(0), 6U);
    // The count was not reset since the start of the test, so it covers the refusals of both
    // forms.
    EXPECT_EQ(CallCount(Callback::DportDiag), 0U);
}

using Beacon = Diagnostics;

TEST_F(Beacon, IsSwitchedOnlyWhenItsStateDiffers) {
    uint32_t state = 0;
    // The cases build on each other. Switching on takes two calls, one to read the state and one
    // to set it. Asking for on again stops after the read, and so does a mode that is neither on
    // nor off, which leaves the beacon on.
    for (const auto& [mode, calls] : {std::pair{SD_BEACON_ON, 2U}, {SD_BEACON_ON, 1U}, {0x1ED0000U, 1U}}) {
        harness::ResetCallCounts();
        EXPECT_EQ(UpdateAdapterBeacon(port(), mode), 0);
        EXPECT_EQ(CallCount(Callback::Beacon), calls);
        EXPECT_EQ(GetAdapterBeaconStatus(port(), state), 0);
        EXPECT_EQ(state, SD_BEACON_ON);
    }
    // The first update still reads the state and fails at the set, giving 242. The fault stays, so
    // the next one already fails at the read, giving 243.
    harness::AnswerStatus(Callback::Beacon, kDriverError, {.call = 2});
    EXPECT_EQ(UpdateAdapterBeacon(port(), SD_BEACON_OFF), 242);
    EXPECT_EQ(UpdateAdapterBeacon(port(), SD_BEACON_OFF), 243);

    SDMDevice converged = harness::DeviceWithIds(0x8021);
    EXPECT_EQ(GetAdapterBeaconStatus(&converged, state), 0);
    // The call returns 0 for this chip too, so a caller has to look at the state to learn that
    // there is no beacon support.
    EXPECT_EQ(state, SD_ERR_NOT_SUPPORTED);
}

TEST_F(Beacon, TheOlderCommandTogglesEachTime) {
    // The older command goes by this flag in the device, so it is set to a known start before the
    // first toggle.
    port()->BeaconControlFlags = SD_BEACON_OFF;
    SetAdapterBeacon(port());
    DisplayBeaconStatusOfSingleHBA(port());
    SetAdapterBeacon(port());
    EXPECT_THAT(console.lines(), ElementsAre("Beacon ON (HBA instance 0 WWPN 21-00-02-C0-4A-11-22-30)",
                                             "HBA instance 0 (WWPN 21-00-02-C0-4A-11-22-30): Beacon is ON.",
                                             "Beacon OFF (HBA instance 0 WWPN 21-00-02-C0-4A-11-22-30)"));
}

}  // namespace
}  // namespace mgapi
