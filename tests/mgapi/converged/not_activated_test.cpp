// Writes that the adapter takes without activating them: the driver's "flashed but not activated".
#include <cvsdm/sd_api.h>
#include <cvsdm/sd_status.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "mgapi/common/src/cna/dcbx_update.hpp"
#include "mgapi/common/src/cna/iscsi_updates.hpp"
#include "mgapi/common/src/fwconfig/update_type.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/mgapi/devices.hpp"
#include "tests/mgapi/fwconfig/areas.hpp"

namespace {

bool g_notActivated = false;

}  // namespace

// The simulated driver activates every region it writes; here a written region may stay inactive.
extern "C" SD_UINT32 SDUpdateOptionRomEx2(int Device, SD_UINT16 DisableReset, const void* pBuffer, SD_UINT32 BufferSize,
                                          SD_UINT32 Region) {
    using Write = SD_UINT32 (*)(int, SD_UINT16, const void*, SD_UINT32, SD_UINT32);
    static const auto written = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "SDUpdateOptionRomEx2"));
    const SD_UINT32 status = written(Device, DisableReset, pBuffer, BufferSize, Region);
    return status == SD_OK && g_notActivated ? SD_ERR_NOT_ACTIVATED : status;
}

namespace mgapi {
namespace {

using namespace harness;
using support::Bytes;

class NotActivated : public testing::Test {
protected:
    void SetUp() override { g_notActivated = true; }
    void TearDown() override { g_notActivated = false; }
};

std::string ParametersFile() { return DataFile(Bytes(FlashRegion(0, 0x65).size, 0), "/tmp/parameters.dat"); }

TEST_F(NotActivated, AK4KParametersUpdateAsksForARebootATundraOneDoesNot) {
    struct Case {
        uint16_t chip;
        int (*update)(SDMDevice*, const char*);
        int result;
    };
    for (const Case& c : {Case{0x8021, UpdateAdapterIscsiParametersFromDatFile, kRebootRequired},
                          Case{0x8031, UpdateTundraAdapterIscsiParametersFromDatFile, kSuccess}}) {
        const Library library(c.chip);
        const std::string file = ParametersFile();
        ConsoleCapture console;
        EXPECT_EQ(c.update(library.port(0), file.c_str()), c.result) << c.chip;
        EXPECT_EQ(console.lines().back(), "Successful, please reboot for the change to take effect.");
    }
}

TEST_F(NotActivated, CountsAsWrittenForTheDcbxRegionsAndTheErase) {
    const Library library(0x8021);
    Bytes file(2048);
    for (const uint16_t region : {0x76, 0x85}) {
        const Bytes image = ReadRegion(0, region);
        std::copy_n(image.begin(), 1024, file.begin() + (region == 0x76 ? 0 : 1024));
    }
    const std::string path = DataFile(file, "/tmp/dcbx.dat");
    ConsoleCapture console;
    EXPECT_EQ(XMFGUpdateDCBXParametersFromFileToK4KHBAPort(library.port(0), path.c_str(), 2), kRebootRequired);
    EXPECT_EQ(console.lines().back(), "Success");
    EXPECT_EQ(XMFGUpdateDCBXParametersFromFileToAllK4KHBAs(path.c_str(), 2, 0xFFFF), kRebootRequired)
        << "no port failed";
    EXPECT_EQ(XMFGEraseiSCSIDriverRegionK4KHBAPort(library.port(0), kUpdateTypeK4K), kRebootRequired);
    EXPECT_EQ(console.lines().back(), "Success");
}

}  // namespace
}  // namespace mgapi
