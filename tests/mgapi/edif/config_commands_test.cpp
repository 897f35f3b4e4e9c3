#include "mgapi/common/src/edif/config_commands.hpp"

#include "mgapi/common/src/util/app_paths.hpp"
#include "support/text.hpp"
#include "tests/mgapi/edif/fixture.hpp"

namespace mgapi {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using Words = std::vector<std::string>;

// No daemon runs in the sandbox, so the reload fails.
constexpr int kWritten = 201;

TEST_F(Edif, ASetChangesOnlyWhatItNames) {
    const std::string rekey1 = "rekey_1\n      {\n";
    const std::string rekey2 = "rekey_2\n      {\n";
    const std::tuple<Words, std::string, std::string> cases[] = {
        {{"--set", "-load", "yes"}, "load = 1", "load = yes"},
        {{"/set", "/reauthtime", "0"}, "reauth_time = 86400", "reauth_time = 0"},
        {{"--set", "-rekeytime", "43200"}, "# rekey_time = 28800", "rekey_time = 43200"},
        {{"--set", "rekey_2", "-rekeytime", "44300"}, rekey2, rekey2 + "            rekey_time = 44300\n"},
        {{"--set", "-jittertime", "1900"}, rekey1, rekey1 + "            reauth_rekey_jitter = 1900\n"},
        {{"--set", "-ikeauth", "true"}, rekey1, rekey1 + "            ike_auth_direct_child = true\n"},
        {{"--set", "remote_3", "2100000000000009"}, "0021000024000003", "2100000000000009"},
        {{"--set", "-ike", "aes256"}, "      esp", "      ike_proposal = aes256\n      esp"},
        {{"--set", "sharedsecret", "-secretkey", "-load"}, "007 remote_rekey_(a=b);it's", "-load"},
    };
    for (const auto& [words, from, to] : cases) {
        use(kSampleConfig);
        ASSERT_EQ(request(words), 0) << to;
        EXPECT_EQ(CmdLineModifyEDifCfg(), kWritten) << to;
        EXPECT_EQ(file(), sampleWith(from, to));
        expectDaemonAccepts();
    }
}

TEST_F(Edif, ARefusedSetWritesNothing) {
    const std::tuple<Words, int, const char*> cases[] = {
        {{"--set", "-reauthtime", "43200"}, 226, "Reauth time must be greater than or equal 86400!"},
        {{"--set", "-reauthtime", "86400"}, 226, "Config change not detected (86400 secs)"},
        {{"--set", "rekey_9", "-reauthtime", "90000"}, 226, "Unable to add reauth time to config!"},
        {{"--set", "-rekeytime", "28799"}, 226, "Rekey time must be equal 0 or greater or equal 28800 secs!"},
        {{"--set", "-rekeytime", "43201"}, 226, "Invalid rekey time (43201 secs)!"},
        {{"--set", "rekey_2", "-rekeytime", "44301"}, 226, "Invalid rekey time (44301 secs)!"},
        {{"--set", "-jittertime", "0"}, 226, "Reauth rekey jitter time must be greater or equal 1800 secs!"},
        {{"--set", "-jittertime", "57600"}, 226, "Invalid reauth rekey jitter time (57600 secs)!"},
        {{"--set", "-keysize", "128"}, 226, ""},
        {{"--set", "rekey", "-reauth_retry_time", "5"}, 226, "Config data not available. Command aborted!"},
        {{"--set", "-ikeauth", "FALSE"}, 226, "Config change not detected (FALSE)"},
        {{"--set", "-gmac", "yes"}, 226, "Unable to update config!"},
        {{"--set", "remote_1", "0021000024000003"}, 226, "Duplicate remote port (wwpn=0021000024000003)!"},
        {{"--set", "-secretkey", "a\nload = 0"}, 225, "Unable to update config!"},
        {{"--set", "-secretkey", "a}"}, 225, "Unable to update config!"},
        {{"--set", "-secretkey", "a #b"}, 225, "Unable to update config!"},
        {{"--set", "-secretkey", "a\"b"}, 225, "Unable to update config!"},
        {{"--set", "-secretkey", "a#b"}, 225, "Unable to update config!"},
    };
    for (const auto& [words, status, text] : cases) {
        console.clear();
        ASSERT_EQ(request(words), 0) << text;
        EXPECT_EQ(CmdLineModifyEDifCfg(), status) << text;
        EXPECT_THAT(console.lines(), ElementsAre(text));
        EXPECT_EQ(file(), kSampleConfig);
    }
}

TEST_F(Edif, AnEarlierFailureIsNotHiddenByALaterSuccess) {
    EXPECT_EQ(CmdLineModifyEDifCfg(), 225);
    request({"--set", "-reauthtime", "5"});
    request({"--set", "-load", "0"});
    EXPECT_EQ(CmdLineModifyEDifCfg(), 226);
    EXPECT_EQ(file(), sampleWith("load = 1", "load = 0"));
}

TEST_F(Edif, OnlyTheConfiguredNumberLiftsTheLowerLimits) {
    const EdifMember reauth{"rekey_1", EdifGroup::Rekey, "reauth_time"};
    use(sampleWith("reauth_time", "override_lower_limits = 12345678\nreauth_time"));
    EXPECT_EQ(GetEDifConfigOverrideLowerLimitOption(), 0);
    EXPECT_EQ(CmdLineEDifConfigSetReauthTime(reauth, 57600), 226);

    harness::PutFile("/tmp/app/tfcli.properties", "node.agent.edif.override.value=12345678\n");
    harness::PutFile("/tmp/app/adapters_adapter_provider.properties", "");
    SetAppPath("/tmp/app");
    EXPECT_EQ(GetEDifConfigOverrideLowerLimitOption(), 1);
    EXPECT_EQ(CmdLineEDifConfigSetReauthTime(reauth, 57599), 226);  // still twice the rekey time
    EXPECT_EQ(CmdLineEDifConfigSetReauthTime(reauth, 57600), kWritten);

    use(sampleWith("reauth_time", "# override_lower_limits = 12345678\nreauth_time"));
    EXPECT_EQ(GetEDifConfigOverrideLowerLimitOption(), 0);
    EXPECT_EQ(CmdLineEDifConfigSetReauthTime(reauth, 57600), 226);
}

TEST_F(Edif, RemotePortsFillGapsAndAreDeletedWhole) {
    EXPECT_EQ(AddEDifCfgRemotePort("21:00:00:24:FF:00:00:0A"), 225);
    request({"--add", "-wwpn", "21000024ff0000bb"});
    EXPECT_EQ(CmdLineAddEDifRemoteGroup(), kWritten);
    EXPECT_EQ(file(), sampleWith("      remote_3", R"(      remote_2
      {
            # WWPN of remote port
            wwpn = 21000024ff0000bb
            # WWPN separated by: .:-
            wwpn_separator = .:-
      }
      remote_3)"));
    expectDaemonAccepts();

    EXPECT_EQ(DeleteEDifCfgRemotePort("remote_2", "21000024ff0000cc"), 226);
    EXPECT_EQ(DeleteEDifCfgRemotePort("remote_7", "21000024ff0000bb"), 226);
    request({"--del", "remote_2", "21000024FF0000BB"});
    request({"--del", "remote_1", "21:00:00:24:ff:00:00:0a"});
    EXPECT_EQ(CmdLineDeleteEDifRemoteGroup(), kWritten);
    EXPECT_EQ(file(), sampleWith("      remote_1\n      {\n            wwpn = 21:00:00:24:ff:00:00:0a\n      }\n", ""));

    use("auth-els {}\n");
    EXPECT_EQ(AddEDifCfgRemotePort("21000024ff0000bb"), 226);
    EXPECT_EQ(file(), "auth-els {}\n");
}

TEST_F(Edif, CommandsAtOnceLoseNoChange) {
    constexpr int kWriters = 2;
    constexpr int kPortsEach = 8;
    const auto wwpn = [](int writer, int port) { return support::Format("21000024ff%02x%04x", writer, port); };
    const int added = AddEDifCfgRemotePort(wwpn(kWriters, 0));
    EXPECT_TRUE(harness::InProcessesAtOnce(kWriters, [&](int writer) {
        for (int port = 0; port < kPortsEach; ++port) {
            if (AddEDifCfgRemotePort(wwpn(writer, port)) != added) return false;
        }
        return true;
    }));
    for (int writer = 0; writer < kWriters; ++writer) {
        for (int port = 0; port < kPortsEach; ++port) EXPECT_THAT(file(), HasSubstr("wwpn = " + wwpn(writer, port)));
    }
    expectDaemonAccepts();
}

TEST_F(Edif, TheSecretSectionGoesLastInsideTheRootAndIntoNoLog) {
    harness::StartLibraryLog();
    EXPECT_EQ(AddEDifCfgSharedSecretGroup("hunter2"), 226);
    use("rekey_config { rekey_1 {} }\n");
    console.clear();
    EXPECT_EQ(AddEDifCfgSharedSecretGroup("hunter2"), 226);
    EXPECT_THAT(console.lines(), ElementsAre("Unable to update config!"));
    EXPECT_EQ(file(), "rekey_config { rekey_1 {} }\n");

    use("auth-els { rekey_config { rekey_1 {} rekey_2 {} } }\n## shared_secret = hunter1\n");
    request({"--add", "shared_secret", "hunter2"});
    EXPECT_EQ(CmdLineAddEDifSharedSecretGroup(), kWritten);
    EXPECT_THAT(file(), HasSubstr(R"(      rekey_2
      {
      }
   }
   shared_secret_config
   {
      shared_secret_1
      {
            # Shared key between initiator and target
            shared_secret = hunter2
      }
   }
}
)"));
    expectDaemonAccepts();

    request({"--set", "sharedsecret", "-secretkey", "hunter3"});
    PrintEConfigParametersList();
    EXPECT_EQ(CmdLineModifyEDifCfg(), kWritten);
    EXPECT_EQ(request({"--set", "shared_secret", "-secretkey", "hunter4"}), 225);
    EXPECT_THAT(harness::LibraryLog(), HasSubstr("pName=-secretkey"));
    EXPECT_THAT(harness::LibraryLog() + console.text() + message, Not(HasSubstr("hunter")));
    EXPECT_THAT(console.coreMessages(), testing::Each(Not(HasSubstr("hunter"))));
}

}  // namespace
}  // namespace mgapi
