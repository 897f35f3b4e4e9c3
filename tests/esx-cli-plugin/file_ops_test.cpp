/*
 * Runs the key and value file operations on real files and checks both the codes they return and
 * the bytes they leave. An update builds a copy beside the file, so a failure part of the way
 * leaves the old content in place. Reads and updates must agree on which lines hold a key, so the
 * first test reads each updated file back.
 */
#include "esx-cli-plugin/common/file_ops.hpp"

#include <gmock/gmock.h>

#include <filesystem>

#include "esx-cli-plugin/common/debug_log.hpp"
#include "tests/harness/system.hpp"

namespace fcplugin {
namespace {

namespace fs = std::filesystem;
using harness::FileContent;
using harness::PutFile;
using testing::HasSubstr;

constexpr const char* kPath = "/tmp/staged";

// An update replaces every line in which a read could find the key, and only those.
TEST(FileOps, UpdateTouchesTheLinesThatAReadFindsForTheKey) {
    const std::string longLine = std::string(1022, 'x');
    const std::pair<std::string, std::string> cases[] = {
        {"Data_Rate=2\n#Rate=1\nRate\nx=Rate\n", "Data_Rate=2\n#Rate=1\nRate\nx=Rate\nRate=9\n"},
        {"a=1\n Rate = 2\nb=1\nrate=3\nRATE =4 # old\n", "a=1\nRate=9\nb=1\nRate=9\nRate=9\n"},
        {"unfinished=1", "unfinished=1\nRate=9\n"},
        {"", "Rate=9\n"},
        {longLine + "rate=2\n", longLine + "Rate=9\n"},  // where a read cuts a long line, it finds the key
    };
    // The key is found in any case but written as the caller spells it, and each matching line is
    // replaced, not just the first. Without a match a line is appended, after a line feed if the
    // last line lacks one.
    for (const auto& [before, after] : cases) {
        EXPECT_EQ(FileOps::UpdateKeyValueInFile(PutFile(kPath, before), "Rate", "9"), 0U);
        EXPECT_EQ(FileContent(kPath), after);
        char value[4] = "?";
        EXPECT_EQ(FileOps::read_key_value(kPath, "rate", value, sizeof value, '='), 1);
        EXPECT_STREQ(value, "9");
    }
}

TEST(FileOps, CreatesAPrivateFileAndKeepsItWhenAnUpdateFails) {
    EXPECT_EQ(FileOps::UpdateKeyValueInFile(kPath, "a", "1"), 0U);
    EXPECT_EQ(fs::status(kPath).permissions(), fs::perms{0600});
    {
        // A limit of zero bytes makes the write fail as a full disk would; it ends with the block.
        const harness::FileSizeLimit fullDisk(0);
        EXPECT_EQ(FileOps::UpdateKeyValueInFile(kPath, "a", "2"), 19U);
    }
    EXPECT_EQ(FileContent(kPath), "a=1\n");
    // A name so long that the copy's name, longer still, cannot be created beside it.
    const std::string longest = PutFile("/tmp/" + std::string(250, 's'), "a=1\n");
    dwDbgLevel = kLogDebug;
    EXPECT_EQ(FileOps::UpdateKeyValueInFile(longest, "a", "2"), 19U);
    EXPECT_EQ(FileContent(longest), "a=1\n");
    EXPECT_THAT(FileContent("/var/tmp/plugin_tests.log"),
                HasSubstr("FileOps::UpdateKeyValueInFile: temp file open failed\r\n"));
    EXPECT_EQ(FileOps::DeleteFile(kPath), 0U);
    EXPECT_EQ(FileOps::DeleteFile(kPath), 19U);
}

// The link's target is a valid file holding the key, so the refusals come from the link alone.
TEST(FileOps, FollowsNoLink) {
    fs::create_symlink(PutFile("/etc/victim", "a=1\n"), kPath);
    char value[4];
    EXPECT_FALSE(FileOps::IsFilePresent(kPath));
    EXPECT_EQ(FileOps::read_key_value(kPath, "a", value, sizeof value, '='), -2);
    EXPECT_EQ(FileOps::UpdateKeyValueInFile(kPath, "a", "2"), 19U);
    EXPECT_EQ(FileContent("/etc/victim"), "a=1\n");
}

TEST(FileOps, ReadsTheFirstValueOfAKey) {
    PutFile(kPath, "#Data_Rate=0\nData_Rate\n  Data_Rate = 4# comment\nData_Rate=5\nlong=abcdefgh ij\nnone=\n" +
                       std::string(1022, 'x') + "cut=yes");
    // Three characters and the terminator fit, so "abcdefgh" is cut to "abc". An empty value still
    // counts as found.
    for (const auto& [key, expected] : {std::pair{"data_rate", "4"}, {"long", "abc"}, {"none", ""}, {"cut", "yes"}}) {
        char value[4] = "?";
        EXPECT_EQ(FileOps::read_key_value(kPath, key, value, sizeof value, '='), 1) << key;
        EXPECT_STREQ(value, expected);
    }
    char value[4];
    // 0 means no such key: "Rate" does not match the end of "Data_Rate". A null key gives -1.
    EXPECT_EQ(FileOps::read_key_value(kPath, "Rate", value, sizeof value, '='), 0);
    EXPECT_EQ(FileOps::read_key_value(kPath, nullptr, value, sizeof value, '='), -1);
}

}  // namespace
}  // namespace fcplugin
