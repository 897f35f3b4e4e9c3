// The routines behind the agent's preference file, reached by replacing the opener that never opens it.
#include <gmock/gmock.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "mgapi/alarms.hpp"
#include "mgapi/core/agent_properties.hpp"
#include "mgapi/core/config.hpp"
#include "mgapi/core/device_database.hpp"
#include "mgapi/core/preferences.hpp"
#include "mgapi/osd/os.hpp"
#include "support/file_lock.hpp"
#include "tests/harness/system.hpp"

namespace mgapi {

// Opening with "r+" neither creates nor truncates: a missing file gives a null stream, so the file
// has to be in place before anything asks for it.
PreferenceFile PrefOpenPreferenceFile(const std::string& name) {
    return PreferenceFile(std::fopen(name.c_str(), "r+"));
}

namespace {

using harness::FileContent;
using harness::PutFile;

constexpr char kAgentFile[] = "/etc/agent.properties";
constexpr char kSavedFile[] = "/etc/agent.properties.orig";

// The file is written before OSSInitialize runs, so that initialisation meets this test's content.
void StartWith(const std::string& content) {
    PutFile(kAgentFile, content);
    const char* arguments[] = {"program", "-z"};
    OSSInitialize(2, arguments);
}

TEST(AgentSettings, AreLoadedAndStored) {
    PutFile("/etc/ike/auth-els.conf", "");
    StartWith(
        "node.agent.polling.interval=5\nnode.agent.quiet.mode.enable=2\nnode.agent.fabric.scanning.enable=1\n"
        "node.agent.edif.config.path=/etc\nnode.agent.edif.source.path=/etc/ike\n");
    EXPECT_EQ(CoreGetPollingInterval(), 5);
    // The answer is the directory under the source path key, /etc/ike, where auth-els.conf was put
    // above, and not the /etc of the config path key.
    EXPECT_EQ(CoreGetEDiffConfigPath(), "/etc/ike");
    EXPECT_EQ(CoreLoadQuietMode(), -1);
    EXPECT_EQ(CoreLoadFabricScanning(), 0);
    EXPECT_EQ(CoreGetFabricScanning(), 1);

    EXPECT_EQ(CoreValidateConfigurationPassword(""), -1);
    EXPECT_EQ(CoreUpdateConfigurationPassword("secret"), 0);
    EXPECT_EQ(CoreValidateConfigurationPassword("secret"), 0);
    EXPECT_EQ(CoreValidateConfigurationPassword("secre"), -1);

    const std::string key = CoreBuildTargetBeaconKey(3, support::Wwn::fromNumber(0x21000011223344AB));
    EXPECT_EQ(key, "node.agent.target.beacon.3.21000011223344ab");
    // Starts at 9 to show that a lookup of a key that is not stored fails and also sets the output
    // to 0.
    int value = 9;
    EXPECT_EQ(CoreGettsDMAValue(key, value), -1);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(CoreSetTargetBeaconState(key, 1), 0);
    EXPECT_EQ(CoreGetTargetBeaconState(key, value), 0);
    EXPECT_EQ(value, 1);
}

TEST(AgentProperties, SettingsAreReplacedAddedAndRemoved) {
    StartWith("# comment\na=1\r\nnoise\nb=2\nempty=\na=3\n");
    for (const char* setting : {"a=x=y", "c=4", "b="}) EXPECT_EQ(CoreSetStringIntoPropertiesFile(setting, ""), 0);
    // The first a takes the new value, split at the first equals sign only, while the later a=3
    // stays. The setting "b=" has no value and so removes b, and c is appended. The rewrite also
    // drops the comment, the line without an equals sign and the empty setting.
    EXPECT_EQ(FileContent(kAgentFile), "a=x=y\na=3\nc=4\n");
    std::string value;
    EXPECT_EQ(CoreGetStringValueFromPropertiesFile("a", value), 0);
    EXPECT_EQ(value, "x=y");
}

TEST(AgentProperties, AFailedWriteKeepsTheSettings) {
    const std::string settings = "node.agent.polling.interval=5\nadapter.wwpn.21-00-00-11-22-33-44-ab.name=x\n";
    StartWith(settings);
    {
        // Ten bytes are fewer than the settings need, so the rewrite cannot complete. The content
        // is compared after this scope has ended.
        const harness::FileSizeLimit fullDisk(10);
        EXPECT_EQ(CoreSetStringIntoPropertiesFile("c=4", ""), -1);
    }
    EXPECT_EQ(FileContent(kAgentFile), settings);
}

/// Whether another holder could take the agent file's lock while an alarm is being delivered.
bool g_lockFreeDuringAlarm = false;

MG_INT32 TryTheLock(MG_UINT32, MG_INT32, MG_INT32, const char*) {
    // A flock lock belongs to the open file description, so a fresh open competes even with a
    // holder in the same process. LOCK_NB makes a held lock show as a failure here instead of a
    // deadlock.
    const support::UniqueFd file = support::OpenFile(support::FileLock::PathFor(kAgentFile), O_RDWR);
    g_lockFreeDuringAlarm = file && flock(file.get(), LOCK_EX | LOCK_NB) == 0;
    return 0;
}

TEST(AgentProperties, TheAlarmOfAChangeComesAfterTheLockIsGivenBack) {
    StartWith("a=1\n");
    ASSERT_EQ(FC_RegisterAlarmNotificationCallback(TryTheLock), 0U);
    EXPECT_EQ(CoreSetStringIntoPropertiesFile("a=2", ""), 0);
    // The flag starts false, so this also proves that the callback ran.
    EXPECT_TRUE(g_lockFreeDuringAlarm);
    EXPECT_EQ(FileContent(kAgentFile), "a=2\n");
}

TEST(AgentProperties, AnAliasKeyNamesItsAdapter) {
    SDMDevice& port = GetDeviceList().emplace_back();
    port.DeviceNumber = 4;
    support::Wwn::fromNumber(0x21000011223344AB).copyTo(port.DevicePortProperty.WWN);
    EXPECT_EQ(GetAdapterNumberFromWWPNString("adapter.wwpn.21-00-00-11-22-33-44-ab.name=x"), 4);
    // Only the port name was filled in, so the same digits under the node name's key find no
    // adapter.
    EXPECT_EQ(GetAdapterNumberFromWWNNString("adapter.wwnn.21-00-00-11-22-33-44-ab.name=x"), -1);
    EXPECT_EQ(GetAdapterNumberFromWWPNString("name"), -1);
    EXPECT_EQ(GetAdapterNumberFromWWPNString("short"), -1);
}

TEST(AgentProperties, MergeKeepsBothSourcesUntilItHasSucceeded) {
    PutFile(kAgentFile, "kept = default\nnew = 1\n");
    PutFile(kSavedFile, "kept = mine");
    {
        const harness::FileSizeLimit fullDisk(0);
        EXPECT_EQ(MergePropertiesFiles(), -1);
    }
    EXPECT_EQ(FileContent(kAgentFile), "kept = default\nnew = 1\n");

    // Success here needs the saved file, which shows that the failed attempt left it in place. The
    // saved value wins for kept, and new keeps its default.
    EXPECT_EQ(MergePropertiesFiles(), 0);
    EXPECT_EQ(FileContent(kAgentFile), "kept = mine\nnew = 1\n");
    EXPECT_FALSE(harness::Exists(kSavedFile));
}

}  // namespace
}  // namespace mgapi
