// port scmrprofile.
#include <gmock/gmock.h>

#include <filesystem>

#include "tests/e2e/settings_commands.hpp"
#include "tests/harness/host.hpp"
#include "tests/harness/system.hpp"

namespace {

using namespace harness;

const PortNode kProfile{"scmrprofile"};
const std::string kFile = "/tmp/SCMRProfile_" + kFirstPort;

std::string Shown() { return kProfile("get").item("SCMR Profile")["Data"]; }

TEST(ScmrProfile, WhatSetAppliesTheNextGetShows) {
    CreateHost("single");
    kProfile("setFile", "-c nvram --scmr-profile-mode AGGRESSIVE");
    EXPECT_EQ(kProfile("setFile", "-c Driver -m fast").message(), "Failed, Invalid parameter");
    EXPECT_EQ(FileContent(kFile), "SCMR_Profile_Control=1\nSCMR_Profile_Mode=3\nSCMR_Status=0\n");
    EXPECT_THAT(kProfile("set").names(), testing::ElementsAre("Message", "SCMR Profile"));
    EXPECT_THAT(Shown(), testing::EndsWith("\n      Port Name: 21-00-02-C0-4A-55-66-70\n"
                                           "      Port Id: 0x010100\n"
                                           "      Congestion Management Status: true\n"
                                           "      Congestion Profile Control: NVRAM\n"
                                           "      Port State: Online\n"
                                           "      Congestion Profile Mode: Aggressive\n"));
    EXPECT_EQ(kProfile("set").message(), "Failed, Unknown");

    // What the file lacks stays as the adapter has it; what it holds out of range is refused.
    const std::string before = Shown();
    for (const char* staged :
         {"SCMR_Profile_Mode=7\n", "SCMR_Profile_Control=1\nSCMR_Profile_Mode=7\nSCMR_Status=1\n"}) {
        PutFile(kFile, staged);
        EXPECT_EQ(kProfile("set").message(), "Failed, Invalid parameter") << staged;
        EXPECT_EQ(Shown(), before);
        EXPECT_EQ(FileContent(kFile), staged);
    }
    PutFile(kFile, "SCMR_Profile_Mode=1\n");
    EXPECT_EQ(kProfile("set").message(), "Success");
    EXPECT_THAT(Shown(), testing::EndsWith("Congestion Profile Mode: Conservative\n"));
}

TEST(ScmrProfile, Refusals) {
    // What another user may have put under either name is neither read nor written.
    const std::string kStaged = "SCMR_Profile_Mode=4\n";
    for (const std::string& name : {kFile + ".lock", kFile}) {
        CreateHost("single");
        std::filesystem::create_symlink(PutFile("/tmp/planted", kStaged), name);
        const std::string before = Shown();
        for (const char* verb : {"setFile", "set"}) {
            EXPECT_EQ(kProfile(verb, "-m Defensive").message(), "Failed, File not found") << name << ' ' << verb;
        }
        EXPECT_EQ(Shown(), before) << name;
        EXPECT_EQ(FileContent("/tmp/planted"), kStaged) << name;
        std::filesystem::remove(name);
    }

    // A staged file that lacks a key needs the adapter's profile; without it nothing is sent and the file stays.
    CreateHost("single");
    PutFile(kFile, "SCMR_Profile_Mode=3\n");
    ResetCallCounts();
    PluginText({"-t", "port", "list"});
    for (const Callback read : {Callback::ReadNvram, Callback::ReadFlash}) {
        FailChannel(read, {.call = static_cast<uint32_t>(CallCount(read)) + 1});
    }
    ResetCallCounts();
    EXPECT_EQ(kProfile("set").message(), "Failed, NVRAM read failed");
    EXPECT_EQ(CallCount(Callback::ScmHostConfig), 0U);
    EXPECT_EQ(FileContent(kFile), "SCMR_Profile_Mode=3\n");
    ClearFaults();

    CreateHost("single", {{"/driver/attributes", "0"}});
    EXPECT_EQ(kProfile("get").message(), "Failed, Driver/Firmware does not support this feature");
    CreateHostWithChip(0x2031);
    EXPECT_EQ(kProfile("get").message(), "Failed, Feature not supported for this adapter");
}

}  // namespace
