// Each driver call of a command that changes a port's NVRAM fails in turn. adapter_update_test.cpp interrupts updates.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/e2e/settings_commands.hpp"
#include "tests/harness/host.hpp"

namespace {

using namespace harness;

constexpr size_t kLoginRetryCountOffset = 36;

// Under the sanitizers a process takes a second to start, so that build fails only a sample of the calls.
#ifdef __SANITIZE_ADDRESS__
constexpr uint32_t kStride = 16;
#else
constexpr uint32_t kStride = 1;
#endif

struct Change {
    const char* node;
    const char* staged;  ///< the options of setFile, or null for a command of one step
    const char* verb = "set";
    const char* words = "";
};

class DriverFailure : public testing::TestWithParam<Change> {
protected:
    void prepare() {
        CreateHost("single");
        PatchNvram(0, kLoginRetryCountOffset, support::Bytes{99});  // something for restoreDefaults to undo
        if (GetParam().staged) node_("setFile", GetParam().staged);
        ResetCallCounts();
    }

    std::string change() { return node_(GetParam().verb, GetParam().words).message(); }

private:
    PortNode node_{GetParam().node};
};

std::array<uint64_t, cvsdm::kCallbacks.size()> CallCounts() {
    std::array<uint64_t, cvsdm::kCallbacks.size()> counts{};
    std::ranges::transform(cvsdm::kCallbacks, counts.begin(), CallCount, &cvsdm::CallbackInfo::callback);
    return counts;
}

TEST_P(DriverFailure, SuccessMeansThatTheChangeIsThereAndTheNextTryWorks) {
    prepare();
    const support::Bytes before = ReadNvram(0);
    ASSERT_EQ(change(), "Success");
    const auto counts = CallCounts();
    const support::Bytes wanted = ReadNvram(0);
    ASSERT_NE(wanted, before);

    for (size_t index = 0; index < counts.size(); ++index) {
        for (uint32_t call = kStride; call <= counts[index]; call += kStride) {
            SCOPED_TRACE(std::string(cvsdm::kCallbacks[index].name) + " call " + std::to_string(call));
            prepare();
            FailChannel(cvsdm::kCallbacks[index].callback, {.call = call, .times = 1});
            if (change() != "Success") {
                ClearFaults();
                EXPECT_EQ(change(), "Success");
            }
            EXPECT_EQ(ReadNvram(0), wanted);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Nvram, DriverFailure,
                         testing::Values(Change{"hbaparams", "-u 12"}, Change{"bootconfig", "-d true"},
                                         Change{"scmrprofile", "-c NVRAM -m Moderate"},
                                         Change{"dportdiag", nullptr, "set", "true"},
                                         Change{"hbaparams", nullptr, "restoreDefaults"}),
                         [](const auto& info) { return std::string(info.param.node) + "_" + info.param.verb; });

}  // namespace
