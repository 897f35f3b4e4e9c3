/*
 * Loads configuration text into an EdifConfig list, writes the list back to the same path and
 * compares the bytes, so that layout, foreign sections and comments are shown to survive. Other
 * tests look at what the load and the write log, at what a failed read or write leaves behind, and
 * at how the directory of the file is chosen. LoadEdifConfig and CoreEDifConfigWriteToFile both
 * return 1 on success, and a write is expected to follow a load that filled the list.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "mgapi/common/src/util/app_paths.hpp"
#include "tests/mgapi/edif/fixture.hpp"

namespace mgapi {
namespace {

using testing::HasSubstr;
using testing::Not;

TEST_F(Edif, AFileIsWrittenBackWithNothingLost) {
    // At 302 characters, this line would come back cut or split if it were read through a short
    // fixed buffer.
    const std::string longLine = "# " + std::string(300, 'x');
    // Pairs of input and expected output. A one-line group is spread over several lines and
    // indented by its place in the layout, even when its parent is absent. A commented-out known
    // key is laid out afresh, so "#load\t=\t1" becomes "   # load = 1", while send_thread_count
    // keeps its tab. 99999999999 does not fit 32 bits and still returns as written, and the #
    // within a#b does not start a comment. The output ends with one blank line.
    const std::pair<std::string, std::string> cases[] = {
        {kSampleConfig, kSampleConfig},
        {"auth-els {\n#load\t=\t1\n\tsend_thread_count=4 # ours\n# a = b\n}",
         "auth-els\n{\n   # load = 1\n\tsend_thread_count=4 # ours\n   # a = b\n}\n\n"},
        {"remote_1 { wwpn = 12 } # last\r\n", "      remote_1\n      {\n            wwpn = 12\n      } # last\n\n"},
        {"rekey_time = 99999999999 # long\n#shared_secret = a#b\n",
         "            rekey_time = 99999999999 # long\n            # shared_secret=a#b\n\n"},
        {"charon {\n x {\n  load=no\n }\n auth-els { load = yes }\n}\n",
         "charon {\n x {\n  load=no\n }\nauth-els\n{\n   load = yes\n}\n}\n\n"},
        {longLine, longLine + "\n\n"},
    };
    for (const auto& [before, after] : cases) {
        use(before);
        EdifConfig config;
        ASSERT_EQ(LoadEdifConfig(config), 1);
        ASSERT_EQ(CoreEDifConfigWriteToFile(config, EdifConfigPath()), 1);
        EXPECT_EQ(file(), after);
        // Matching text is not enough: the daemon's own parser must also take the rewritten file.
        expectDaemonAccepts();
    }
}

// The daemon's own sections are kept as they stand, their secrets and a token's PIN with them; neither the lines read
// nor the dump of the list show any of those, nor ours, commented out or not, in any spelling or on a line of its own.
TEST_F(Edif, NoSecretOfTheFileReachesTheLog) {
    // The five secrets share the word hunter, so one search finds a leak of any of them. They
    // cover a plain line, a one-line section, a quoted value with a space, and an upper-case key
    // that is commented out.
    use("secrets {\n   ike-a {\n      secret = hunter1\n      id = peer-a\n   }\n"
        "   token-b { handle = 0102  pin = hunter2 }\n   eap-c { Secret=\"hunter3 hunter3\" }\n}\n"
        "auth-els\n{\n   shared_secret_config\n   {\n      shared_secret_1\n      {\n"
        "            #SHARED_SECRET=hunter4\n            shared_secret = hunter5\n      }\n   }\n}\n");
    EdifConfig config;
    ASSERT_EQ(LoadEdifConfig(config), 1);
    std::string log;
    for (const std::string& line : console.coreMessages()) log += line + "\n";
    EXPECT_THAT(log, Not(HasSubstr("hunter"))) << log;
    // A harmless line must still be logged; otherwise an empty log would satisfy the check above.
    EXPECT_THAT(log, HasSubstr("id = peer-a"));
    EXPECT_THAT(log, HasSubstr("secret = ********"));
    EXPECT_THAT(log, HasSubstr("token-b { handle = 0102  pin = ********"));
    // What is written back is the file's own, and the write logs none of it either.
    console.clear();
    ASSERT_EQ(CoreEDifConfigWriteToFile(config, EdifConfigPath()), 1);
    // Two things differ from the input: the commented-out key gains a space after its #, and a
    // blank line ends the file.
    EXPECT_EQ(file(),
              "secrets {\n   ike-a {\n      secret = hunter1\n      id = peer-a\n   }\n"
              "   token-b { handle = 0102  pin = hunter2 }\n   eap-c { Secret=\"hunter3 hunter3\" }\n}\n"
              "auth-els\n{\n   shared_secret_config\n   {\n      shared_secret_1\n      {\n"
              "            # SHARED_SECRET=hunter4\n            shared_secret = hunter5\n      }\n   }\n}\n\n");
    for (const std::string& line : console.coreMessages()) EXPECT_THAT(line, Not(HasSubstr("hunter")));
}

// The lines that a rewrite leaves alone, the daemon's own and the comments, come back byte for byte however often.
TEST_F(Edif, ARewriteKeepsTheLinesThatItDoesNotChange) {
    using namespace std::string_literals;
    // The s suffix keeps the length of the literal. Without it the string would end at the first
    // \0 and the rest of the section would go untested.
    const std::string foreign = "charon {\r\r\n  x = a\0b\r\n  \0\n  # odd\r\r\r\n}\n"s;
    const std::string comments = "# ours\0\r\r\n# and \r\n"s;
    use(foreign + comments + "auth-els {\r\n  load = 1\r\n}\r\n");
    // The second round reads what the first one wrote, so a carriage return or blank line that is
    // added or lost per rewrite shows up there.
    for (int rewrite = 0; rewrite < 2; ++rewrite) {
        EdifConfig config;
        ASSERT_EQ(LoadEdifConfig(config), 1);
        ASSERT_EQ(CoreEDifConfigWriteToFile(config, EdifConfigPath()), 1);
        EXPECT_EQ(file(), foreign + comments + "auth-els\n{\n   load = 1\n}\n\n") << rewrite;
    }
}

TEST_F(Edif, FileFailuresLeaveTheOldContent) {
    EdifConfig config;
    // /tmp/ike is the directory that holds the file, so opening it as the file fails just as a
    // missing path does.
    EXPECT_EQ(CoreEDifConfigCreateListFromFile(config, "/tmp/ike"), -2);
    EXPECT_EQ(CoreEDifConfigCreateListFromFile(config, "/tmp/none"), -2);
    // Both reads failed and the list is still empty. Writing an empty list gives 0 and must not
    // empty the file.
    EXPECT_EQ(CoreEDifConfigWriteToFile(config, EdifConfigPath()), 0);
    {
        // No file may grow past zero bytes while this guard lives, which makes the write fail with
        // -1. The block ends the limit before the old content is compared.
        const harness::FileSizeLimit fullDisk(0);
        EXPECT_EQ(CoreEDifConfigWriteToFile({{.name = "auth-els"}}, EdifConfigPath()), -1);
    }
    EXPECT_EQ(file(), kSampleConfig);
}

TEST_F(Edif, AWriteKeepsTheLinkAndTheModeOfTheFile) {
    harness::PutFile("/tmp/real/auth-els.conf", kSampleConfig);
    ASSERT_EQ(chmod("/tmp/real/auth-els.conf", 0640), 0);
    // The fixture has already put a plain file here, and symlink() fails on a name that exists.
    ASSERT_EQ(unlink(EdifConfigPath().c_str()), 0);
    ASSERT_EQ(symlink("/tmp/real/auth-els.conf", EdifConfigPath().c_str()), 0);
    EdifConfig config;
    ASSERT_EQ(LoadEdifConfig(config), 1);
    ASSERT_EQ(CoreEDifConfigWriteToFile(config, EdifConfigPath()), 1);

    struct stat status {};
    // lstat() looks at the link itself, stat() below at its target. A write that renamed a new
    // file over the path would replace the link and fail here.
    ASSERT_EQ(lstat(EdifConfigPath().c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    ASSERT_EQ(stat(EdifConfigPath().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(harness::FileContent("/tmp/real/auth-els.conf"), kSampleConfig);
}

TEST_F(Edif, TheDirectoryComesFromTheFirstKeyThatHasTheFile) {
    harness::PutFile("/tmp/source/auth-els.conf", "");
    // Putting a file below it makes auth-els.conf a directory here, so the name exists but is no
    // regular file.
    harness::PutFile("/tmp/odd/auth-els.conf/inside", "");
    harness::PutFile("/tmp/app/adapters_adapter_provider.properties", "");
    SetAppPath("/tmp/app");
    const std::string source = "node.agent.edif.source.path=/tmp/source\n";
    // The order of the rows matters, because the directory in force carries over from one to the
    // next. The first two expect the fixture's /tmp/ike to stay, and the last one moves it to
    // /tmp/source.
    const std::tuple<std::string, int, const char*> cases[] = {
        {"", -1, "/tmp/ike"},
        {"node.agent.edif.config.path=/tmp/odd\n" + source, 0, "/tmp/ike"},
        {"node.agent.edif.config.path=/tmp/none\n" + source, 0, "/tmp/source"},
    };
    for (const auto& [properties, status, directory] : cases) {
        harness::PutFile(TCLIGetConfigFileName(), properties);
        EXPECT_EQ(TCLISetEDiffConfigPath(), status) << properties;
        EXPECT_EQ(CoreGetEDiffConfigPath(), directory) << properties;
    }
}

TEST_F(Edif, TheTestReadsTheCopyInTheWorkingFolder) {
    EXPECT_EQ(TestEDiffConfig(), -2) << "only the directory in force holds one";
    // A relative path, so this copy lands in the working folder and not in /tmp/ike.
    harness::PutFile("auth-els.conf", "auth-els { load = 1 }\n");
    EXPECT_EQ(TestEDiffConfig(), 1);
}

}  // namespace
}  // namespace mgapi
