// The examples of the command reference: they work, they leave no command out, and damaged copies of them do no harm.
#include <gmock/gmock.h>

#include <csignal>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "support/text.hpp"
#include "tests/harness/host.hpp"
#include "tests/harness/paths.hpp"
#include "tests/harness/plugin.hpp"
#include "tests/harness/system.hpp"

namespace {

using namespace harness;
using support::Bytes;
using testing::Contains;
using testing::PrintToString;

/// "-t TOPIC [-s NODE] VERB ARGUMENTS..."
struct Example {
    // Two words (-t TOPIC), or four when a node follows; code below counts on the topic being at
    // index 1.
    Words node;
    std::string verb;
    Words arguments;

    Words words() const {
        Words all = node;
        all.push_back(verb);
        all.insert(all.end(), arguments.begin(), arguments.end());
        return all;
    }

    // The same command with text output: get becomes getcli, but the text verb of rdp is runcli.
    Example twin() const { return {node, node.back() == "rdp" ? "runcli" : verb + "cli", arguments}; }
};

/// Examples that stand together in the reference and build on each other.
using Story = std::vector<Example>;

// Fills in the first place of each name. The match is plain text, so no name may be the start of
// another one that an example uses.
Example ParseExample(std::string line, const std::map<std::string, std::string>& variables) {
    for (const auto& [name, value] : variables) {
        if (const size_t at = line.find(name); at != std::string::npos) line.replace(at, name.size(), value);
    }
    const auto tokens = support::Tokens(line);
    const Words words(tokens.begin() + 1, tokens.end());
    // In "-t port -s info get ID" word 2 is -s, so the verb is word 4; in "-t port list" word 2 is
    // the verb itself. A line with fewer than three words after the program's name throws from
    // at().
    const auto verb = words.begin() + (words.at(2).starts_with('-') ? 4 : 2);
    return {{words.begin(), verb}, *verb, {verb + 1, words.end()}};
}

std::vector<std::string> ReferenceLines() {
    std::vector<std::string> lines;
    std::istringstream reference(FileContent(SourcePath("docs/VFC_ESXCLI_Readme.txt")));
    for (std::string line; std::getline(reference, line);) lines.push_back(line);
    return lines;
}

bool IsExample(const std::string& line) {
    return line.starts_with("    fcplugin -t ") && !line.starts_with("    fcplugin -t TOPIC");
}

/// "    NAME=VALUE": an identifier that the examples take as $NAME.
std::optional<std::pair<std::string, std::string>> IdentifierOf(const std::string& line) {
    const size_t equals = line.find('=');
    // Examples are indented too and could hold an equals sign, so they are ruled out here. The
    // indent also puts the sign at 4 or later, which the subtraction below needs.
    if (!line.starts_with("    ") || IsExample(line) || equals == std::string::npos) return std::nullopt;
    return std::pair(line.substr(4, equals - 4), line.substr(equals + 1));
}

std::map<std::string, std::string> ReferenceIdentifiers() {
    std::map<std::string, std::string> identifiers;
    for (const std::string& line : ReferenceLines()) {
        // insert keeps the first value of a name that comes twice, whereas Stories takes the
        // latest one before each example.
        if (const auto identifier = IdentifierOf(line)) identifiers.insert(*identifier);
    }
    return identifiers;
}

// The last story in the list is the open one. Examples join it, identifiers leave it open, and
// another line, blank or prose, closes it unless it is still empty, so only the last can be empty
// at the end.
std::vector<Story> Stories() {
    std::map<std::string, std::string> variables;
    std::vector<Story> stories(1);
    for (const std::string& line : ReferenceLines()) {
        if (IsExample(line)) {
            stories.back().push_back(ParseExample(line, variables));
        } else if (const auto identifier = IdentifierOf(line)) {
            variables["$" + identifier->first] = identifier->second;
        } else if (!stories.back().empty()) {
            stories.emplace_back();
        }
    }
    if (stories.back().empty()) stories.pop_back();
    return stories;
}

/// Adds the command lines of the leaves under `node`, as its help lists them.
void CollectLeaves(const Words& node, std::set<Words>& leaves) {
    // Asks the plugin itself for the help of the node. A "name: description" line with "use this
    // command" leads to a deeper node and is followed; other names are taken as verbs, and help is
    // left out.
    std::istringstream listing(PluginText(Example{node, "help", {}}.words()));
    for (std::string line; std::getline(listing, line);) {
        const size_t colon = line.find(": ");
        if (colon == std::string::npos) continue;
        const std::string name(support::Trimmed(std::string_view(line).substr(0, colon)));
        if (line.find("use this command") != std::string::npos) {
            const char* option = node[1] == "target" || node[1] == "lun" ? "-v" : "-s";
            CollectLeaves(Example{node, option, {name}}.words(), leaves);
        } else if (name != "help") {
            leaves.insert(Example{node, name, {}}.words());
        }
    }
}

// CVFC_SIM_DIR must be set by now. The brackets make a string first, as two plain char pointers
// cannot be added.
std::string HostFile(const std::string& name) { return std::getenv("CVFC_SIM_DIR") + ("/" + name); }

/// As scripts/demo makes it, with its image in the working folder.
void CreateDemoHost() {
    ASSERT_EQ(Run({BuiltPath("bin/cvsim"), "create", HostFile("")}).status, 0);
    PutFile("update.bin", FileContent(HostFile("update.bin")));
}

/// The standard output of `fcplugin WORDS`, which must end by itself, within two minutes, with status 0.
std::string BoundedPluginText(const Words& words) {
    Words command{"timeout", "-s", "KILL", "120", BuiltPath("bin/fcplugin")};
    command.insert(command.end(), words.begin(), words.end());
    const Outcome outcome = Run(command);
    // timeout -s KILL ends with 128 + 9 = 137 when the time is up, so this must be asked before
    // the general test for a status other than 0.
    if (outcome.status == 128 + SIGKILL) throw std::runtime_error("fcplugin hung");
    if (outcome.status != 0) throw std::runtime_error("fcplugin ended with " + std::to_string(outcome.status));
    return outcome.output;
}

/// The document's "Message"; a list command has none.
std::string MessageOf(const Example& example) {
    const Field document = ParseDocument(BoundedPluginText(example.words()));
    // Starts with "Failed", so callers treat an empty document as a refusal.
    if (document.items.empty()) return "Failed, no document";
    const Words names = document.items[0].names();
    return std::ranges::count(names, "Message") != 0 ? document.items[0].message() : "Success";
}

TEST(EveryCommand, HasAnExample) {
    CreateHost("demo");
    std::set<Words> leaves, examples;
    for (const char* topic : {"adapter", "port", "target", "lun"}) CollectLeaves({"-t", topic}, leaves);
    for (const Story& story : Stories()) {
        for (Example example : story) {
            // Leaves carry no arguments, so the copy drops its own before the comparison, which
            // fails both for a command without an example and for an example of no listed command.
            example.arguments.clear();
            examples.insert({example.words(), example.twin().words()});
        }
    }
    EXPECT_THAT(examples, testing::ContainerEq(leaves));
}

/// The identifiers name one adapter, one of its ports, a target that the port sees and a LUN of that target, as the
/// demo host lists them; an adapter is named by the model and serial number that its port reports.
TEST(EveryCommand, TakesItsIdentifiersFromOnePathOfTheDemoHost) {
    CreateHost("demo");
    const std::map<std::string, std::string> identifiers = ReferenceIdentifiers();
    const std::string& port = identifiers.at("PORT");
    const std::string target = port + "_Target_" + identifiers.at("WWPN");
    EXPECT_THAT(PluginList({"-t", "adapter", "list"}, "Adapters"), Contains(identifiers.at("ADAPTER")));
    EXPECT_THAT(PluginList({"-t", "port", "list"}, "Ports"), Contains(port));
    EXPECT_EQ(identifiers.at("TARGET"), target);
    EXPECT_THAT(PluginList({"-t", "target", "list"}, "Targets"), Contains(target));
    EXPECT_THAT(PluginList({"-t", "lun", "list"}, "Luns"), Contains(identifiers.at("LUN")));
    EXPECT_THAT(identifiers.at("LUN"), testing::StartsWith(target + "_LUN_"));

    const std::string model = PluginResult({"-t", "port", "-s", "info", "get", port}).item("PortInfo")["Model"];
    std::string serial;
    for (const Structure& tag : PluginResult({"-t", "port", "-s", "vpd", "get", port}).items("VPD Data")) {
        if (tag["Tag"] == "Serial Number") serial = tag["Value"];
    }
    EXPECT_EQ(identifiers.at("ADAPTER"), "Adapter_" + model + "_" + serial);
}

/// Neither adapter of the demo host can be both FC and CNA.
bool IsRefusedByDemoHost(const Example& example) {
    return example.node.back() == "personality" && example.verb == "set";
}

class EveryStory : public testing::TestWithParam<Story> {};

TEST_P(EveryStory, WorksAsXmlAndAsText) {
    CreateDemoHost();
    for (const Example& example : GetParam()) {
        EXPECT_EQ(MessageOf(example),
                  IsRefusedByDemoHost(example) ? "Failed, Not supported for this adapter" : "Success")
            << PrintToString(example.words());
    }

    // A new host, because the first pass may have changed the old one and the twins must start
    // where the examples did.
    CreateDemoHost();
    for (const Example& example : GetParam()) {
        const std::string text = PluginText(example.twin().words());
        EXPECT_THAT(text, testing::StartsWith("****"));
        EXPECT_EQ(text.find("Failed, ") != std::string::npos, IsRefusedByDemoHost(example)) << text;
    }
}

// Gives four copies for each argument: the list cut off before it, and the argument replaced by an
// empty word, by 5000 digits, or by format signs, markup and odd bytes. Two arguments give 8
// copies, none gives none.
std::vector<Example> DamagedCopies(const Example& example) {
    std::vector<Example> copies;
    for (size_t index = 0; index < example.arguments.size(); ++index) {
        copies.push_back(example);
        copies.back().arguments.resize(index);
        for (const std::string& word : Words{"", std::string(5000, '7'), "../no/%n%s%n<a>&\x01\xff"}) {
            copies.push_back(example);
            copies.back().arguments[index] = word;
        }
    }
    return copies;
}

TEST_P(EveryStory, SurvivesDamagedWordsAndWritesNothingWhenItRefuses) {
    CreateDemoHost();
    for (const Example& example : GetParam()) {
        for (const Example& damaged : DamagedCopies(example)) {
            SCOPED_TRACE(PrintToString(damaged.words()).substr(0, 300));
            // Taken anew before each run, since a damaged word may still be accepted and then may
            // change the adapter; only a refusal must leave it alone.
            Bytes before = AdapterState();
            const std::string message = MessageOf(damaged);
            EXPECT_TRUE(!message.starts_with("Failed") || AdapterState() == before) << message;

            before = AdapterState();
            const std::string text = BoundedPluginText(damaged.twin().words());
            EXPECT_TRUE(text.find("Failed") == std::string::npos || AdapterState() == before) << text;
        }
        // The undamaged command runs last, as later examples of the story build on what it does.
        MessageOf(example);
    }
}

std::string StoryName(const testing::TestParamInfo<Story>& info) {
    const Example& first = info.param.front();
    // Without a node the last word is the topic, so "-t adapter list" becomes
    // adapter_adapter_list. Google Test needs these names to be unique within the suite.
    return first.node[1] + "_" + first.node.back() + "_" + first.verb;
}

INSTANTIATE_TEST_SUITE_P(Reference, EveryStory, testing::ValuesIn(Stories()), StoryName);

}  // namespace
