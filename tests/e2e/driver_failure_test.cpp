// Each driver call of a command that changes an adapter fails in turn, once: the command says "Success" only when the
// change is there, and once the faults are gone the same command makes it. adapter_update_test.cpp kills updates.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/e2e/settings_commands.hpp"
#include "tests/e2e/update_image.hpp"
#include "tests/harness/host.hpp"

namespace {

using namespace harness;
using support::Bytes;

constexpr size_t kLoginRetryCountOffset = 36;
constexpr const char* kSavedNvram = "/tmp/saved.dat";
const std::string kDemoPort = "FC_21-00-02-C0-4A-11-22-30";

// Under the sanitizers a process takes a second to start, so that build fails only every kStride-th call of each
// callback. An update makes hardly more calls than a setting (260 against 226 for hbaparams), so it shares the stride.
#ifdef __SANITIZE_ADDRESS__
constexpr uint32_t kStride = 16;
#else
constexpr uint32_t kStride = 1;
#endif

/// What a command changes, as bytes.
using State = std::vector<Bytes>;

State FirstNvram() { return {ReadNvram(0)}; }
State WholeFlash() { return {ReadWholeFlash(0)}; }
State TargetSpeeds() {
    State speeds;
    for (const uint16_t code : TargetSpeedCodes(0)) {
        const support::ByteView bytes = support::BytesOf(code);
        speeds.emplace_back(bytes.begin(), bytes.end());
    }
    return speeds;
}

struct Change {
    const char* name;
    /// Makes a factory-new host ready for the change, and gives the command's words.
    std::function<Words()> prepare;
    std::function<State()> state;
};

/// A port setting of the "single" host, staged first by setFile when `staged` is set.
Change PortSetting(const char* name, const char* node, const char* staged, const char* verb = "set",
                   const char* words = "", uint16_t chip = 0, State (*state)() = FirstNvram) {
    return {name,
            [=] {
                if (chip != 0) {
                    CreateHostWithChip(chip, {{"/adapters/0/ports/0/speed", "16"}});
                } else {
                    CreateHost("single");
                    PatchNvram(0, kLoginRetryCountOffset, Bytes{99});  // something for restoreDefaults to undo
                }
                const PortNode port{node};
                if (staged) port("setFile", staged);
                return port.words(verb, words);
            },
            state};
}

Words UpdateNvram() {
    CreateHost("single");
    if (!Exists(kSavedNvram)) PortNode{"hbaparams"}("save", kSavedNvram);
    PatchNvram(0, kLoginRetryCountOffset, Bytes{99});
    return {"-t", "port", "updatenvram", kFirstPort, kSavedNvram};
}

Words Personality() {
    CreateHostWithChip(kTundra);
    return {"-t", "adapter", "-s", "personality", "set", FirstAdapter(), "CNA"};
}

Words Tsdma() {
    CreateHost("demo");
    return {"-t", "target", "-v", "tsdma", "set", kDemoPort + "_Target_50-02-C0-5B-00-00-10-01", "8_Gbps"};
}

/// An update of the adapter, read as the set of regions that it would start from.
template <uint16_t kChip>
Change Update(const char* name) {
    return {name,
            [] {
                CreateHostWithChip(kChip);
                if (!Exists(kImage)) PutNewerImage();
                return UpdateWords(FirstAdapter());
            },
            [] { return ActiveSet(kChip); }};
}

const Change kChanges[] = {
    PortSetting("hbaparams", "hbaparams", "-u 12"),
    PortSetting("bootconfig", "bootconfig", "-d true"),
    PortSetting("scmrprofile", "scmrprofile", "-c NVRAM -m Moderate"),
    PortSetting("dportdiag", "dportdiag", nullptr, "set", "true"),
    PortSetting("restoreDefaults", "hbaparams", nullptr, "restoreDefaults"),
    PortSetting("bbcr", "bbcr", "-b true -c 9", "set", "", kAnvil, WholeFlash),
    PortSetting("fec", "fec", nullptr, "set", "-f true", kAnvil, WholeFlash),
    {"updatenvram", UpdateNvram, FirstNvram},
    {"personality", Personality, WholeFlash},
    {"tsdma", Tsdma, TargetSpeeds},
    Update<kVesper>("update"),
    Update<kTundra>("updateTundra"),  // a converged adapter, region by region from a table
    Update<k8Gb>("update8Gb"),        // a family that writes region by region
};

enum class Mishap { Failure, Busy, Corruption };
constexpr const char* kMishapNames[] = {"failure", "busy", "corrupted write"};

/// A driver answer can fail or be busy; a flash write can also be stored corrupted.
std::vector<Mishap> MishapsOf(Callback callback) {
    if (callback == Callback::WriteFlash) return {Mishap::Failure, Mishap::Busy, Mishap::Corruption};
    return {Mishap::Failure, Mishap::Busy};
}

/// Strikes the `call`th call of the callback, once.
void Strike(Mishap mishap, Callback callback, uint32_t call) {
    const When once{.call = call, .times = 1};
    if (mishap == Mishap::Failure) FailChannel(callback, once);
    if (mishap == Mishap::Busy) AnswerBusy(callback, once);
    if (mishap == Mishap::Corruption) CorruptFlashWrite(once);
}

std::array<uint64_t, cvsdm::kCallbacks.size()> CallCounts() {
    std::array<uint64_t, cvsdm::kCallbacks.size()> counts{};
    std::ranges::transform(cvsdm::kCallbacks, counts.begin(), CallCount, &cvsdm::CallbackInfo::callback);
    return counts;
}

class DriverFailure : public testing::TestWithParam<Change> {
protected:
    std::string change() { return PluginResult(words_).message(); }

    void prepare() {
        words_ = GetParam().prepare();
        ResetCallCounts();
    }

private:
    Words words_;
};

TEST_P(DriverFailure, SuccessMeansThatTheChangeIsThereAndTheNextTryWorks) {
    const Change& row = GetParam();
    prepare();
    const State before = row.state();
    ASSERT_EQ(change(), "Success");
    const auto counts = CallCounts();
    const State wanted = row.state();
    ASSERT_NE(wanted, before);

    for (size_t index = 0; index < counts.size(); ++index) {
        const Callback callback = cvsdm::kCallbacks[index].callback;
        for (uint32_t call = kStride; call <= counts[index]; call += kStride) {
            for (const Mishap mishap : MishapsOf(callback)) {
                SCOPED_TRACE(testing::Message() << cvsdm::kCallbacks[index].name << " call " << call << ", "
                                                << kMishapNames[static_cast<size_t>(mishap)]);
                prepare();
                Strike(mishap, callback, call);
                if (change() != "Success") {
                    ClearFaults();
                    EXPECT_EQ(change(), "Success");
                }
                EXPECT_TRUE(row.state() == wanted);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Adapter, DriverFailure, testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
