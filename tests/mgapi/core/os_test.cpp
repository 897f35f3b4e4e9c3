#include "mgapi/osd/os.hpp"

#include <gmock/gmock.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/utsname.h>

#include <thread>

#include "mgapi/common/src/util/host_info.hpp"
#include "mgapi/core/config.hpp"
#include "mgapi/core/device_database.hpp"
#include "mgapi/core/host_information.hpp"
#include "mgapi/osd/driver_query.hpp"
#include "mgapi/osd/users.hpp"
#include "support/thread_sanitizer.hpp"
#include "tests/harness/host.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/paths.hpp"
#include "tests/harness/system.hpp"

namespace mgapi {
namespace {

using harness::PutFile;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

std::string Machine() {
    utsname host{};
    uname(&host);
    return host.machine;
}

void CreateHostWithVendorLibrary() {
    harness::CreateHost("single");
    PutFile("/etc/hba.conf", "corvan " + harness::BuiltPath("lib/libcvsdm-x86_64.so") + "\n");
}

void InitializeWithoutSnia() {
    const char* arguments[] = {"program", "-x", "/Z"};
    OSSInitialize(3, arguments);
}

TEST(OsLayer, RecordsTheHostAndKeepsTheAgentDefaults) {
    PutFile("/etc/agent.properties", "node.agent.polling.interval=5\n");
    InitializeWithoutSnia();
    HostInformation host{};
    OSSGetHostInformation(host);
    EXPECT_STREQ(host.HostName, "esx-demo");
    EXPECT_EQ(host.HostType, "VMkernel " + Machine());
    EXPECT_STREQ(host.AgentVersion, "1.00.1280-22");
    EXPECT_FALSE(CoreIsHostSystemEFISupportedType());

    EXPECT_FALSE(isHostSystemType("VMkernel"));
    getHostSystemType();
    EXPECT_TRUE(isHostSystemType("VMkernel"));
    EXPECT_FALSE(isHostSystemType("vmkernel"));

    EXPECT_EQ(CoreGetConfigFileName(), "/etc/agent.properties");
    EXPECT_EQ(CoreSetPollingInterval(7), -1);
    EXPECT_EQ(CoreGetPollingInterval(), 30);
}

TEST(OsLayer, ReloadsTheSniaLibraryUnlessToldNotTo) {
    constexpr char kUnloaded[] = "Debug: HBAAPI library was sucessfully unloaded.";
    CreateHostWithVendorLibrary();
    const harness::ConsoleCapture console;
    OSSInitialize(0, nullptr);
    InitializeWithoutSnia();
    EXPECT_THAT(console.coreMessages(), testing::Not(Contains(kUnloaded)));
    OSSInitialize(0, nullptr);
    EXPECT_THAT(console.coreMessages(), Contains(kUnloaded));
    EXPECT_THAT(console.coreMessages(), testing::Not(Contains(HasSubstr("Unable to load"))));
}

TEST(OsLayer, FindsAPortAmongTheSniaAdapters) {
    CreateHostWithVendorLibrary();
    OSSInitialize(0, nullptr);
    CoreInitializeDevices();
    ASSERT_EQ(GetDeviceList().size(), 2U);

    uint32_t index = 77;
    EXPECT_EQ(SDGetHBAAPIIndexUsingSDMIndex(index, support::Wwn::fromNumber(1)), -1);
    EXPECT_EQ(index, 77U);
    EXPECT_EQ(SDGetHBAAPIIndexUsingSDMIndex(index, GetDeviceList().back().portWwn()), 0);
    EXPECT_EQ(index, 1U);
}

TEST(HostInfo, IsCopiedAndShown) {
    InitializeWithoutSnia();
    char name[4];
    EXPECT_EQ(GetHostInfo(name, nullptr, nullptr, sizeof name), 0);
    EXPECT_STREQ(name, "esx");

    const harness::ConsoleCapture console;
    ShowHostInfo();
    const std::string rule(80, '-');
    EXPECT_THAT(console.lines(), ElementsAre(rule, "Host Name                      : esx-demo",
                                             "OS Type                        : VMkernel " + Machine(),
                                             "OS Version                     : 8.0.2", StartsWith("FO API Version "),
                                             StartsWith("SDM API Version                : v1."), rule));
}

TEST(OsLayer, RefusesAnyoneButRoot) {
    if (support::kUnderThreadSanitizer) GTEST_SKIP() << "the tool's own thread bars a new user namespace";
    // In a user namespace without a mapping, the process is "nobody".
    EXPECT_EXIT((unshare(CLONE_NEWUSER), InitializeWithoutSnia()), testing::ExitedWithCode(1),
                "^Error: You must be root to use this program.\n$");
}

TEST(OsLayer, NamesTheDistribution) {
    const std::string machine = " " + Machine();
    const struct {
        const char* file;
        std::string content, type;
    } cases[] = {
        {"/etc/os-release", "ID=x\nPRETTY_NAME=\"Some OS 12 (name)\"\n", "Linux - Some OS 12" + machine},
        {"/etc/os-release", "ID=x\nPRETTY_NAME=\"\"\n", "Linux" + machine},
        {"/etc/os-release", "ID=x\n", "VMkernel" + machine},
        {"/etc/os-release", "Plain 3\nPRETTY_NAME=no\n", "Linux - Plain 3" + machine},
        {"/etc/redhat-release", "Red Hat 8 (name)\n", "Linux - Red Hat 8 " + machine},
        {"/etc/SuSE-release", std::string(120, 's'), "Linux - " + std::string(55, 's')},
    };
    for (const auto& [file, content, type] : cases) {
        PutFile(file, content);
        InitializeWithoutSnia();
        getHostSystemType();
        EXPECT_EQ(OSSGetHostType(), type);
    }
}

TEST(OsLayer, CriticalSectionReportsMisuse) {
    if (support::kUnderThreadSanitizer) GTEST_SKIP() << "destroys a locked mutex on purpose, which the tool reports";
    const harness::ConsoleCapture console;
    ASSERT_EQ(OSSInitCriticalSection(), 0);
    {
        const CoreLock lock;
        EXPECT_EQ(OSSDeleteCriticalSection(), -1);
    }
    EXPECT_EQ(OSSDeleteCriticalSection(), 0);
    EXPECT_EQ(OSSEnterCriticalSection(), -1);
    EXPECT_THAT(console.coreMessages(),
                ElementsAre("Error: OSSDeleteCriticalSection: The mutex is currently locked!",
                            "Error: OSSEnterCriticalSection: The mutex has not been properly initialized!"));
}

TEST(OsLayer, ASecondInitKeepsTheCriticalSectionInForce) {
    if (support::kUnderThreadSanitizer) GTEST_SKIP() << "destroys a locked mutex on purpose, which the tool reports";
    const harness::ConsoleCapture console;
    ASSERT_EQ(OSSInitCriticalSection(), 0);
    {
        const CoreLock lock;
        EXPECT_EQ(OSSInitCriticalSection(), 0);
        EXPECT_EQ(OSSDeleteCriticalSection(), -1) << "the mutex that is held is still the one in force";
    }
    EXPECT_EQ(OSSDeleteCriticalSection(), 0);
    EXPECT_THAT(console.coreMessages(), ElementsAre("Error: OSSDeleteCriticalSection: The mutex is currently locked!"));
}

TEST(Users, NeedThePasswordAndAPrivilegedGroup) {
    constexpr char kHashOfPw[] =
        "$6$salt$AkOOBO38SQQ8T8Q46KuCONe.8zg41nvCDKDq7pVQd2n2hy8sf8aR3G89VY.57up0eSIa/69odCCcLT4hx7FpW/";
    std::string shadow = "locked:*:::::::\nblank::::::::\n";
    for (const char* user : {"root", "ann", "bob"}) shadow += std::string(user) + ":" + kHashOfPw + ":::::::\n";
    PutFile("/etc/shadow", shadow);
    PutFile("/etc/group", "root:x:0:locked,blank\nadm:x:4:ann\n");

    EXPECT_EQ(OSSValidateSystemUser("root", "pw"), 0);
    EXPECT_EQ(OSSValidateSystemUser("ann", "pw"), 0);
    for (const auto& [user, password] : {std::pair("root", "pW"), {"eve", "pw"}, {"locked", "*"}, {"blank", ""}}) {
        EXPECT_EQ(OSSValidateSystemUser(user, password), -1) << user;
    }
    const harness::ConsoleCapture console;
    EXPECT_EQ(OSSValidateSystemUser("bob", "pw"), -1);
    EXPECT_THAT(console.coreMessages(), ElementsAre("Error: ERROR - User is not of the adm group",
                                                    "Error: ERROR - User is not of the root group",
                                                    "Error: Invalid User not in adm or root groups"));
}

/// Makes <install path>/driver/<name>, holding one executable file, and returns the new install path.
std::string PutArchive(const std::string& name, const std::string& file, const std::string& content = "") {
    static int count = 0;
    const std::string root = "/tmp/odd; $(path) " + std::to_string(++count);
    chmod(PutFile(root + "/source/" + file, content).c_str(), 0755);
    harness::Run({"tar", "-czf", PutFile(root + "/driver/" + name, ""), "-C", root + "/source", "."});
    return root;
}

std::string InboxScript(const std::string& line) {
    return "#!/bin/sh\n[ \"$1\" = -gr ] && printf 'iSCSI:1\\n" + line + "\\n' > driver_version\n";
}

TEST(DriverQuery, ReadsArchives) {
    const std::string inbox = "Corvan_Inbox_Driver_Installer/cvinstall";
    const struct {
        decltype(&OSSGetDriverVersion) query;
        std::string archive, file, content;
        const char* answer;  // null for a refusal
    } cases[] = {
        {OSSGetDriverVersion, "a.tgz", "cvafc-linux-8.02-1-install/x", "", "8.02"},
        {OSSGetDriverVersion, "a.tgz", "cvafc-linuxinstall/x", "", nullptr},
        {OSSGetDriverVersion, ".tgz", "cvafc-linux-8.02-1-install/x", "", nullptr},
        {OSSGetDriverVersion, "a.tgz", "other/x", "", nullptr},
        {OSSGetDriverVersion, "a.tgz", inbox, InboxScript("FC:8.07"), "8.07"},
        {OSSGetDriverVersion, "a.tgz", inbox, InboxScript("FC:"), nullptr},
        {OSSGetDriverVersionHP, "kit.tar.gz", "kit/hp_cva2x00-8.01.07-25.linux.rpm", "", "8.01.07-25"},
        {OSSGetDriverVersionHP, "kit.tar.gz", "kit/hp_cva2x00.rpm", "", nullptr},
        {OSSGetDriverDirName, "a.tgz", inbox, "", "Corvan_Inbox_Driver_Installer"},
        {OSSGetDriverDirName, "hp_cva.tar.gz", "x", "", "hp_cva"},
        {OSSGetDriverDirName, "a.tgz", "other/x", "", nullptr},
    };
    for (const auto& [query, archive, file, content, expected] : cases) {
        char answer[256] = "untouched";
        const std::string installPath = PutArchive(archive, file, content);
        EXPECT_EQ(query(installPath.c_str(), archive.c_str(), answer), expected != nullptr ? 0 : -1) << file;
        EXPECT_STREQ(answer, expected != nullptr ? expected : "untouched");
    }
}

TEST(DriverQuery, ABrokenArchiveIsNotAnsweredFromAnEarlierOne) {
    PutFile("/tmp/driver/cvafc-linux-7.00-install/x", "");
    PutFile("/tmp/driver/a.tgz", "no archive");
    const harness::ConsoleCapture console;
    char version[256] = "";
    EXPECT_EQ(OSSGetDriverVersion("/tmp", "a.tgz", version), -1);
    EXPECT_THAT(console.coreMessages().back(), HasSubstr("system command for unzipping failed"));
}

TEST(DriverQuery, UpdateAgentRunsItsCommandAndEndsItsThread) {
    threadData data{.message = "echo updated > /tmp/result"};
    bool returned = false;
    std::thread([&] {
        OSSUpdateAgent(&data);
        returned = true;
    }).join();
    EXPECT_EQ(harness::FileContent("/tmp/result"), "updated\n");
    EXPECT_FALSE(returned);
}

}  // namespace
}  // namespace mgapi
