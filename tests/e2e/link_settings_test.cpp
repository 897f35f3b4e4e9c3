// port bbcr and adapter personality, whose settings live in the flash's configuration areas.
#include <gmock/gmock.h>

#include "tests/e2e/settings_commands.hpp"
#include "tests/harness/host.hpp"
#include "tests/harness/system.hpp"

namespace {

using namespace harness;
using testing::StartsWith;

const PortNode kBbcr{"bbcr"};
const std::string kInvalid = "Failed, Invalid parameter";

TEST(Bbcr, WhatSetAppliesTheNextGetShows) {
    const std::string file = "/tmp/BBCR_" + kFirstPort;
    for (const uint16_t chip : {0x2261, 0x2281}) {
        CreateHostWithChip(chip);
        EXPECT_EQ(kBbcr("set").message(), "Failed, Unknown");
        kBbcr("setFile", "-b TRUE");
        kBbcr("setFile", "--bbcr-configured 15");
        for (const char* options : {"-b yes", "-b false -c 16", "-c -1", "-c abc"}) {
            EXPECT_EQ(kBbcr("setFile", options).message(), kInvalid) << options;
        }
        EXPECT_EQ(FileContent(file), "BBCR_Count=15\nBBCR_Status=1\n");
        EXPECT_EQ(kBbcr("set")["Reboot Required"], "true");
        EXPECT_FALSE(Exists(file));
        EXPECT_THAT(PluginText(kBbcr.words("getcli")),
                    testing::HasSubstr("Data: BBCR Status: true\n      BBCR Configured: 15\n      BBCR State: O"));

        // A staged value out of range is refused, and the other one with it.
        PutFile(file, "BBCR_Count=20\nBBCR_Status=0\n");
        EXPECT_EQ(kBbcr("set").message(), kInvalid);
        EXPECT_EQ(kBbcr("setFile", "-b false").message(), kInvalid);
        EXPECT_EQ(FileContent(file), "BBCR_Count=20\nBBCR_Status=0\n");
        EXPECT_THAT(kBbcr("get").item("BBCR")["Data"], StartsWith("BBCR Status: true\n      BBCR Configured: 15\n"));
        EXPECT_EQ(kBbcr("setFile", "-c 14").message(), "Success");
        kBbcr("set");
        EXPECT_THAT(kBbcr("get").item("BBCR")["Data"], StartsWith("BBCR Status: false\n      BBCR Configured: 14\n"));
    }
    CreateHostWithChip(0x2031);
    EXPECT_EQ(kBbcr("get").message(), "Failed, feature not supported");
}

// Whoever edited the file may have written a key in other letters: setFile rewrites that line, so that what it shows
// and what set applies are the value just chosen.
TEST(Bbcr, SetFileReplacesAKeyWrittenInOtherLetters) {
    const std::string file = "/tmp/BBCR_" + kFirstPort;
    CreateHostWithChip(0x2261);
    PutFile(file, "bbcr_status=0\nBBCR_Count=3\n#BBCR_Status=0\n BBCR_STATUS = 0\n");
    const Structure staged = kBbcr("setFile", "-b true");
    EXPECT_EQ(staged.message(), "Success");
    EXPECT_THAT(staged.item("BBCR")["Data"], StartsWith("BBCR Status: true\n      BBCR Configured: 3\n"));
    EXPECT_EQ(FileContent(file), "BBCR_Status=1\nBBCR_Count=3\n#BBCR_Status=0\nBBCR_Status=1\n");
    EXPECT_EQ(kBbcr("set").message(), "Success");
    EXPECT_THAT(kBbcr("get").item("BBCR")["Data"], StartsWith("BBCR Status: true\n      BBCR Configured: 3\n"));
}

Structure Personality(const Words& verbAndChoice) {
    Words words{"-t", "adapter", "-s", "personality", verbAndChoice[0], FirstAdapter()};
    words.insert(words.end(), verbAndChoice.begin() + 1, verbAndChoice.end());
    return PluginResult(words);
}

TEST(Personality, OnlyATundraAdapterChanges) {
    for (const auto& [chip, fixed] : {std::pair{0x8021, "CNA"}, {0x2532, "FC"}}) {
        CreateHostWithChip(static_cast<uint16_t>(chip));
        EXPECT_EQ(Personality({"get"}).values(), (NamedValues{{"Message", "Success"}, {"Personality", fixed}}));
        EXPECT_EQ(Personality({"set", "FC"}).values(),
                  (NamedValues{{"Reboot Required", "false"},
                               {"Message", "Failed, Not supported for this adapter"},
                               {"Personality", "Unknown"}}));
    }
    CreateHostWithChip(0x2031);
    EXPECT_EQ(Personality({"set", "cna"}).values(),
              (NamedValues{{"Reboot Required", "true"}, {"Message", "Success"}, {"Personality", "CNA"}}));
    ResetCallCounts();
    EXPECT_EQ(Personality({"set", "ethernet"}).message(), kInvalid);
    EXPECT_EQ(Personality({"set"}).message(), kInvalid);
    EXPECT_EQ(Personality({"set", "CNA"}).message(), "Success");
    EXPECT_EQ(CallCount(Callback::WriteFlash), 0U);
    EXPECT_EQ(Personality({"get"})["Personality"], "CNA");

    const std::string adapter = FirstAdapter();
    EXPECT_EQ(PluginText({"-t", "adapter", "-s", "personality", "setcli", adapter, "FC"}),
              TextDocument("AdapterPersonality:\nReboot Required: true\nMessage: Success\nPersonality: FC\n"));
    // The two feature bits are the top ones of this byte.
    WriteRegion(0, 0x82, support::Bytes{static_cast<uint8_t>(ReadRegion(0, 0x82)[14] ^ 0xC0)}, 14);
    EXPECT_EQ(Personality({"set", "CNA"}).message(), "Failed, Personality change not allowed for user");
}

}  // namespace
