// port fec.
#include <gmock/gmock.h>

#include "tests/e2e/settings_commands.hpp"
#include "tests/harness/host.hpp"

namespace {

using namespace harness;

const PortNode kFec{"fec"};

TEST(Fec, CanBeChosenOnlyAt16GbpsOrWithoutLink) {
    const struct {
        Setting setting;
        const char* forced;
    } cases[] = {{{"/adapters/0/ports/0/speed", "16"}, nullptr},
                 {{"/adapters/0/ports/0/link", "down"}, nullptr},
                 {{"/adapters/0/ports/0/speed", "8"}, "false"},
                 {{"/adapters/0/ports/0/speed", "32"}, "true"}};
    // A null forced value means that the choice is free. Otherwise both wishes are refused and get
    // shows the fixed value: false at 8, true at 32.
    for (const auto& c : cases) {
        CreateHostWithChip(0x2261, {c.setting});
        for (const char* wanted : {"true", "false"}) {
            EXPECT_EQ(
                kFec("set", std::string("-f ") + wanted).message(),
                c.forced ? "Failed, Read-Only parameter for non 16Gbps or Unknown speed or mezz adapter" : "Success");
            EXPECT_EQ(kFec("get").item("FEC")["FEC_Status"], c.forced ? c.forced : wanted);
        }
    }
    // Speed 8 alone gave false above; with this subsystem id the answer is true.
    CreateHostWithChip(0x2261, {{"/adapters/0/subsystem_id", "0x02b8"}, {"/adapters/0/ports/0/speed", "8"}});
    EXPECT_EQ(kFec("get").item("FEC")["FEC_Status"], "true");
    CreateHostWithChip(0x2031);
    EXPECT_EQ(kFec("get").message(), "Failed, FEC read failed");
}

TEST(Fec, ResetShowsTheCountsFromBefore) {
    CreateHost();
    const PortNode fec{"fec", "FC_21-00-02-C0-4A-11-22-30"};
    EXPECT_EQ(fec("set", "-r now").message(), "Failed, Invalid parameter");
    // Clears the counters but answers with what they held, 12 and 1; the refused reset before it
    // left them alone, and the get after it reads 0.
    EXPECT_EQ(
        fec("set", "-r RESET").item("FEC").values(),
        (NamedValues{{"FEC_Status", "true"}, {"Correctable FEC errors", "12"}, {"Uncorrectable FEC errors", "1"}}));
    EXPECT_EQ(fec("get").item("FEC")["Correctable FEC errors"], "0");
}

TEST(Fec, ARefusedSetChangesNothing) {
    CreateHostWithChip(0x2261, {{"/adapters/0/ports/0/speed", "16"}});
    const std::string stored = kFec("get").item("FEC")["FEC_Status"];
    // The opposite of the stored value, so that a half-applied command would show.
    const std::string other = stored == "true" ? "false" : "true";
    const support::Bytes before = AdapterState();
    // The good option stands before or after the bad one, and in one row the reset is the good
    // one: the whole line must be checked before anything is written.
    for (const std::string& options :
         std::vector<std::string>{"-f " + other + " -r bogus", "-r bogus -f " + other, "-f maybe -r reset",
                                  "--fec-status " + other + " --reset now"}) {
        SCOPED_TRACE(options);
        const Structure refused = kFec("set", options);
        EXPECT_EQ(refused.message(), "Failed, Invalid parameter");
        EXPECT_EQ(refused["Reboot Required"], "false");
        // Compares the adapter's state as bytes, not just the FEC setting.
        EXPECT_EQ(AdapterState(), before);
    }
    EXPECT_EQ(kFec("get").item("FEC")["FEC_Status"], stored);
}

}  // namespace
