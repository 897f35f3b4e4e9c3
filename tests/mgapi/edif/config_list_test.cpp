#include "mgapi/common/src/edif/config_list.hpp"

#include "mgapi/common/src/edif/config_parser.hpp"
#include "support/text.hpp"
#include "tests/mgapi/edif/fixture.hpp"

namespace mgapi {
namespace {

EdifConfig Parse(const std::string& text) {
    EdifConfig config;
    EdifParser parser(config);
    for (const std::string_view line : support::Split(text, '\n')) parser.CoreConfigParseString(line);
    return config;
}

// A group's member may be a header of its own: a shared secret group of the section, or the proposals' section
// itself, also where the search begins there. A name that is no member keyword finds nothing.
TEST_F(Edif, AGroupEntryMayBeAHeader) {
    const EdifConfig config = Parse(
        "auth-els\n{\nshared_secret_config\n{\nshared_secret_1\n{\nshared_secret = a\n}\n}\n"
        "algorithm_config\n{\nesp_proposal = x\n}\n}\n");
    const struct {
        const char* name;
        const char* member;
        EdifGroup group;
        EdifIndex found;
    } cases[] = {
        {"shared_secret_config", "shared_secret_1", EdifGroup::SharedSecretConfig, 4},
        {"algorithm_config", "algorithm_config", EdifGroup::AlgorithmConfig, 9},
        {"algorithm_config", "ESP_proposal", EdifGroup::AlgorithmConfig, 11},
        {"shared_secret_1", "shared_secret", EdifGroup::SharedSecret, 6},
        {"auth-els", "shared_secret_config", EdifGroup::AuthEls, 2},
        {"auth-els", "algorithm_config", EdifGroup::AuthEls, 9},
        {"auth-els", "auth-els", EdifGroup::AuthEls, std::nullopt},  // a section, but none that stands among members
        {"shared_secret_config", "shared_secret_2", EdifGroup::SharedSecretConfig, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(configSearchGroupEntry(config, c.name, c.member, c.group), c.found) << c.name << " " << c.member;
    }
}

TEST_F(Edif, EverySearchOfAnEmptyListSaysSo) {
    const EdifConfig empty;
    console.clear();
    EXPECT_FALSE(configGetGroupIndex(empty, "remote_1", EdifGroup::Remote));
    EXPECT_FALSE(configGetMemberIndex(empty, "wwpn", EdifGroup::Remote));
    EXPECT_FALSE(configSearchGroupEntry(empty, "remote_1", "wwpn", EdifGroup::Remote));
    EXPECT_FALSE(configSearchSectionEntry(empty, "rekey_1", "wwpn", EdifGroup::Remote));
    EXPECT_FALSE(configValidateGroupName(empty, "remote_1", EdifGroup::Remote));
    EXPECT_FALSE(configValidateGroupName(empty, "rekey_1", EdifGroup::Rekey));
    EXPECT_FALSE(configFindDuplicateStringValue(empty, "x", EdifGroup::Remote));
    const auto lines = console.coreMessages();
    EXPECT_EQ(lines.size(), 7U);
    EXPECT_THAT(lines, testing::Each(testing::EndsWith("List is empty!")));
}

}  // namespace
}  // namespace mgapi
