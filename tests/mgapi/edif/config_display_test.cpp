/*
 * Queues --list requests, runs the display functions on them, and compares the exact console text
 * and status with what the sample configuration should give. The fixture writes the sample before
 * a test begins, and request() checks and queues the words that the display call then works from.
 * Because the text is compared as a whole, the console is cleared between cases.
 */
#include "mgapi/common/src/edif/config_display.hpp"

#include <pugixml.hpp>

#include "mgapi/common/src/cli/option_state.hpp"
#include "tests/mgapi/edif/fixture.hpp"

namespace mgapi {
namespace {

// The text goes between two rules of dashes, each ending in a newline. The rule is 28 dashes long
// unless a length is given; shared_secret_1 needs 37.
std::string Heading(const std::string& text, size_t ruleLength = 28) {
    const std::string rule = std::string(ruleLength, '-') + "\n";
    return rule + text + "\n" + rule;
}

TEST_F(Edif, ListsWhatTheWordsName) {
    // Kept apart because it is expected twice: alone for remote_3, and after remote_1 for "remotes
    // all". The (*) marks the separator, which the sample holds only as a commented-out line.
    const std::string remote3 = Heading("remote_3") + "wwpn: 0021000024000003\nwwpn_separator: .:- (*)\n";
    const std::tuple<const char*, const char*, int, std::string> cases[] = {
        {"auth", "-load", 0, Heading("auth-els") + "load: 1\n"},
        {"remote_3", "all", 0, remote3},
        {"remote_1", "-separator", 1, Heading("remote_1") + "Parameters not found (remote_1 wwpn_separator)!\n"},
        {"rekey_1", "all", 0, Heading("rekey_1") + "reauth_time: 86400\nrekey_time: 28800 (*)\n"},
        {"shared_secret_1", "all", 0, Heading("shared_secret_1", 37) + "shared_secret: ********\n"},
        {"shared_secret_2", "all", 225, "shared_secret: \n"},
        {"encryption", "-ike", 1, Heading("algorithm_config") + "Parameter not found (ike_proposal)!\n"},
        {"remotes", "all", 0, Heading("remote_1") + "wwpn: 21:00:00:24:ff:00:00:0a\n" + remote3},
        {"encryption", "all", 0, Heading("algorithm_config") + "esp_proposal: aes128gcm16-aes256gcm16\n"},
    };
    for (const auto& [name, value, status, text] : cases) {
        console.clear();
        ASSERT_EQ(request({"--list", name, value}), 0) << name;
        // g_CmdOperation decides which display function has to handle the words just queued, so it
        // is read after request().
        EXPECT_EQ(g_CmdOperation == 168 ? DisplayEConfigAllRemoteGroups() : CmdLineDisplayEDifRemoteGroup(), status);
        EXPECT_EQ(console.text(), text);
    }

    // The proposal in force is shown, not a commented-out one before it.
    use(sampleWith("      esp_proposal", "      # esp_proposal = aes128gmac\n      esp_proposal"));
    console.clear();
    ASSERT_EQ(request({"--list", "encryption", "-esp"}), 0);
    EXPECT_EQ(CmdLineDisplayEDifRemoteGroup(), 0);
    EXPECT_EQ(console.text(), Heading("algorithm_config") + "esp_proposal: aes128gcm16-aes256gcm16\n");

    console.clear();
    CoreSetEDiffConfigPath("/none");
    EXPECT_EQ(DisplayEConfigAllRemoteGroups(), 227);
    EXPECT_EQ(console.text(), "Error reading confile file (/none/auth-els.conf)!\n");
}

TEST_F(Edif, AllRekeyGroupsAreTheFirstThree) {
    // rekey_10 begins with rekey_1, so a match on the prefix alone would wrongly print its 28800.
    // rekey_4 is there as a group past the third.
    use("rekey_config {\n rekey_10 {\n rekey_time = 28800\n }\n rekey_3 {\n rekey_time = 30000\n }\n"
        " rekey_4 {\n }\n}\n");
    ASSERT_EQ(request({"--list", "rekey", "all"}), 0);
    EXPECT_EQ(DisplayEConfigAllRemoteGroups(), 0);
    EXPECT_EQ(console.text(), Heading("rekey_3") + "rekey_time: 30000\n");
}

TEST_F(Edif, TheWholeFileIsWellFormedXmlWithoutItsSecret) {
    // The esp proposal becomes <&aes256gcm16, two characters that break the XML unless they are
    // escaped on output. Parsing must then give them back unescaped.
    use(sampleWith("aes128gcm16-", "<&"));
    bXmlOutPut = 1;
    request({"--list", "auth", "all"});
    EXPECT_EQ(DisplayEConfigAllRemoteGroups(), 0);

    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(console.text().c_str())) << console.text();
    // A path that matches nothing gives an empty string in pugixml, so a missing element fails the
    // comparison instead of crashing.
    const auto value = [&](const char* path) { return std::string(document.select_node(path).node().child_value()); };
    EXPECT_EQ(value("//auth-els/rekey_config/rekey_2/reauth_rekey_jitter"), "1900");
    EXPECT_EQ(value("//algorithm_config/esp_proposal"), "<&aes256gcm16");
    EXPECT_EQ(value("//shared_secret_config/shared_secret_config/shared_secret"), "********");
}

}  // namespace
}  // namespace mgapi
