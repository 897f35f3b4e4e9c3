/*
 * Checks the words of an -ec request: which are refused and with what status and message, and
 * whether the help text agrees with what the parser and the modify step accept. The help is not
 * copied into the tests but printed, split into lines and turned into requests, so a change to one
 * side without the other fails. The remaining tests cover the word translation tables, a queue
 * that cannot allocate, and the selection of ESP and IKE proposals, which is state shared between
 * calls.
 */
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "mgapi/common/src/cli/option_state.hpp"
#include "mgapi/common/src/cli/usage.hpp"
#include "mgapi/common/src/edif/config_commands.hpp"
#include "mgapi/common/src/edif/option_words.hpp"
#include "mgapi/common/src/edif/proposals.hpp"
#include "support/text.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/mgapi/edif/fixture.hpp"

namespace mgapi {
namespace {

using Lines = std::vector<std::string>;

// Leading spaces are dropped so that callers can test how a line starts. A line of spaces becomes
// an empty string, and a final newline adds no extra line.
Lines SplitLines(const std::string& text) {
    Lines lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        const size_t start = line.find_first_not_of(' ');
        lines.push_back(start == std::string::npos ? "" : line.substr(start));
    }
    return lines;
}

/// The words of a list such as "Sections: a, b, c." that follow the heading, up to an "or".
std::set<std::string> ListedWords(const Lines& lines, const std::string& heading) {
    // Stays empty if no line starts with the heading, which the callers notice when they compare
    // the set or its size.
    std::set<std::string> words;
    for (const std::string& line : lines) {
        if (!line.starts_with(heading)) continue;
        std::istringstream stream(line.substr(heading.size()));
        // Cuts a word at its first comma or full stop, so "b," gives b. A word with neither is
        // kept whole, since substr() accepts npos as a length.
        for (std::string word; stream >> word && word != "or";) words.insert(word.substr(0, word.find_first_of(",.")));
    }
    return words;
}

TEST_F(Edif, BadWordsAreRefusedAndNotQueued) {
    // The list as a whole is refused with -2 and quoted in full, whereas a single unknown name
    // gives -1.
    const std::string five = "aes128gmac-aes256gmac-aes128gcm16-aes256gcm16-aes128gmac";
    // Words, status and message of each refusal. A key size of 512 comes back as status 512, but 0
    // has to give 225, because a status of 0 would read as accepted. 4294967296 is 2^32, one more
    // than an unsigned 32-bit value can hold. An empty message means that the refusal gives no
    // text.
    const std::tuple<std::vector<std::string>, int, std::string> cases[] = {
        {{"--show", "auth", "all"}, 225, ""},
        {{"--list", "remotes", "-wwpn"}, 225, "Invalid command line option (-wwpn)!"},
        {{"--list", "rekey", "-keysize"}, 225, "Unknown parameter name input (-keysize)!"},
        {{"--add", "-wwpn", "0000000000000000"}, 130, "Invalid wwpn (0000000000000000)!"},
        {{"--add", "remote_2", "-wwpn", "21000024ff000001"}, 225, "Invald input (remote_2)!"},
        {{"--del", "remote_2", "-load", "1"}, 225, "Invalid input (load)!"},
        {{"--del", "remote_2", "21"}, 130, "Invalid wwpn (21)!"},
        {{"--set", "-keysize", "512"}, 512, "Key size must be 128 or 256!"},
        {{"--set", "-keysize", "0"}, 225, "Key size must be 128 or 256!"},
        {{"--set", "-rekeytime", "4294967296"}, -1, "Invalid rekey time (4294967296)!"},
        {{"--set", "-esp", "aes256"}, -1, "Unsupported esp key (aes256)!"},
        {{"--set", "-esp", five}, -2, "Invalid Esp proposal (" + five + ")!"},
        {{"--set", "-separator", ":"}, 225, "Invalid wwpn separator (:)!"},
        {{"--set", "auth", "-gmac", "no"}, 225, ""},
        {{"--set", "rekey", "-load", "no"}, 225, "Unsupported config option (-load=no)!"},
        {{"--set", "-secretkey", std::string(128, 's')}, 225, ""},
    };
    for (const auto& [words, status, text] : cases) {
        // The flag is global, so it is reset to keep one row's error out of the next.
        bParseErr = 0;
        EXPECT_EQ(request(words), status) << words[1];
        EXPECT_EQ(message, text);
        // The flag goes with the message: a refusal without text must leave it at 0.
        EXPECT_EQ(bParseErr, !text.empty()) << words[1];
        EXPECT_TRUE(GetEConfigParameterList().empty());
    }
}

// Every usage line, key and section that the help names is accepted, and every key that is accepted is named.
TEST_F(Edif, TheEncryptionHelpNamesTheWordsThatAreAccepted) {
    DisplayEConfigUsage();
    const Lines help = SplitLines(console.text());
    // Sample words for the placeholders of the usage lines. With them "[<section>] {<key>
    // <value>}" turns into "rekey -keysize 256", which the parser can judge.
    const std::pair<std::string, std::string> placeholders[] = {
        {"(all | <key>)", "all"},
        {"<group>", "auth"},
        {"[<section>] {<key> <value>}", "rekey -keysize 256"},
        {"[remotes]", "remotes"},
        {"<wwpn>", "21000024ff000001"},
        {"<secret>", "abc"},
        {"remote_<n>", "remote_2"},
    };
    int usageLines = 0;
    for (std::string line : help) {
        if (!line.starts_with("vexcli -ec ")) continue;
        ++usageLines;
        for (const auto& [placeholder, sample] : placeholders) {
            if (const size_t at = line.find(placeholder); at != std::string::npos)
                line.replace(at, placeholder.size(), sample);
        }
        // A bracket that is left over means the help uses a placeholder that the table above
        // lacks. Stopping here names that line instead of reporting a puzzling refusal.
        ASSERT_EQ(line.find_first_of("<[{(|"), std::string::npos) << line;
        std::vector<std::string> words;
        const std::string afterOption = line.substr(std::string("vexcli -ec ").size());
        for (const auto word : support::Tokens(afterOption)) words.emplace_back(word);
        ASSERT_TRUE(words.size() == 3 || words.size() == 4) << line;
        EXPECT_EQ(request(words), 0) << line << ": " << message;
    }
    // Without the count, the loop would also pass if no line matched the prefix.
    EXPECT_EQ(usageLines, 7);

    struct Key {
        const char* section;
        const char* key;
        const char* value;
    };
    // One accepted value for each key, with the section it belongs to. A new key needs a row here
    // as well as a line in the help.
    const Key keys[] = {
        {"auth", "-load", "yes"},
        {"remotes", "-wwpn", "21000024ff000001"},
        {"sharedsecret", "-secretkey", "abc"},
        {"rekey", "-keysize", "256"},
        {"rekey", "-reauthtime", "86400"},
        {"rekey", "-rekeytime", "28800"},
        {"rekey", "-reauth_retry_time", "30"},
        {"rekey", "-jittertime", "1800"},
        {"rekey", "-ikeauth", "false"},
        {"rekey", "-gmac", "yes"},
        {"encryption", "-esp", "aes128gcm16"},
        {"encryption", "-ike", "prfsha256"},
    };
    std::set<std::string> documented;
    for (const std::string& line : help) {
        if (line.starts_with('-')) documented.insert(line.substr(0, line.find(' ')));
    }
    // Put in by hand, because the help names -separator but --set with a section refuses it, as
    // checked below.
    std::set<std::string> accepted{"-separator"};
    std::set<std::string> sections;
    for (const Key& key : keys) {
        EXPECT_EQ(request({"--set", key.section, key.key, key.value}), 0) << key.key << ": " << message;
        accepted.insert(key.key);
        sections.insert(key.section);
    }
    EXPECT_EQ(documented, accepted);
    EXPECT_EQ(ListedWords(help, "Sections of --set, --add and --del:"), sections);
    // The section word is sharedsecret; the spelling with an underscore is refused here.
    EXPECT_EQ(request({"--set", "shared_secret", "-secretkey", "abc"}), 225);
    EXPECT_NE(request({"--set", "remotes", "-separator", ".:-"}), 0);
    // These two keys were accepted above with their section and must be refused without it.
    for (const char* key : {"-wwpn", "-reauth_retry_time"}) {
        // One side is made a std::string so that the text is compared; two char pointers would
        // compare addresses.
        EXPECT_NE(request({"--set", key, key == std::string("-wwpn") ? "21000024ff000001" : "30"}), 0) << key;
    }

    const std::set<std::string> groups = ListedWords(help, "Groups of --list:");
    EXPECT_EQ(groups.size(), 5U);
    for (const std::string& group : groups) EXPECT_EQ(request({"--list", group, "all"}), 0) << group << ": " << message;
}

// Each lower bound that the help states is the one that a set holds to: one second less is refused, the bound itself
// is written.
TEST_F(Edif, TheLowerBoundsThatTheHelpStatesAreTheOnesThatHold) {
    DisplayEConfigUsage();
    std::map<std::string, int> stated;
    // Captures the key at the start of a line and the number after "least", so "-key takes at
    // least 30" gives -key and 30. It relies on SplitLines having removed the indentation.
    const std::regex least(R"(^(-\w+) .*\bleast (\d+))");
    for (const std::string& line : SplitLines(console.text())) {
        if (std::smatch found; std::regex_search(line, found, least)) stated[found[1]] = std::stoi(found[2]);
    }
    const std::pair<std::string, std::string> refusals[] = {
        {"-reauthtime", "Reauth time must be greater than or equal %d!"},
        {"-rekeytime", "Rekey time must be equal 0 or greater or equal %d secs!"},
        {"-jittertime", "Reauth rekey jitter time must be greater or equal %d secs!"},
    };
    // Together with the contains() check in the loop, this proves that the help states a bound for
    // exactly these three keys.
    ASSERT_EQ(stated.size(), std::size(refusals));
    // No rekey group member is set yet, so neither value is taken for an unchanged one.
    const std::string unset = sampleWith("            reauth_time = 86400\n            # rekey_time = 28800\n", "");
    for (const auto& [key, refusal] : refusals) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(stated.contains(key));
        const int bound = stated[key];
        // The previous key's accepted value was written to the file, so the file is put back
        // first.
        use(unset);
        console.clear();
        // One below the bound still passes the word check and is queued. It is the modify step
        // that refuses it, with 226, and leaves the file as it was.
        ASSERT_EQ(request({"--set", key, std::to_string(bound - 1)}), 0) << message;
        EXPECT_EQ(CmdLineModifyEDifCfg(), 226);
        EXPECT_THAT(console.lines(), testing::ElementsAre(support::Format(refusal.c_str(), bound)));
        EXPECT_EQ(file(), unset);
        ASSERT_EQ(request({"--set", key, std::to_string(bound)}), 0) << message;
        EXPECT_EQ(CmdLineModifyEDifCfg(), 201) << "written, though no daemon reloads it";
        // The " = " before and the newline after the number keep a longer number that merely
        // contains the bound from matching.
        EXPECT_THAT(file(), testing::HasSubstr(" = " + std::to_string(bound) + "\n"));
    }
}

TEST(EdifWords, TranslationTables) {
    // A word that a table does not know comes back unchanged, as "-loadx" does. The tables differ
    // in what they take: GetKeyName accepts a slash and upper case, while GetGroupMemberName
    // leaves "/rekeytime" alone but turns "-rekeytime" into rekey_time.
    const std::tuple<std::string (*)(std::string_view), const char*, const char*> cases[] = {
        {GetKeyName, "/LOAD", "load"},
        {GetKeyName, "-reauth_retry_time", "reauth_retry_time"},
        {GetKeyName, "-loadx", "-loadx"},
        {GetGroupMemberName, "/rekeytime", "/rekeytime"},
        {GetGroupMemberName, "-rekeytime", "rekey_time"},
        {GetGroupName, "SHARED_SECRET", "shared_secret_config"},
        {GetGroupName, "sharedsecret", "sharedsecret"},
        {GetSubGroupName, "sharedsecret", "shared_secret_"},
        {GetSubGroupName, "shared_secret", "shared_secret"},
        {GetGroupNameFromMember, "-wwpn", "remote_"},
        {GetGroupNameFromMember, "second_keytime", "rekey_1"},
        {GetKeyValue, "-load", "-load"},
        {GetKeyValue, "", ""},
    };
    for (const auto& [lookup, word, expected] : cases) EXPECT_EQ(lookup(word), expected) << word;
}

TEST_F(Edif, ARequestWithoutRoomIsNotQueued) {
    harness::StartLibraryLog();
    {
        // Refuses allocations of exactly the size of a queue entry, so those of other sizes still
        // succeed. The refusal ends with the block, and the same words are accepted at the end of
        // the test.
        const harness::AllocationFailures refused([](size_t size) { return size == sizeof(EConfigParam); });
        EXPECT_EQ(request({"--list", "rekey", "all"}), 115);
    }
    EXPECT_TRUE(GetEConfigParameterList().empty());
    EXPECT_THAT(harness::LibraryLog(), testing::HasSubstr("Unable to allocate memory!\n"));
    EXPECT_EQ(request({"--list", "rekey", "all"}), 0);
}

TEST_F(Edif, ProposalsAreSelectedAndRebuiltInTableOrder) {
    std::string proposal;
    // Nothing has been selected yet, so there is no proposal to build.
    EXPECT_EQ(BuildESPAlgorithmKey(proposal, 4), -1);
    // Upper case and a comma with a space are accepted. The result below follows the table and not
    // the input, so aes128gmac comes first.
    EXPECT_EQ(CheckdESPAlgorithmKey("AES256GCM16, aes128gmac"), 0);
    EXPECT_EQ(BuildESPAlgorithmKey(proposal, 4), 0);
    EXPECT_EQ(proposal, "aes128gmac-aes256gcm16");
    // Two algorithms are selected, but a limit of 3 counts just one of them.
    EXPECT_EQ(GetESPAlgorithmCnt(3), 1);

    // Drops the selection made above, so that the next proposal can come from the file alone. A
    // leftover aes128gmac would show in it, as would one read from the commented-out line.
    InitESPAlgorithms(4);
    use(sampleWith("      esp_proposal", "      # esp_proposal = aes128gmac\n      esp_proposal"));
    EXPECT_EQ(UpdateESPProposalKeyInfo(), 0);
    // A limit far above the 4 used before must still give just the two proposals of the file.
    BuildESPAlgorithmKey(proposal, 99);
    EXPECT_EQ(proposal, "aes128gcm16-aes256gcm16");
    // The sample has no ike_proposal, hence 1 where the ESP update gives 0.
    EXPECT_EQ(UpdateIKEProposalKeyInfo(), 1);
    // An unknown name is refused by both, but with different statuses: 226 for IKE and -1 for ESP.
    EXPECT_EQ(SetIKEAlgorithmFlag("none", true, 10), 226);
    EXPECT_EQ(SetESPAlgorithmFlag("none", true, 4), -1);
}

}  // namespace
}  // namespace mgapi
