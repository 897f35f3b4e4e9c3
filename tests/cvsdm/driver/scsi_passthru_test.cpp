// The pass-through under the SCSI handlers of the vendor library, which no handler reaches with a long CDB.
#include "cvsdm/snia/scsi.hpp"
#include "tests/cvsdm/driver/scripted_driver.hpp"

namespace cvsdm {
namespace {

using ScsiPassThru = ScriptedDriver;

TEST_F(ScsiPassThru, RefusesACdbLongerThanTheDriverTakesBeforeTouchingTheSense) {
    cv_priv_db& port = load();
    for (const size_t length : {16, 17}) {
        SCOPED_TRACE(length);
        forgetCalls();
        const Bytes cdb(length, 0x12);
        Bytes response(8), sense(4, 0xEE);
        const HBA_STATUS status = cvhba_SendScsiPassThru(port, {}, {.cdb = cdb, .response = response, .sense = sense});
        const bool taken = length <= 16;
        EXPECT_EQ(status, taken ? HBA_STATUS_OK : HBA_STATUS_ERROR);
        EXPECT_EQ(callsOf(Callback::ScsiPassthru).size(), taken ? 1U : 0U);
        EXPECT_EQ(sense, Bytes(4, taken ? 0 : 0xEE));
    }
}

}  // namespace
}  // namespace cvsdm
