#include <gmock/gmock.h>

#include "tests/e2e/settings_commands.hpp"
#include "tests/harness/host.hpp"

namespace {

using namespace harness;

TEST(HbaParams, RestoreDefaultsUndoesASet) {
    const PortNode params{"hbaparams"};
    for (const uint16_t chip : {0x2532, 0x2031, 0x2261, 0x2281}) {
        SCOPED_TRACE(chip);
        CreateHostWithChip(chip);
        const NamedValues factory = params("get").item("HBAParameters").values();
        params("setFile", "-z 512 -u 99");
        ASSERT_EQ(params("set").message(), "Success");
        EXPECT_EQ(params("restoreDefaults").values(),
                  (NamedValues{{"Message", "Success"}, {"Reboot Required", "true"}}));
        EXPECT_EQ(params("get").item("HBAParameters").values(), factory);
    }
    FailChannel(Callback::WriteFlash);
    EXPECT_EQ(params("restoreDefaults").values(),
              (NamedValues{{"Reboot Required", "false"}, {"Message", "Failed, NVRAM read failed"}}));
}

}  // namespace
